#include "background_probe.h"

namespace e2e {

BackgroundProbe::~BackgroundProbe() {
  m_process.Kill();
  if (!m_dir.empty()) RemoveTree(m_dir);
}

bool BackgroundProbe::Start(const std::vector<std::string>& args, const std::string& cwd,
                            const std::vector<std::string>& env) {
  m_dir = MakeTempDir("tintalo-e2e-probe-");
  if (m_dir.empty()) return false;
  std::vector<std::string> argv = {"wine", CrossBinDir() + "/t14probe.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  return m_process.Start(argv, cwd, env, m_dir + "/stdout.txt", m_dir + "/stderr.txt");
}

bool BackgroundProbe::WaitForOutput(const std::string& text, Seconds timeout) {
  auto seen = [&] { return Output().find(text) != std::string::npos; };
  // A probe that ended has written all it will.
  WaitUntil([&] { return seen() || !m_process.Running(); }, timeout,
            std::chrono::milliseconds(10));
  return seen();
}

}  // namespace e2e
