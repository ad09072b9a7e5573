#pragma once
// Helpers of the print tests: a private print server (its own cupsd with one
// PDF printer), shell commands, and what the printer wrote (a PDF page
// rendered with pdftoppm).
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace printtest {

// Runs a shell command; its exit status, and its standard output in `out`.
int Shell(const std::string& command, std::string* out = nullptr);

// A cupsd of the test's own: configuration, spool, logs, socket and the
// printed files all in one folder of the build tree, reached only through its
// socket. It has one queue, "PDF", its default, whose backend drops every job
// as "job_<id>.pdf" into OutDir(), beside its input "job_<id>.ps". While it
// runs, this process's environment (and so Wine's, which inherits it) points
// libcups at it alone: CUPS_SERVER is its socket and CUPS_SERVERROOT its own
// client.conf and lpoptions, so the machine's print server, printers and
// default printer are never seen, used or changed.
class PrivateCups : e2e::NoCopy {
 public:
  ~PrivateCups();

  // Makes a fresh folder under `parent` (under the temporary folder instead
  // when cupsd's filters could not reach into `parent`), starts cupsd there
  // and adds the printer. Empty on success, else why it could not.
  std::string Start(const std::string& parent);
  // Ends this cupsd (and nothing else); the environment keeps pointing at its
  // socket, so clients find no print server. Answers whether it ended.
  bool Stop();
  bool Running() { return m_cupsd.Running(); }
  // Holds this cupsd still (SIGSTOP) and lets it go on (SIGCONT): a client
  // that talks to it meanwhile waits. Answer whether the signal went out.
  bool Pause();
  bool Resume();
  // Stops it, gives the environment back and removes the folder; its logs
  // and what the printer was handed and wrote are copied into `keepLogsIn`
  // (cups-log/, cups-out/) first unless that is empty.
  void Remove(const std::string& keepLogsIn = "");

  const std::string& Dir() const { return m_dir; }
  std::string OutDir() const { return m_dir + "/out"; }
  const std::string& Socket() const { return m_socket; }
  std::string ErrorLog() const;

  // The finished job files in OutDir(), in the order the jobs were made.
  std::vector<std::string> Jobs() const;

 private:
  std::string Fail(const std::string& why);
  // `program` (lpstat, lpadmin) talking to this server, with `args`.
  std::string Ctl(const std::string& program, const std::string& args) const;

  std::string m_dir, m_socket;
  e2e::Process m_cupsd;
  std::vector<std::pair<std::string, std::string>> m_savedEnv;
  bool m_envSet = false;
  bool m_paused = false;
};

// A program test with a print server of its own, started before the program,
// so that nothing of the machine's printing is used or changed. A failed test
// keeps what it printed and the server's logs with its files.
class PrintingTest : public e2e::ProgramTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  PrivateCups m_cups;
};

// The first page of a PDF rendered at `dpi` (pdftoppm), 8 bits per channel.
struct Sheet {
  int width = 0, height = 0;
  std::vector<e2e::Rgb8> pixels;
  e2e::Rgb8 At(int x, int y) const { return pixels[y * width + x]; }
  bool Empty() const { return pixels.empty(); }
};
Sheet RenderPdf(const std::string& pdf, int dpi, const std::string& scratchDir);

// The smallest box holding every pixel that is not near white; right and
// bottom are one past the last such pixel. All zero on a blank sheet.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};
Box InkBox(const Sheet& sheet);

}  // namespace printtest
