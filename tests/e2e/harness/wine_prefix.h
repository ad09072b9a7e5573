#pragma once
// The user a test runs as and its Wine: a private HOME made before main, and
// the test process's own Wine prefix, copied from the run's template.
#include <string>
#include <vector>

namespace e2e {

// The home of this test process and of everything it starts: a fresh,
// empty folder with its XDG folders, set as HOME before main, so that no
// setting of the user's own (~/.cups, ~/.wine, ~/.asoundrc, ~/.config) and
// no CUPS_*, PRINTER, LPDEST, WINE*, PULSE_* or ALSA_* of theirs reaches a
// test. Removed when the process ends.
std::string PrivateHome();

// This test process's own Wine prefix, with its own wineserver: made on
// first use as a copy of the run's template (tintalo-e2e-prefix setup makes
// it once per ctest run), or by wineboot when there is none (a test binary
// run on its own). Removed when the process ends.
std::string WinePrefix();
// The run's template prefix, made by tintalo-e2e-prefix setup; empty when
// there is none. No Wine process ever runs in it after it is made.
std::string TemplatePrefix();
// Copies the prefix `from` into `to`. With `share`, Wine's programs,
// libraries, code pages and fonts are hard links to the template's (made
// read-only), and everything Wine may write is a copy of the test's own.
bool CopyPrefix(const std::string& from, const std::string& to, bool share);
// The environment every Wine process of a test gets.
std::vector<std::string> WineEnv(const std::string& display);
std::vector<std::string> WineEnvFor(const std::string& prefix, const std::string& display);
// Makes a fresh prefix in `dir`: a copy of TINTALO_E2E_WINEPREFIX when that
// names a prefix (which is only read: no Wine process ever runs in it for
// the tests), else a copy of the run's template, else wineboot -i under a
// private Xvfb.
bool CreatePrefix(const std::string& dir);
// Kills every Wine process of this process's own prefix (wineserver -k,
// nobody else's) and waits for them.
void KillWine();
void KillWineIn(const std::string& prefix);
// Removes the folder that holds the server folders of `prefix` and of every
// copy of it, when it is empty: for the template, once no copy is left.
void RemoveServerParent(const std::string& prefix);

// This process's own prefix once WinePrefix() made it; empty before.
std::string OwnPrefix();
// Ends the Wine processes of this process's own prefix and removes its
// private home and prefix (done at exit; the watchdog, which ends the
// process with _Exit, calls it itself).
void RemoveOwnFiles();

}  // namespace e2e
