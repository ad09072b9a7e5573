#include "harness.h"

#include "base/app_ids.h"
#include "base/layout.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {

bool WaitUntil(const std::function<bool()>& condition, Seconds timeout,
               std::chrono::milliseconds interval) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

size_t Occurrences(const std::string& text, const std::string& what) {
  if (what.empty()) return 0;
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

void RemoveTree(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

void CopyTree(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

std::string MakeTempDir(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return buf.data();
}

std::string DistDir() { return TINTALO_E2E_DIST; }
std::string CrossBinDir() { return TINTALO_E2E_CROSS_BIN; }
std::string ArtifactsDir() { return TINTALO_E2E_ARTIFACTS; }

// --- Process ---------------------------------------------------------------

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

namespace {

// Starts a child; `inherit_fd` (if not -1) stays open across exec.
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

// --- X server ----------------------------------------------------------------

XServer::~XServer() { Stop(); }

namespace {
// Windows come and go while the tests look at them; a window that vanished
// between two requests is not an error of the test.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

bool XServer::Start(int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Xvfb picks a free display number itself; one started at the same moment
  // by another test run can take it first, and then this one ends at once,
  // which is worth one more try. One that says nothing in time has failed.
  std::string number;
  for (int attempt = 1; attempt <= 3 && number.empty(); ++attempt) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    char errPath[] = "/tmp/tintalo-xvfb-XXXXXX";
    const int errFd = mkstemp(errPath);
    if (errFd >= 0) close(errFd);
    std::vector<std::string> argv = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp",
        "-br",  "-noreset"};
    // Spawn keeps fds[1] open in the child only.
    pid_t pid = Spawn(argv, "", {}, "", errFd >= 0 ? errPath : "", fds[1]);
    close(fds[1]);
    if (pid <= 0) {
      close(fds[0]);
      if (errFd >= 0) unlink(errPath);
      return false;
    }
    m_pid = pid;
    bool ended = false;
    pollfd p = {fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      if (poll(&p, 1, 100) > 0) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) ended = true;
        if (n <= 0 || c == '\n') break;
        number += c;
      }
    }
    close(fds[0]);
    if (number.empty()) {
      std::cerr << "e2e: Xvfb " << (ended ? "ended" : "gave no display number in 60 s")
                << " (try " << attempt << "): " << ReadFile(errPath) << "\n";
      Stop();
    }
    if (errFd >= 0) unlink(errPath);
    if (!ended) break;
  }
  if (number.empty()) return false;
  m_name = ":" + number;
  XSetErrorHandler(IgnoreXErrors);
  m_display = XOpenDisplay(m_name.c_str());
  if (!m_display) {
    Stop();
    return false;
  }
  int ev, er, major, minor;
  if (!XTestQueryExtension(m_display, &ev, &er, &major, &minor)) {
    std::cerr << "e2e: Xvfb has no XTEST\n";
    Stop();
    return false;
  }
  return true;
}

std::pair<int, int> XServer::Size() const {
  if (!m_display) return {0, 0};
  Window root;
  int x, y;
  unsigned int w = 0, h = 0, border, depth;
  XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &x, &y, &w, &h, &border, &depth);
  return {static_cast<int>(w), static_cast<int>(h)};
}

void XServer::Signal() const {
  if (m_pid > 0) kill(m_pid, SIGTERM);
}

void XServer::Stop() {
  if (m_display) {
    XCloseDisplay(m_display);
    m_display = nullptr;
  }
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status;
    bool done = WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, Seconds(5));
    if (!done) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
  }
}

}  // namespace e2e

