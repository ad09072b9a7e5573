#pragma once
// What every part of the end-to-end harness uses: waiting for a condition,
// the CI switch, files and folders, and where the build put things.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace e2e {

// The base of what owns a process or a server that it alone must end: one
// owner, so no copies.
class NoCopy {
 public:
  NoCopy(const NoCopy&) = delete;
  NoCopy& operator=(const NoCopy&) = delete;

 protected:
  NoCopy() = default;
  ~NoCopy() = default;
};

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Polls `condition` every `interval` until it holds or `timeout` passes;
// answers whether it held. Never a fixed sleep: the wait ends as soon as it
// can. A short interval catches a look that lasts only a moment (a button
// flashed for 125 ms) even on a busy machine.
bool WaitUntil(const std::function<bool()>& condition, Seconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(50));

// How many times `what` occurs in `text` (overlapping ones counted).
size_t Occurrences(const std::string& text, const std::string& what);

// Whether this run is CI's (CI=true): there a test that cannot set up what it
// needs fails instead of skipping.
bool InCi();

// Ends the test (or the helper it is in) when `condition` does not hold:
// as a failure that names `why` under CI, as a skip elsewhere (a developer's
// machine may not allow a mount, say).
#define E2E_NEEDS(condition, why)                                        \
  if (condition) {                                                       \
  } else if (::e2e::InCi())                                              \
    FAIL() << "cannot set up what the test needs: " << (why);            \
  else                                                                   \
    GTEST_SKIP() << (why)

// Files.
std::string ReadFile(const std::string& path);  // empty when missing
bool WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void RemoveTree(const std::string& path);
void CopyTree(const std::string& from, const std::string& to);
std::string MakeTempDir(const std::string& prefix);

// Where the build put things (set by CMake).
std::string DistDir();       // build/dist: tintalo14.exe, tintalo14.mid, SaveTintalo14/
std::string CrossBinDir();   // build/cross/bin: tintalo14.exe, tintalo14-test.exe, t14probe.exe
std::string ArtifactsDir();  // failed tests leave their screenshot and files here

}  // namespace e2e
