#include "print_support.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace printtest {

int Shell(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  int status = pclose(pipe);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// cupsd lives in sbin, which a normal user's PATH may lack.
std::string FindProgram(const std::string& name) {
  std::string path;
  if (Shell("command -v " + name + " 2>/dev/null", &path) == 0) {
    while (!path.empty() && path.back() == '\n') path.pop_back();
    if (!path.empty()) return path;
  }
  for (const char* dir : {"/usr/sbin/", "/sbin/"})
    if (access((dir + name).c_str(), X_OK) == 0) return dir + name;
  return {};
}

// The job number of "job_<id>.pdf", or -1 for any other name.
long JobId(const std::string& name) {
  if (name.rfind("job_", 0) != 0 || name.size() < 9 || name.substr(name.size() - 4) != ".pdf")
    return -1;
  const std::string digits = name.substr(4, name.size() - 8);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(digits);
}

// Whether cupsd's filters can reach `dir`. A cupsd started by root runs them
// as the user "lp", which needs a way through every folder above; anyone
// else's cupsd runs them as its own user.
bool FiltersReach(const std::string& dir) {
  if (geteuid() != 0) return true;
  const passwd* lp = getpwnam("lp");
  if (!lp) return true;  // no such user: cupsd says what it makes of that
  const uid_t uid = lp->pw_uid;
  const gid_t gid = lp->pw_gid;
  const char* path = dir.c_str();
  const pid_t pid = fork();
  if (pid < 0) return true;
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
    _exit(access(path, X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The client variables this process gets while a private server runs.
const char* const kClientVars[] = {"CUPS_SERVER", "CUPS_SERVERROOT", "PRINTER", "LPDEST"};

}  // namespace

PrivateCups::~PrivateCups() { Remove(); }

std::string PrivateCups::Fail(const std::string& why) {
  std::string text = "private print server: " + why;
  const std::string log = ErrorLog();
  if (!log.empty()) text += "\n--- its error_log ---\n" + log;
  Remove();
  return text;
}

std::string PrivateCups::Ctl(const std::string& program, const std::string& args) const {
  // lpstat acts on its options in order: the server comes first.
  return program + " -h " + Quote(m_socket) + " " + args;
}

std::string PrivateCups::ErrorLog() const {
  return m_dir.empty() ? std::string() : e2e::ReadFile(m_dir + "/log/error_log");
}

std::string PrivateCups::Start(const std::string& parent) {
  const std::string cupsd = FindProgram("cupsd");
  if (cupsd.empty() || FindProgram("lpadmin").empty() || FindProgram("lpstat").empty())
    return "cupsd, lpadmin or lpstat is missing (run scripts/install-deps.sh)";
  if (access(TINTALO_PDF_PPD, R_OK) != 0)
    return std::string("the printer description ") + TINTALO_PDF_PPD +
           " is missing (run scripts/install-deps.sh)";
  std::error_code ec;
  fs::create_directories(parent, ec);
  // A build tree in a folder only its owner may enter (a home of mode 0700,
  // a checkout made by mktemp -d): the filters could not reach the spool, and
  // every job would reach the printer empty. The temporary folder serves then.
  std::string where = parent;
  if (!FiltersReach(where)) {
    where = fs::temp_directory_path(ec).string();
    if (ec || !FiltersReach(where))
      return "neither " + parent + " nor the temporary folder " + where +
             " can be reached by the user lp, as which cupsd runs its filters";
  }
  std::string templ = where + "/tintalo-cups-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "cannot make a folder in " + where;
  m_dir = buf.data();
  m_socket = m_dir + "/cups.sock";
  // A socket's path has room for 107 bytes.
  if (m_socket.size() >= 108) return Fail("the path " + m_socket + " is too long for a socket");

  // When cupsd runs as root, its filters run as the user "lp", which must be
  // able to reach them and the spool.
  fs::permissions(m_dir,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);
  for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log", "bin/backend"})
    fs::create_directories(m_dir + "/" + sub, ec);
  fs::create_directories(OutDir(), ec);
  fs::permissions(OutDir(), fs::perms::all | fs::perms::sticky_bit, ec);
  // The machine's filters, with the private backend beside them.
  for (const char* sub : {"filter", "daemon", "cgi-bin", "driver", "notifier", "monitor"})
    fs::create_symlink(std::string("/usr/lib/cups/") + sub, m_dir + "/bin/" + sub, ec);
  const std::string backend = m_dir + "/bin/backend/tintalo-pdf";
  fs::copy_file(TINTALO_PDF_BACKEND, backend, ec);
  // Owner-only: cupsd then runs it as the user that runs cupsd.
  fs::permissions(backend, fs::perms::owner_all, ec);
  if (ec) return Fail("cannot install the backend: " + ec.message());

  const std::string conf = m_dir + "/conf";
  e2e::WriteFile(conf + "/cupsd.conf",
                 "Listen " + m_socket +
                     "\n"
                     "Browsing No\n"
                     "BrowseLocalProtocols none\n"
                     "WebInterface No\n"
                     "DefaultAuthType None\n"
                     "LogLevel debug\n"
                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                     "<Policy default>\n"
                     "  JobPrivateAccess all\n  JobPrivateValues none\n"
                     "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                     "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                     "</Policy>\n");
  std::string files;
  for (const auto& [key, path] :
       std::vector<std::pair<std::string, std::string>>{{"ServerRoot", "conf"},
                                                        {"RequestRoot", "spool"},
                                                        {"TempDir", "spool/tmp"},
                                                        {"CacheDir", "cache"},
                                                        {"StateDir", "state"},
                                                        {"ServerBin", "bin"},
                                                        {"ErrorLog", "log/error_log"},
                                                        {"AccessLog", "log/access_log"},
                                                        {"PageLog", "log/page_log"},
                                                        {"Printcap", "printcap"}})
    files += key + " " + m_dir + "/" + path + "\n";
  e2e::WriteFile(conf + "/cups-files.conf", files);
  // What clients read instead of the machine's /etc/cups.
  e2e::WriteFile(conf + "/client.conf", "ServerName " + m_socket + "\n");
  e2e::WriteFile(conf + "/lpoptions", "Default PDF\n");

  // From here on every client of this process, lpadmin below and Wine
  // later, reads the private settings only.
  for (const char* var : kClientVars) {
    const char* old = std::getenv(var);
    m_savedEnv.emplace_back(var, old ? std::string(1, '=') + old : std::string());
  }
  m_envSet = true;
  setenv("CUPS_SERVER", m_socket.c_str(), 1);
  setenv("CUPS_SERVERROOT", conf.c_str(), 1);
  // A user's own choice of printer names one the private server lacks.
  unsetenv("PRINTER");
  unsetenv("LPDEST");

  if (!m_cupsd.Start({cupsd, "-f", "-c", conf + "/cupsd.conf", "-s", conf + "/cups-files.conf"},
                     m_dir, {}, m_dir + "/log/cupsd.out", m_dir + "/log/cupsd.err"))
    return Fail("cannot start " + cupsd);
  std::string answer;
  const bool up = e2e::WaitUntil(
      [&] {
        return !m_cupsd.Running() || (Shell(Ctl("lpstat", "-r") + " 2>&1", &answer) == 0 &&
                                      answer.find("scheduler is running") != std::string::npos);
      },
      e2e::Seconds(30));
  if (!up || !m_cupsd.Running())
    return Fail("cupsd did not come up on " + m_socket + ": " + answer +
                e2e::ReadFile(m_dir + "/log/cupsd.err"));

  std::string out;
  if (Shell(Ctl("lpadmin", "-p PDF -E -v " + Quote("tintalo-pdf:" + OutDir()) + " -P " +
                               Quote(TINTALO_PDF_PPD) + " -o PageSize=A4") +
                " 2>&1",
            &out) != 0)
    return Fail("lpadmin could not add the printer: " + out);
  if (Shell(Ctl("lpadmin", "-d PDF") + " 2>&1", &out) != 0)
    return Fail("lpadmin could not make PDF the default: " + out);
  if (Shell(Ctl("lpstat", "-d -p PDF -a PDF") + " 2>&1", &out) != 0 ||
      out.find("system default destination: PDF") == std::string::npos ||
      out.find("enabled") == std::string::npos || out.find("accepting") == std::string::npos)
    return Fail("the printer PDF is not ready: " + out);

  return {};
}

bool PrivateCups::Pause() {
  if (!m_cupsd.Running() || kill(m_cupsd.pid(), SIGSTOP) != 0) return false;
  m_paused = true;
  return true;
}

bool PrivateCups::Resume() {
  if (!m_paused) return true;
  if (!m_cupsd.Running() || kill(m_cupsd.pid(), SIGCONT) != 0) return false;
  m_paused = false;
  return true;
}

bool PrivateCups::Stop() {
  if (!m_cupsd.Running()) return true;
  Resume();
  kill(m_cupsd.pid(), SIGTERM);
  if (!m_cupsd.Wait(e2e::Seconds(30))) m_cupsd.Kill();
  return !m_cupsd.Running();
}

void PrivateCups::Remove(const std::string& keepLogsIn) {
  Stop();
  if (m_envSet) {
    for (const auto& [var, value] : m_savedEnv) {
      if (value.empty())
        unsetenv(var.c_str());
      else
        setenv(var.c_str(), value.c_str() + 1, 1);
    }
    m_savedEnv.clear();
    m_envSet = false;
  }
  if (m_dir.empty()) return;
  if (!keepLogsIn.empty()) {
    std::error_code ec;
    fs::create_directories(keepLogsIn + "/cups-log", ec);
    fs::copy(m_dir + "/log", keepLogsIn + "/cups-log",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    // What the printer was handed for each job, beside what it made of it.
    fs::create_directories(keepLogsIn + "/cups-out", ec);
    fs::copy(OutDir(), keepLogsIn + "/cups-out",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  }
  e2e::RemoveTree(m_dir);
  m_dir.clear();
}

std::vector<std::string> PrivateCups::Jobs() const {
  std::vector<std::pair<long, std::string>> jobs;
  std::error_code ec;
  if (m_dir.empty()) return {};
  for (const auto& entry : fs::directory_iterator(OutDir(), ec)) {
    const std::string name = entry.path().filename().string();
    if (long id = JobId(name); id >= 0) jobs.emplace_back(id, entry.path().string());
  }
  std::sort(jobs.begin(), jobs.end());
  std::vector<std::string> paths;
  for (const auto& job : jobs) paths.push_back(job.second);
  return paths;
}

namespace {

// Reads a binary PPM (P6, maxval 255) as pdftoppm writes it.
bool ReadPpm(const std::string& path, Sheet* sheet) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return false;
  in.get();  // the one whitespace byte before the pixels
  std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return false;
  sheet->width = width;
  sheet->height = height;
  sheet->pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < sheet->pixels.size(); ++i)
    sheet->pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return true;
}

}  // namespace

Sheet RenderPdf(const std::string& pdf, int dpi, const std::string& scratchDir) {
  Sheet sheet;
  const std::string base = scratchDir + "/sheet";
  std::remove((base + ".ppm").c_str());
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" +
                              pdf + "' '" + base + "' 2>&1";
  if (Shell(command) != 0 || !ReadPpm(base + ".ppm", &sheet)) sheet = Sheet();
  return sheet;
}

Box InkBox(const Sheet& sheet) {
  Box box;
  bool any = false;
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      const e2e::Rgb8 p = sheet.At(x, y);
      if (p.r > 230 && p.g > 230 && p.b > 230) continue;
      if (!any) box = {x, y, x + 1, y + 1};
      any = true;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  return box;
}

void PrintingTest::SetUp() {
  const std::string why = m_cups.Start(TINTALO_CUPS_ROOT);
  ASSERT_EQ(why, "") << why;
  e2e::ProgramTest::SetUp();
}

void PrintingTest::TearDown() {
  if (HasFailure() && !WorkDir().empty()) m_cups.Remove(WorkDir());
  e2e::ProgramTest::TearDown();
  m_cups.Remove();
}

}  // namespace printtest
