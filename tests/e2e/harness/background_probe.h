#pragma once
// t14probe.exe run beside the test instead of before it: started ahead of the
// input that opens the moment it is to act in (a command that waits inside
// the Wine session for the program's state, such as "ondisabled"), so that
// it needs no time of its own once that moment comes.
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

class BackgroundProbe : NoCopy {
 public:
  ~BackgroundProbe();

  // Starts the probe with `args` in `cwd` with the program's environment.
  bool Start(const std::vector<std::string>& args, const std::string& cwd,
             const std::vector<std::string>& env);
  // Until the probe has printed a line holding `text`; false when it ended
  // without it or the time ran out.
  bool WaitForOutput(const std::string& text, Seconds timeout = Seconds(60));
  // Its exit code once it ended within `timeout`.
  std::optional<int> Wait(Seconds timeout = Seconds(120)) { return m_process.Wait(timeout); }
  std::string Output() const { return ReadFile(m_dir + "/stdout.txt"); }
  std::string Errors() const { return ReadFile(m_dir + "/stderr.txt"); }

 private:
  Process m_process;
  std::string m_dir;
};

}  // namespace e2e