namespace e2e {

// --- The user's settings -------------------------------------------------------

namespace {

// Everything a test starts (Wine, cupsd and its clients, the probes, Xvfb)
// inherits this process's environment. What a user set for themselves must
// not reach it: a default printer in ~/.cups/lpoptions, a print server in
// client.conf or CUPS_SERVER, their own ~/.wine, an ~/.asoundrc, a sound
// server, their desktop's folders. So, before any test runs, this process
// gets a HOME and XDG folders of its own, empty, and forgets the variables
// that name a user's printer, print server, Wine, sound or display; the
// harness sets again what a test needs.
bool Forgotten(const std::string& name) {
  static const char* const kPrefixes[] = {"CUPS_", "WINE", "PULSE_", "ALSA_", "XDG_",
                                          "FONTCONFIG_", "LC_"};
  static const char* const kNames[] = {
      "PRINTER", "LPDEST", "AUDIODEV", "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY",
      "DBUS_SESSION_BUS_ADDRESS", "LANGUAGE", "LANG", "SDL_AUDIODRIVER", "JACK_DEFAULT_SERVER"};
  for (const char* p : kPrefixes)
    if (name.rfind(p, 0) == 0) return true;
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

struct PrivateUser {
  std::string root;  // removed when the process ends
  std::string home;
  std::mutex mutex;
  std::string prefix;  // this process's own Wine prefix, once made
  PrivateUser() {
    root = MakeTempDir("tintalo-e2e-user-");
    if (root.empty()) {
      std::cerr << "e2e: cannot make a private home in the temporary folder\n";
      std::abort();
    }
    home = root + "/home";
    const std::string runtime = root + "/run";
    std::error_code ec;
    for (const char* sub : {"/.config", "/.local/share", "/.local/state", "/.cache"})
      fs::create_directories(home + sub, ec);
    fs::create_directories(runtime, ec);
    fs::permissions(runtime, fs::perms::owner_all, ec);
    std::vector<std::string> drop;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (Forgotten(name)) drop.push_back(name);
    }
    for (const std::string& name : drop) unsetenv(name.c_str());
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
};

void RemoveOwnFiles();

// Never destroyed, so that the clean-up at exit can still read it.
PrivateUser& User() {
  static PrivateUser* user = [] {
    PrivateUser* made = new PrivateUser;
    std::atexit(RemoveOwnFiles);
    return made;
  }();
  return *user;
}
// Made before main, so that nothing of the test runs with the user's settings.
const PrivateUser& g_user = User();

std::string OwnPrefix() {
  std::lock_guard<std::mutex> lock(User().mutex);
  return User().prefix;
}

}  // namespace

std::string PrivateHome() { return User().home; }

// --- Wine prefix -------------------------------------------------------------

namespace {

std::string StateFile() { return std::string(TINTALO_E2E_STATE) + "/prefix-path"; }

// The Wine processes of this process's own prefix, and its private home
// and prefix.
void RemoveOwnFiles() {
  KillWineIn(OwnPrefix());
  RemoveTree(User().root);
}

int RunAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               Seconds timeout) {
  Process p;
  if (!p.Start(argv, "", env, "", "")) return -1;
  std::optional<int> code = p.Wait(timeout);
  return code ? *code : -1;
}

// Files Wine only reads once a prefix is made: its programs and libraries,
// code page tables and fonts. Everything else (the registry, the .ini files,
// the users' folders) Wine may write, so each copy gets its own.
bool SharedInCopies(const fs::path& relative) {
  static const char* const kExtensions[] = {".dll", ".exe", ".drv", ".sys", ".acm", ".ocx",
                                            ".cpl", ".tlb", ".nls", ".ttf", ".fon", ".com",
                                            ".ax",  ".ds",  ".msstyles", ".vxd", ".mui"};
  auto part = relative.begin();
  if (part == relative.end() || *part != "drive_c") return false;
  if (++part == relative.end() || *part != "windows") return false;
  std::string ext = relative.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* e : kExtensions)
    if (ext == e) return true;
  return false;
}

}  // namespace

std::string TemplatePrefix() {
  std::string path = ReadFile(StateFile());
  while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
  return !path.empty() && FileExists(path + "/system.reg") ? path : std::string();
}

