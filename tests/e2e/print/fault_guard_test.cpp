// The fault guard of print rendering, under Wine: a fault inside the
// stretching call ends that call, not the program, and is logged as one;
// the floating-point unit is left as the program had it.
// t14faultguard.exe runs the program's own guard and rendering code.
#include <string>

#include "harness.h"
#include "page/load_pages.h"
#include "page/page_list.h"

namespace {

class FaultGuardTest : public e2e::ProgramTest {};

TEST_F(FaultGuardTest, FaultInsideTheStretchingCallIsCaughtAndLogged) {
  const std::string helper = e2e::CrossBinDir() + "/t14faultguard.exe";
  ASSERT_TRUE(e2e::FileExists(helper)) << helper << " is missing: run make";
  const std::string out = WorkPath("guard-stdout.txt");
  e2e::Process p;
  ASSERT_TRUE(p.Start({"wine", helper, PageFileNames[0]}, WorkDir(), e2e::WineEnv(x().name()), out,
                      WorkPath("guard-stderr.txt")));
  const std::optional<int> code = p.Wait(e2e::Seconds(120));
  const std::string said = e2e::ReadFile(out);
  ASSERT_TRUE(code.has_value()) << "the helper did not end\n" << said;
  EXPECT_EQ(*code, 0) << said << e2e::ReadFile(WorkPath("guard-stderr.txt"));
  EXPECT_NE(said.find("ok the program's own stretching call draws"), std::string::npos) << said;
  // The floating-point checks come last among the guard's: a pending or
  // unmasked exception left behind would have ended the helper before this.
  EXPECT_NE(said.find("ok a callee that leaves every exception unmasked: floating-point work goes "
                      "on after"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("\n0 failed"), std::string::npos) << said;
}

}  // namespace
