#pragma once
// The diagnostic log "log.txt": off until LogStart, one open/append/close per
// line, each line prefixed with the tenths of a second since LogStart.
#include <cstdint>
#include <string>

// What the log needs of the platform. The Win32 layer installs the real one;
// tests install fakes.
struct LogPlatform {
  uint32_t (*millis)();                                // timeGetTime
  uint32_t (*lastError)();                             // GetLastError
  void (*setLastError)(uint32_t code);                 // SetLastError
  bool (*errorText)(uint32_t code, std::string* out);  // FormatMessageA
  std::string (*calendarText)();                       // ctime() of now
  void (*assertionBox)(const char* text);              // beep + message box
};

void LogSetPlatform(const LogPlatform& platform);
const LogPlatform& LogGetPlatform();

int LogStart();
int LogMessage(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void LogLastError();
void ClearLastError();
void AssertionFailure(const char* expression, const char* file, unsigned line);

// Whether LogStart has run (for tests and the test build).
bool LogIsOn();