bool CopyPrefix(const std::string& from, const std::string& to, bool share) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) {
    std::cerr << "e2e: cannot make " << to << ": " << ec.message() << "\n";
    return false;
  }
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Lexically: fs::relative would follow the links (z: is the root).
    const fs::path relative = it->path().lexically_relative(from);
    const fs::path target = fs::path(to) / relative;
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_symlink(status)) {
      // wineboot links the user's Desktop, Documents and the like to the
      // HOME it ran with; a copy's are this process's own.
      const fs::path link = fs::read_symlink(it->path(), ec);
      if (!ec && link.is_absolute() && relative.string().rfind("drive_c/users/", 0) == 0)
        fs::create_directory_symlink(PrivateHome(), target, ec);
      else if (!ec)
        fs::copy_symlink(it->path(), target, ec);
    } else if (fs::is_directory(status)) {
      fs::create_directory(target, ec);
    } else if (share && SharedInCopies(relative)) {
      // One file for every copy: read-only, so that a write into it fails
      // instead of reaching every other test.
      fs::permissions(it->path(),
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove, ec);
      if (!ec) fs::create_hard_link(it->path(), target, ec);
      // Another file system (a TMPDIR elsewhere): a copy of its own then.
      if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy_file(it->path(), target, ec);
      }
    } else {
      fs::copy_file(it->path(), target, ec);
    }
    if (ec) {
      std::cerr << "e2e: copying " << it->path() << " to " << target << ": " << ec.message()
                << "\n";
      return false;
    }
  }
  if (ec) std::cerr << "e2e: copying the prefix " << from << ": " << ec.message() << "\n";
  return !ec && FileExists(to + "/system.reg");
}

bool CreatePrefix(const std::string& dir) {
  if (const char* from = std::getenv("TINTALO_E2E_WINEPREFIX"); from && *from) {
    // Someone's own prefix: copied whole, never used or changed, so that
    // ending the tests' Wine processes cannot end theirs.
    if (!FileExists(std::string(from) + "/system.reg")) {
      std::cerr << "e2e: TINTALO_E2E_WINEPREFIX=" << from << " is not a Wine prefix\n";
      return false;
    }
    return CopyPrefix(from, dir, false);
  }
  // The run's template, made once by tintalo-e2e-prefix setup: a copy takes
  // a fraction of a second where wineboot takes many.
  if (const std::string shared = TemplatePrefix(); !shared.empty())
    return CopyPrefix(shared, dir, true);
  XServer x;
  if (!x.Start()) {
    std::cerr << "e2e: cannot start Xvfb for wineboot\n";
    return false;
  }
  std::vector<std::string> env = WineEnvFor(dir, x.name());
  int code = RunAndWait({"wineboot", "-i"}, env, Seconds(240));
  // wineboot returns before the registry is on disk; wineserver -w waits.
  RunAndWait({"wineserver", "-w"}, env, Seconds(120));
  if (code != 0 || !FileExists(dir + "/system.reg")) {
    std::cerr << "e2e: wineboot -i failed (" << code << ") in " << dir << "\n";
    return false;
  }
  return true;
}

std::string WinePrefix() {
  static std::once_flag once;
  static std::string prefix;
  std::call_once(once, [] {
    const std::string dir = User().root + "/prefix";
    if (CreatePrefix(dir)) {
      prefix = dir;
      std::lock_guard<std::mutex> lock(User().mutex);
      User().prefix = dir;
    }
  });
  return prefix;
}

std::vector<std::string> WineEnvFor(const std::string& prefix, const std::string& display) {
  // Wine's errors and what it says about exceptions, for the files a failed
  // test leaves behind; nothing else, since tracing slows Wine down.
  // Wine prints only onto a print server a test started for itself
  // (printtest::PrivateCups points CUPS_SERVER at its socket); any other
  // Wine process finds no print server at all, never the machine's.
  const char* server = std::getenv("CUPS_SERVER");
  const bool printing = server && std::strstr(server, "/tintalo-cups-");
  // With a print server, also the spooler's warnings: a job the server
  // refused or cut short is told only there.
  std::vector<std::string> env = {
      "WINEPREFIX=" + prefix, "DISPLAY=" + display,
      printing ? "WINEDEBUG=-all,err+all,warn+seh,warn+localspl,warn+winspool"
               : "WINEDEBUG=-all,err+all,warn+seh",
      "WINEDLLOVERRIDES=mscoree,mshtml=", "LC_ALL=C.UTF-8"};
  if (!printing)
    env.push_back(std::string("CUPS_SERVER=") + TINTALO_E2E_STATE + "/no-print-server");
  return env;
}

