#include "diag/log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

const char kLogFile[] = "log.txt";

uint32_t NativeMillis() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
uint32_t NativeLastError() { return 0; }
void NativeSetLastError(uint32_t) {}
bool NativeErrorText(uint32_t, std::string*) { return false; }
std::string NativeCalendarText() {
  std::time_t now = std::time(nullptr);
  const char* text = std::ctime(&now);
  return text ? text : "\n";
}
void NativeAssertionBox(const char* text) { std::fprintf(stderr, "ASSERTION FAILURE: %s\n", text); }

LogPlatform g_platform = {NativeMillis,    NativeLastError,    NativeSetLastError,
                          NativeErrorText, NativeCalendarText, NativeAssertionBox};

int32_t g_logOn = 0;
std::mutex g_lineLock;
int32_t g_logStartTime = 0;

int32_t Tenths() { return static_cast<int32_t>(g_platform.millis()) / 100; }

}  // namespace

void LogSetPlatform(const LogPlatform& platform) { g_platform = platform; }
const LogPlatform& LogGetPlatform() { return g_platform; }
bool LogIsOn() { return g_logOn != 0; }

int LogMessage(const char* format, ...) {
  char prefix[20];
  std::snprintf(prefix, sizeof prefix, "%i:  ", Tenths() - g_logStartTime);
  if (!g_logOn) return 1;
  // The music's timer thread logs too; one line at a time.
  std::lock_guard<std::mutex> hold(g_lineLock);
  // Opening the file sets the thread's last error (an existing file answers
  // "already exists"); callers log a line between a failed call and
  // LogLastError, so the code they want reported must survive the line.
  const uint32_t lastError = g_platform.lastError();
  FILE* file = std::fopen(kLogFile, "a+");
  if (!file) {
    g_platform.setLastError(lastError);
    return 0;
  }
  std::fputs(prefix, file);
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
  g_platform.setLastError(lastError);
  return 1;
}

int LogStart() {
  FILE* file = std::fopen(kLogFile, "wb");
  if (!file) return 0;
  std::fclose(file);
  g_logStartTime = Tenths();
  g_logOn = 1;
  std::string now = g_platform.calendarText();
  LogMessage("Log file for Tintalo: %s\nTime Message", now.c_str());
  return 1;
}

void LogLastError() {
  uint32_t code = g_platform.lastError();
  if (code == 0) return;
  std::string text;
  if (g_platform.errorText(code, &text)) {
    LogMessage("LogLastError: %i: %s", static_cast<int>(code), text.c_str());
  } else {
    LogMessage("Unknown error");
  }
}

void ClearLastError() { g_platform.setLastError(0); }

namespace {

// The file's own name: what the build machine's folders were says nothing to
// whoever reads the box, and it differs from build to build.
const char* BaseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  return name;
}

}  // namespace

void AssertionFailure(const char* expression, const char* file, unsigned line) {
  file = BaseName(file);
  // Composed whole, however long the name and the expression are.
  int n = std::snprintf(nullptr, 0, "at line %u in file %s: \"%s\": OK to continue.", line, file,
                        expression);
  if (n < 0) return;
  std::vector<char> text(static_cast<size_t>(n) + 1);
  std::snprintf(text.data(), text.size(), "at line %u in file %s: \"%s\": OK to continue.", line,
                file, expression);
  g_platform.assertionBox(text.data());
}
