#include "print/fault_guard_win32.h"

#include <intrin.h>

#include <cstdint>

namespace {

// The frame the dispatcher sees: its registration record first, so that the
// record's address (the "establisher frame") is the frame's. Windows calls
// its handler because the image carries no SafeSEH table (no load
// configuration); an image with one would have to list the handler there.
struct GuardFrame {
  EXCEPTION_REGISTRATION_RECORD record;
  void* resume[5];  // __builtin_setjmp's buffer
  DWORD code;
  // The caller's floating-point setup, put back whatever the callee did.
  uint16_t x87Control;
  uint32_t mxcsr;
  bool haveSse;
};

// Not in every header set the program is built with.
constexpr DWORD kFloatMultipleFaults = 0xC00002B4;  // STATUS_FLOAT_MULTIPLE_FAULTS
constexpr DWORD kFloatMultipleTraps = 0xC00002B5;   // STATUS_FLOAT_MULTIPLE_TRAPS
// The exception flags of MXCSR (invalid, denormal, zero-divide, overflow,
// underflow, precision).
constexpr uint32_t kMxcsrFlags = 0x3f;

// A driver may unmask floating-point exceptions (or change the precision or
// rounding) and leave them so; a fault may leave one pending, which the next
// x87 instruction of the program would raise outside any guard.
void SaveFloatState(GuardFrame* frame) {
  uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  frame->x87Control = control;
  // The SSE state exists only where both the processor and the system have it.
  frame->haveSse = IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0;
  uint32_t mxcsr = 0;
  if (frame->haveSse) asm volatile("stmxcsr %0" : "=m"(mxcsr));
  frame->mxcsr = mxcsr;
}

// After a fault the exceptions that were raised are also cleared, so that
// none is still pending when the program's own code runs again.
void RestoreFloatState(const volatile GuardFrame* frame, bool faulted) {
  if (faulted) asm volatile("fnclex");
  const uint16_t control = frame->x87Control;
  asm volatile("fldcw %0" : : "m"(control));
  if (frame->haveSse) {
    const uint32_t mxcsr = faulted ? frame->mxcsr & ~kMxcsrFlags : frame->mxcsr;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  }
}

bool IsFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case kFloatMultipleFaults:
    case kFloatMultipleTraps:
      return true;
    default:
      // Not a stack overflow either: there is no stack left to recover on.
      return false;
  }
}

}  // namespace

// RtlUnwind on Windows does not keep ebx, esi and edi; this wrapper does.
extern "C" void __stdcall TintaloGuardUnwind(void* frame, EXCEPTION_RECORD* record);
asm(".text\n"
    ".globl _TintaloGuardUnwind@8\n"
    "_TintaloGuardUnwind@8:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  pushl $0\n"        // return value
    "  pushl 12(%ebp)\n"  // exception record
    "  pushl $0\n"        // target address (unused on x86)
    "  pushl 8(%ebp)\n"   // target frame
    "  call *__imp__RtlUnwind@16\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  movl %ebp, %esp\n"
    "  popl %ebp\n"
    "  ret $8\n");

namespace {

extern "C" EXCEPTION_DISPOSITION __cdecl OnGuardedException(EXCEPTION_RECORD* record,
                                                            void* establisher, CONTEXT*, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
    return ExceptionContinueSearch;
  if (!IsFault(record->ExceptionCode)) return ExceptionContinueSearch;
  GuardFrame* frame = static_cast<GuardFrame*>(establisher);
  frame->code = record->ExceptionCode;
  // Before the frames inside the call clean up: their code must not raise
  // the pending exception again.
  RestoreFloatState(frame, true);
  // As __except does: let every frame inside the call clean up and make this
  // frame the innermost again, then go on after the call.
  TintaloGuardUnwind(establisher, record);
  __builtin_longjmp(frame->resume, 1);
}

// A C++ exception leaving fn unwinds past the guard without the dispatcher:
// take the guard's record off the chain on the way.
void CallTakingFrameOffOnThrow(void (*fn)(void*), void* arg, GuardFrame* frame) {
  try {
    fn(arg);
  } catch (...) {
    __writefsdword(0, reinterpret_cast<uintptr_t>(frame->record.Next));
    RestoreFloatState(frame, false);
    throw;
  }
}

}  // namespace

DWORD RunFaultGuarded(void (*fn)(void*), void* arg) {
  GuardFrame frame;
  frame.record.Next = reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(__readfsdword(0));
  frame.record.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(&OnGuardedException);
  frame.code = 0;
  SaveFloatState(&frame);
  if (__builtin_setjmp(frame.resume) == 0) {
    __writefsdword(0, reinterpret_cast<uintptr_t>(&frame.record));
    CallTakingFrameOffOnThrow(fn, arg, &frame);
  }
  // After a fault the handler wrote these through the frame's address:
  // read them from memory, not from what the compiler kept.
  volatile GuardFrame& seen = frame;
  __writefsdword(0, reinterpret_cast<uintptr_t>(seen.record.Next));
  RestoreFloatState(&seen, seen.code != 0);
  return seen.code;
}