std::vector<std::string> WineEnv(const std::string& display) {
  return WineEnvFor(WinePrefix(), display);
}

void KillWine() { KillWineIn(OwnPrefix()); }

namespace {

// The folder of a prefix's wineserver: <tmp>/<the name in the prefix's file
// "wineserver">/server-<device>-<inode of the prefix>, in hex.
std::vector<fs::path> ServerDirs(const std::string& prefix, fs::path* parent) {
  std::string name = ReadFile(prefix + "/wineserver");
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  struct stat st;
  if (name.empty() || name.find('/') != std::string::npos || stat(prefix.c_str(), &st) != 0)
    return {};
  char sub[64];
  std::snprintf(sub, sizeof sub, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::vector<fs::path> dirs;
  std::error_code ec;
  for (const fs::path& tmp : {fs::path("/tmp"), fs::temp_directory_path(ec)}) {
    if (tmp.empty()) continue;
    if (parent) *parent = tmp / name;
    dirs.push_back(tmp / name / sub);
  }
  return dirs;
}

// Once a prefix's wineserver has ended, its folder holds only an empty lock
// file: removed, so that many test prefixes leave nothing behind. A folder
// with anything else in it (the socket of a server still running) stays.
void RemoveServerDir(const std::string& prefix) {
  for (const fs::path& dir : ServerDirs(prefix, nullptr)) {
    std::error_code ec;
    bool onlyLock = fs::is_directory(dir, ec);
    for (const auto& entry : fs::directory_iterator(dir, ec))
      onlyLock = onlyLock && entry.path().filename() == "lock";
    if (onlyLock && !ec) {
      fs::remove(dir / "lock", ec);
      fs::remove(dir, ec);
    }
  }
}

}  // namespace

void KillWineIn(const std::string& prefix) {
  if (prefix.empty()) return;
  // wineserver -k ends only the server of the prefix it is given, and its
  // processes: never another test's.
  std::vector<std::string> env = {"WINEPREFIX=" + prefix};
  RunAndWait({"wineserver", "-k"}, env, Seconds(15));
  RunAndWait({"wineserver", "-w"}, env, Seconds(15));
  RemoveServerDir(prefix);
}

void RemoveServerParent(const std::string& prefix) {
  fs::path parent;
  ServerDirs(prefix, &parent);
  std::error_code ec;
  if (!parent.empty()) fs::remove(parent, ec);  // only when empty
}

// --- Pixels ------------------------------------------------------------------

Rgb8 FromPage(const Rgb& c) { return Rgb8{c.r, c.g, c.b}; }

std::ostream& operator<<(std::ostream& out, const Rgb8& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace {

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  Put32(png, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

}  // namespace

// PNG with stored (uncompressed) deflate blocks: no zlib needed.
bool Image::SavePng(const std::string& path) const {
  if (Empty()) return false;
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    for (int x = 0; x < width; ++x) {
      const Rgb8& p = pixels[static_cast<size_t>(y) * width + x];
      raw += static_cast<char>(p.r);
      raw += static_cast<char>(p.g);
      raw += static_cast<char>(p.b);
    }
  }
  std::string z = "\x78\x01";
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t off = 0; off < raw.size() || off == 0; off += 65535) {
    size_t n = std::min<size_t>(65535, raw.size() - off);
    bool last = off + n >= raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, off, n);
    if (last) break;
  }
  Put32(z, (b << 16) | a);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  Put32(ihdr, static_cast<uint32_t>(width));
  Put32(ihdr, static_cast<uint32_t>(height));
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return WriteFile(path, png);
}

