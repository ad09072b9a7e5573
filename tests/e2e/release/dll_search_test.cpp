// The program's DLL defence keeps to its own two DLLs: under Wine, a helper
// linked with the same code loads DLLs by name from the program's folder,
// from a folder in PATH and from beside a driver, as printer drivers, input
// methods and MIDI drivers do inside the program's process, while winmm.dll
// and ddraw.dll still come from the system folder past planted copies.
#include <filesystem>
#include <string>
#include <system_error>

#include "harness.h"

namespace {

constexpr char kMarker[] = "planted-dll-loaded.txt";

class DllSearchTest : public e2e::ProgramTest {
 protected:
  // "n,b": a native DLL of that name is looked for first, in the order
  // Windows searches, so a planted copy is found where Windows would find it.
  std::vector<std::string> ProgramEnv() const override {
    std::vector<std::string> env = e2e::ProgramTest::ProgramEnv();
    for (std::string& v : env)
      if (v.rfind("WINEDLLOVERRIDES=", 0) == 0)
        v = "WINEDLLOVERRIDES=mscoree,mshtml=;winmm,ddraw,msacm32=n,b";
    return env;
  }
  bool MakeDir(const std::string& name) {
    std::error_code error;
    std::filesystem::create_directories(WorkPath(name), error);
    return !error;
  }
  bool Copy(const std::string& built, const std::string& to) {
    const std::string from = e2e::CrossBinDir() + "/" + built;
    if (!e2e::FileExists(from)) {
      ADD_FAILURE() << "no " << from << " (run make first)";
      return false;
    }
    return e2e::WriteFile(WorkPath(to), e2e::ReadFile(from));
  }
};

TEST_F(DllSearchTest, OnlyTheProgramsOwnDllsAreTakenFromTheSystemFolder) {
  ASSERT_TRUE(Copy("t14dllsearch.exe", "t14dllsearch.exe"));
  for (const char* planted : {"winmm.dll", "ddraw.dll", "msacm32.dll"})
    ASSERT_TRUE(Copy("t14planted.dll", planted));
  ASSERT_TRUE(Copy("t14driverhelper.dll", "t14searchhelper.dll"));
  ASSERT_TRUE(MakeDir("vendor"));
  ASSERT_TRUE(Copy("t14driverhelper.dll", "vendor/t14vendor.dll"));
  ASSERT_TRUE(MakeDir("driver"));
  ASSERT_TRUE(Copy("t14driver.dll", "driver/t14driver.dll"));
  ASSERT_TRUE(Copy("t14driverhelper.dll", "driver/t14driverhelper.dll"));

  const std::string said = RunChecks({WorkPath("t14dllsearch.exe")}, "search");
  EXPECT_NE(said.find("ok the driver's helper answers"), std::string::npos) << said;
  EXPECT_EQ(e2e::ReadFile(WorkPath(kMarker)), "") << "a planted DLL was loaded";
}

}  // namespace
