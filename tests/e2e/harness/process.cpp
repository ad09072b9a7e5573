#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace e2e {

namespace {
std::string Cmdline(pid_t pid) { return ReadFile("/proc/" + std::to_string(pid) + "/cmdline"); }
pid_t ProcessGroup(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  int group = -1;
  if (close != std::string::npos) std::sscanf(stat.c_str() + close + 1, " %*c %*d %d", &group);
  return group;
}
}  // namespace

pid_t ExeProcess(pid_t launched, const std::string& exe) {
  if (launched > 0 && Cmdline(launched).find(exe) != std::string::npos) return launched;
  // Each Process has its own group: only one of those, never someone else's.
  pid_t found = -1;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const pid_t pid = std::atoi(entry.path().filename().c_str());
    if (pid > 0 && ProcessGroup(pid) == launched && Cmdline(pid).find(exe) != std::string::npos)
      found = pid;
  }
  return found;
}

Process::~Process() { Kill(); }

pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd,
            const std::vector<std::string>& env, const std::string& out_file,
            const std::string& err_file, int inherit_fd) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (pid == 0) {
    setpgid(0, 0);
    // If the harness dies, so does everything it started.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    int out = open(out_file.empty() ? "/dev/null" : out_file.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                   0644);
    int err = open(err_file.empty() ? "/dev/null" : err_file.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                   0644);
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    if (inherit_fd >= 0) fcntl(inherit_fd, F_SETFD, 0);
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    int e = errno;
    (void)!write(report[1], &e, sizeof e);
    _exit(127);
  }
  close(report[1]);
  int child_errno = 0;
  ssize_t n = read(report[0], &child_errno, sizeof child_errno);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof child_errno)) {
    waitpid(pid, nullptr, 0);
    std::cerr << "e2e: cannot start " << argv[0] << ": " << std::strerror(child_errno) << "\n";
    return -1;
  }
  return pid;
}

namespace {

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

bool Process::Start(const std::vector<std::string>& argv, const std::string& cwd,
                    const std::vector<std::string>& env, const std::string& out_file,
                    const std::string& err_file) {
  Kill();
  m_status.reset();
  m_pid = Spawn(argv, cwd, env, out_file, err_file, -1);
  return m_pid > 0;
}

bool Process::Running() { return m_pid > 0 && !Wait(Seconds(0)).has_value(); }

std::optional<int> Process::Wait(Seconds timeout) {
  if (m_status) return m_status;
  if (m_pid <= 0) return std::nullopt;
  WaitUntil(
      [&] {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) m_status = DecodeStatus(status);
        if (r < 0) m_status = -1;
        return m_status.has_value();
      },
      timeout);
  return m_status;
}

void Process::Kill() {
  if (m_pid <= 0) return;
  if (!m_status) {
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    int status = 0;
    if (waitpid(m_pid, &status, 0) == m_pid) m_status = DecodeStatus(status);
  }
  m_pid = -1;
}

void Process::Signal() const {
  if (m_pid <= 0 || m_status) return;
  kill(-m_pid, SIGKILL);
  kill(m_pid, SIGKILL);
}

int RunAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               Seconds timeout) {
  Process p;
  if (!p.Start(argv, "", env, "", "")) return -1;
  std::optional<int> code = p.Wait(timeout);
  return code ? *code : -1;
}

}  // namespace e2e
