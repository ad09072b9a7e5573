#pragma once
// The processes a test starts (Wine, Xvfb, wineserver, cupsd, the probes):
// each in a process group of its own, killed with the harness if it dies.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "basics.h"

namespace e2e {

// The Linux process that runs `exe` under Wine: `launched` (a Process's pid)
// itself when its command line names the exe, else one of its process group
// whose command line does; -1 when there is none.
pid_t ExeProcess(pid_t launched, const std::string& exe = "tintalo14-test.exe");

// A child process with its own process group, killed if the harness dies.
class Process : NoCopy {
 public:
  ~Process();
  // Starts argv[0] (searched in PATH) in `cwd` with `env` added to the
  // environment; stdout and stderr go to the given files ("" = /dev/null).
  bool Start(const std::vector<std::string>& argv, const std::string& cwd,
             const std::vector<std::string>& env, const std::string& out_file,
             const std::string& err_file);
  bool Running();
  // The exit status (or 128 + signal), once the process has ended within
  // `timeout`; nullopt while it still runs.
  std::optional<int> Wait(Seconds timeout);
  void Kill();
  // Sends SIGKILL to its process group and does not wait (safe from another
  // thread when the harness is about to end).
  void Signal() const;
  pid_t pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  std::optional<int> m_status;
};

// Starts argv[0] as Process::Start does and does not keep it; `inherit_fd`
// (if not -1) stays open across exec (Xvfb's -displayfd). The child's pid,
// or -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd,
            const std::vector<std::string>& env, const std::string& out_file,
            const std::string& err_file, int inherit_fd);

// Runs a command with its output thrown away; its exit code, or -1 when it
// could not start or did not end within `timeout` (it is killed then).
int RunAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               Seconds timeout);

}  // namespace e2e