Rgb8 PixelOutsideGrab(int x, int y, int x0, int y0, int width, int height) {
  // Once per test: a loop over a failed grab would repeat it for every pixel.
  static const ::testing::TestInfo* reported = nullptr;
  const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info();
  if (now != reported) {
    reported = now;
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") read outside the screen grab at (" << x0
                  << ", " << y0 << "), " << width << " by " << height
                  << (width * height == 0 ? " (the grab failed)" : "");
  }
  return Rgb8{0, 0, 0};
}

// --- The test fixture -------------------------------------------------------

namespace {
const auto g_processStart = Clock::now();
Image GrabScreen(Display* d);
}  // namespace

void ProgramTest::SetUp() {
  // Outside a test (a benchmark drives the fixture) there is no failure
  // folder and no watchdog.
  if (const ::testing::TestInfo* info =
          ::testing::UnitTest::GetInstance()->current_test_info()) {
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    m_failureDir = ArtifactsDir() + "/" + name;
    StartWatchdog();
  }
  ASSERT_TRUE(FileExists(DistDir() + "/tintalo14.exe"))
      << "no release folder at " << DistDir() << " (run make first)";
  ASSERT_TRUE(FileExists(CrossBinDir() + "/tintalo14-test.exe"))
      << "no test build in " << CrossBinDir();
  // The test's own copy of the run's template prefix (or a prefix the
  // fixture brings); its wineserver is the test's alone.
  ASSERT_FALSE(Prefix().empty()) << "no Wine prefix of the test's own";
  // An earlier test of this process may have left Wine processes behind; a
  // program still running there would make this test's start a second one.
  KillWine();
  if (Prefix() != OwnPrefix()) KillWineIn(Prefix());
  ASSERT_TRUE(m_x.Start(ScreenWidth(), ScreenHeight())) << "cannot start Xvfb";
  m_root = MakeTempDir("tintalo-e2e-");
  ASSERT_FALSE(m_root.empty());
  m_work = m_root + "/play";
  CopyTree(DistDir(), m_work);
  std::error_code ec;
  fs::copy_file(CrossBinDir() + "/tintalo14-test.exe", m_work + "/tintalo14-test.exe",
                fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
}

void ProgramTest::TearDown() {
  // A benchmark drives the fixture outside any test: nothing to keep then.
  const std::string& dir = m_failureDir;
  if (!dir.empty()) RemoveTree(dir);  // what is there belongs to this run only
  if (!dir.empty() && HasFailure() && !m_root.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (m_x.display()) SaveScreenshot(dir + "/screenshot.png");
    CopyTree(m_root, dir);
    std::cout << "e2e: screenshot, log.txt and Wine's output of the failed test are in " << dir
              << "\n";
  }
  KillWine();
  if (Prefix() != OwnPrefix()) KillWineIn(Prefix());
  m_program.Kill();
  m_others.clear();
  m_x.Stop();
  RemoveTree(m_root);
  StopWatchdog();
}

// ctest ends a test that runs past its TIMEOUT with a signal, and nothing of
// the test's own teardown would run. So the harness keeps its own, shorter
// limit (TINTALO_E2E_TIMEOUT, set to ctest's, less a margin for the
// teardown) and, when it passes, does what TearDown does and ends the test
// as failed.
void ProgramTest::StartWatchdog() {
  const char* limitText = std::getenv("TINTALO_E2E_TIMEOUT");
  const double ctestLimit = limitText ? std::atof(limitText) : 0;
  if (ctestLimit <= 0) return;  // run by hand: no limit
  const double limit = ctestLimit - std::max(20.0, ctestLimit / 8);
  const auto deadline = g_processStart + std::chrono::duration_cast<Clock::duration>(Seconds(limit));
  m_watchStop = false;
  m_watchdog = std::thread([this, deadline, limit] {
    std::unique_lock<std::mutex> lock(m_watchMutex);
    if (!m_watchWake.wait_until(lock, deadline, [this] { return m_watchStop; })) TimeOut(limit);
  });
}

void ProgramTest::StopWatchdog() {
  if (!m_watchdog.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_watchMutex);
    m_watchStop = true;
  }
  m_watchWake.notify_all();
  m_watchdog.join();
}

