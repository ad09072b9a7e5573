#pragma once
// A guard against a processor fault (an access violation, a division by zero,
// an illegal instruction...) inside a call into code the program does not
// own, such as a printer driver. GCC for 32-bit Windows has no __try, and
// catch (...) under its exception model sees no fault; this is the same
// structured exception frame that __try would put on the stack.
#include <windows.h>

// Runs fn(arg). Answers 0 when it returned, or the exception code of a fault
// that nothing inside fn handled; the call was then abandoned and the
// termination handlers of the frames inside it have run. A fault that code
// inside fn handles itself (a driver's own __try) stays with that code.
// Exceptions that are not faults (C++ exceptions, breakpoints) pass through.
// However fn ends, the x87 control word and MXCSR are what they were before
// it; after a fault no floating-point exception is left pending.
DWORD RunFaultGuarded(void (*fn)(void*), void* arg);

// The same for any callable: RunFaultGuardedCall([&] { ... }).
template <typename Call>
DWORD RunFaultGuardedCall(Call& call) {
  return RunFaultGuarded([](void* arg) { (*static_cast<Call*>(arg))(); }, &call);
}
template <typename Call>
DWORD RunFaultGuardedCall(Call&& call) {
  return RunFaultGuardedCall(call);
}
