#include "wine_prefix.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>

#include <unistd.h>

#include "basics.h"
#include "process.h"
#include "x_server.h"

namespace fs = std::filesystem;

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

}  // namespace

std::string OwnPrefix() {
  std::lock_guard<std::mutex> lock(User().mutex);
  return User().prefix;
}

std::string PrivateHome() { return User().home; }

// --- Wine prefix -------------------------------------------------------------

namespace {

std::string StateFile() { return std::string(TINTALO_E2E_STATE) + "/prefix-path"; }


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

void RemoveOwnFiles() {
  KillWineIn(OwnPrefix());
  RemoveTree(User().root);
}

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

}  // namespace e2e