void ProgramTest::TimeOut(double limit) {
  std::cout << "e2e: FAILED: the test ran out of time (" << limit
            << " s); what it leaves is saved and every process it started is ended" << std::endl;
  OnTimeOut();
  // The test's thread owns the harness's X connection; this one opens its own.
  if (Display* own = XOpenDisplay(m_x.name().c_str())) {
    std::error_code ec;
    fs::create_directories(m_failureDir, ec);
    GrabScreen(own).SavePng(m_failureDir + "/screenshot.png");
    XCloseDisplay(own);
  }
  if (!m_root.empty() && !m_failureDir.empty()) CopyTree(m_root, m_failureDir);
  std::cout << "e2e: screenshot, log.txt and Wine's output of the failed test are in "
            << m_failureDir << std::endl;
  KillWine();
  if (Prefix() != OwnPrefix()) KillWineIn(Prefix());
  m_program.Signal();
  for (const auto& other : m_others) other->Signal();
  m_x.Signal();
  RemoveTree(m_root);
  RemoveOwnFiles();  // atexit handlers do not run after _Exit
  std::_Exit(1);
}

bool ProgramTest::StartProgram(const std::string& exe) {
  return m_program.Start({"wine", exe}, m_work, ProgramEnv(), m_root + "/wine-stdout.txt",
                         m_root + "/wine-stderr.txt");
}

Process& ProgramTest::StartAnother(const std::string& exe) {
  m_others.push_back(std::make_unique<Process>());
  Process& p = *m_others.back();
  std::string tag = std::to_string(m_others.size());
  p.Start({"wine", exe}, m_work, ProgramEnv(), m_root + "/wine-stdout-" + tag + ".txt",
          m_root + "/wine-stderr-" + tag + ".txt");
  return p;
}

void ProgramTest::ExpectMainWindowAtTheCorner() {
  std::optional<XWindowInfo> main = FindWindow("Tintalo 14");
  ASSERT_TRUE(main) << "no main window";
  EXPECT_EQ(main->x, 0);
  EXPECT_EQ(main->y, 0);
  EXPECT_EQ(main->width, kScreenWidth);
  EXPECT_EQ(main->height, kScreenHeight);
}

bool ProgramTest::WaitForMainWindow(Seconds timeout) {
  return WaitUntil(
      [&] {
        std::optional<XWindowInfo> w = FindWindow("Tintalo 14");
        if (!w || !w->mapped) return false;
        Image shot = Grab(0, 0, 1024, 768);
        for (int y = 4; y < 768; y += 37)
          for (int x = 4; x < 1024; x += 41)
            if (shot.At(x, y) != Rgb8{0, 0, 0}) return true;
        return false;
      },
      timeout);
}

bool ProgramTest::WaitForIntroInput(Seconds timeout) {
  return WaitForMainWindow(timeout) && WaitForLog(kIntroOpenLine, timeout);
}

void ProgramTest::StartToIntro() {
  ASSERT_TRUE(StartProgram()) << "cannot start the program under Wine";
  ASSERT_TRUE(WaitForIntroInput()) << "the intro never took input\n" << Log();
}

void ProgramTest::StartToColouring() {
  StartToIntro();
  if (HasFatalFailure()) return;
  const size_t opens = InputOpens();
  Key("Return");
  ASSERT_TRUE(WaitForLog(kColouringLine)) << "the intro was not left\n" << Log();
  bool noPage = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        noPage = Log().find(kNoPageLine) != std::string::npos;
        return noPage || PageAreaShowsAPage();
      },
      Seconds(30)))
      << "the colouring screen never showed a page\n"
      << Log();
  ASSERT_FALSE(noPage) << "no page loads in this working folder, so the colouring screen cannot "
                          "show\n"
                       << Log();
  // Painted, and the input that came meanwhile thrown away: what is pressed
  // from now on arrives.
  ASSERT_TRUE(WaitForInputOpen(opens)) << "the colouring screen never took input\n" << Log();
}

