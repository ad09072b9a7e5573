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
  const std::string said = RunChecks({helper, PageFileNames[0]}, "guard");
  EXPECT_NE(said.find("ok the program's own stretching call draws"), std::string::npos) << said;
  // The floating-point checks come last among the guard's: a pending or
  // unmasked exception left behind would have ended the helper before this.
  EXPECT_NE(said.find("ok a callee that leaves every exception unmasked: floating-point work goes "
                      "on after"),
            std::string::npos)
      << said;
}

}  // namespace
