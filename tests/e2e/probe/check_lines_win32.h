#pragma once
// The report of the Windows helpers that run the program's own code in a
// process of their own (t14faultguard, t14dllsearch): one line per check,
// "ok <name>" or "FAIL <name>: why", then "<n> failed"; the exit code is n.
#include <cstdio>
#include <string>

namespace checklines {

inline int g_failures = 0;

inline void Check(bool ok, const char* name, const std::string& why = "") {
  if (ok) {
    std::printf("ok %s\n", name);
  } else {
    std::printf("FAIL %s: %s\n", name, why.c_str());
    ++g_failures;
  }
  std::fflush(stdout);
}

// The closing line; main returns what this answers.
inline int Finish() {
  std::printf("%d failed\n", g_failures);
  return g_failures;
}

}  // namespace checklines