std::optional<XWindowInfo> ProgramTest::EndingScreen() {
  const std::optional<XWindowInfo> main = FindWindow("Tintalo 14");
  for (const XWindowInfo& w : TopLevelWindows())
    if (w.mapped && w.x == 0 && w.y == 0 && w.width == kScreenWidth &&
        w.height == kScreenHeight && (!main || w.id != main->id))
      return w;
  return std::nullopt;
}

bool ProgramTest::WaitForEndingScreen(Seconds timeout) {
  return WaitUntil([&] { return EndingScreen().has_value(); }, timeout);
}

std::optional<int> ProgramTest::QuitThroughEndingScreen(const std::string& key) {
  Key(key);
  if (!WaitForEndingScreen()) {
    ADD_FAILURE() << key << " did not bring the ending screen\n" << Log();
    return std::nullopt;
  }
  ClickEndingQuit();
  return WaitExit(Seconds(30));
}

bool ProgramTest::PageAreaShowsAPage() {
  const Image page = Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight);
  if (page.Empty()) return false;
  const Rgb8 pattern = {kPatternRed, kPatternGreen, kPatternBlue};
  // The intro shows its pattern where the page's corners are.
  for (const auto& [x, y] : {std::pair{0, 0}, {kPageWidth - 1, 0}, {0, kPageHeight - 1},
                            {kPageWidth - 1, kPageHeight - 1}})
    if (page.At(kPageLeft + x, kPageTop + y) == pattern) return false;
  for (int y = 0; y < kPageHeight; y += 11)
    for (int x = 0; x < kPageWidth; x += 13) {
      const Rgb8 p = page.At(kPageLeft + x, kPageTop + y);
      bool inTable = false;
      for (int v = 0; v <= kEmptyValue && !inTable; ++v) inTable = p == FromPage(PageColors[v]);
      if (!inTable) return false;
    }
  return true;
}

bool ProgramTest::WaitForLog(const std::string& text, Seconds timeout) {
  return WaitUntil([&] { return Log().find(text) != std::string::npos; }, timeout);
}

bool ProgramTest::WaitForInputOpen(size_t before, Seconds timeout) {
  return WaitUntil([&] { return InputOpens() > before; }, timeout);
}

size_t ProgramTest::PressedDraws(int id) const {
  return Occurrences(Log(), "TestBuild : WM_DRAWITEM " + std::to_string(id) + " pressed");
}

bool ProgramTest::WaitForPressed(int id, size_t before, Seconds timeout) {
  return WaitUntil([&] { return PressedDraws(id) > before; }, timeout);
}

bool ProgramTest::SyncWithProgram(Seconds timeout) {
  static int next = 0;
  const std::string n = std::to_string(++next);
  if (Probe({"post", "32783", n, "0"}).exit_code != 0) return false;  // WM_APP + 15
  return WaitForLog("TestBuild : sync " + n + "\r\n", timeout);
}

void ProgramTest::SendAtOnce(const std::vector<InputStep>& steps) {
  Display* d = m_x.display();
  auto code = [&](const std::string& name) {
    KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  };
  for (const InputStep& step : steps) {
    if (!step.key.empty()) {
      XTestFakeKeyEvent(d, code(step.key), True, CurrentTime);
      XTestFakeKeyEvent(d, code(step.key), False, CurrentTime);
    } else {
      XTestFakeMotionEvent(d, 0, step.x, step.y, CurrentTime);
      XTestFakeButtonEvent(d, 1, True, CurrentTime);
      XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
  }
  XSync(d, False);
}

void ProgramTest::Key(const std::string& keysym, const std::vector<std::string>& modifiers) {
  Display* d = m_x.display();
  auto code = [&](const std::string& name) {
    KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  };
  for (const std::string& m : modifiers) XTestFakeKeyEvent(d, code(m), True, CurrentTime);
  XTestFakeKeyEvent(d, code(keysym), True, CurrentTime);
  XSync(d, False);
  XTestFakeKeyEvent(d, code(keysym), False, CurrentTime);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    XTestFakeKeyEvent(d, code(*m), False, CurrentTime);
  XSync(d, False);
}

void ProgramTest::MoveMouse(int x, int y) {
  XTestFakeMotionEvent(m_x.display(), 0, x, y, CurrentTime);
  XSync(m_x.display(), False);
}

void ProgramTest::Click(int x, int y) {
  MoveMouse(x, y);
  XTestFakeButtonEvent(m_x.display(), 1, True, CurrentTime);
  XSync(m_x.display(), False);
  XTestFakeButtonEvent(m_x.display(), 1, False, CurrentTime);
  XSync(m_x.display(), False);
}

namespace {

// A copy of part of the root window; empty when XGetImage fails.
Image GrabFrom(Display* d, int x, int y, int width, int height) {
  Image image;
  if (!d) return image;
  XImage* xi = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!xi) return image;
  image.x0 = x;
  image.y0 = y;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shift(xi->red_mask), gs = shift(xi->green_mask), bs = shift(xi->blue_mask);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      unsigned long p = XGetPixel(xi, col, row);
      image.pixels[static_cast<size_t>(row) * width + col] =
          Rgb8{static_cast<uint8_t>((p & xi->red_mask) >> rs),
               static_cast<uint8_t>((p & xi->green_mask) >> gs),
               static_cast<uint8_t>((p & xi->blue_mask) >> bs)};
    }
  XDestroyImage(xi);
  return image;
}

Image GrabScreen(Display* d) {
  if (!d) return {};
  return GrabFrom(d, 0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
}

}  // namespace

Image ProgramTest::Grab(int x, int y, int width, int height) {
  Image image = GrabFrom(m_x.display(), x, y, width, height);
  if (image.Empty())
    ADD_FAILURE() << "the screen grab at (" << x << ", " << y << "), " << width << " by "
                  << height << " failed";
  return image;
}

Rgb8 ProgramTest::Pixel(int x, int y) {
  Image one = Grab(x, y, 1, 1);
  return one.Empty() ? Rgb8{0, 0, 0} : one.pixels[0];
}

bool ProgramTest::SaveScreenshot(const std::string& path) {
  return GrabScreen(m_x.display()).SavePng(path);
}

std::vector<XWindowInfo> ProgramTest::TopLevelWindows() {
  std::vector<XWindowInfo> list;
  Display* d = m_x.display();
  if (!d) return list;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return list;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowInfo info;
    info.id = children[i];
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      info.name = name;
      XFree(name);
    }
    XWindowAttributes attrs;
    if (XGetWindowAttributes(d, children[i], &attrs)) {
      info.x = attrs.x;
      info.y = attrs.y;
      info.width = attrs.width;
      info.height = attrs.height;
      info.mapped = attrs.map_state == IsViewable;
    }
    list.push_back(info);
  }
  if (children) XFree(children);
  return list;
}

std::optional<XWindowInfo> ProgramTest::FindWindow(const std::string& name) {
  for (const XWindowInfo& w : TopLevelWindows())
    if (w.name == name && w.mapped) return w;
  for (const XWindowInfo& w : TopLevelWindows())
    if (w.name == name) return w;
  return std::nullopt;
}

ProbeResult ProgramTest::Probe(const std::vector<std::string>& args, Seconds timeout) {
  ProbeResult result;
  std::string out = m_root + "/probe-stdout.txt";
  std::remove(out.c_str());
  std::vector<std::string> argv = {"wine", CrossBinDir() + "/t14probe.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  Process p;
  if (!p.Start(argv, m_work, ProgramEnv(), out, m_root + "/probe-stderr.txt")) return result;
  std::optional<int> code = p.Wait(timeout);
  result.exit_code = code ? *code : -1;
  result.out = ReadFile(out);
  while (!result.out.empty() && (result.out.back() == '\n' || result.out.back() == '\r'))
    result.out.pop_back();
  return result;
}

}  // namespace e2e
