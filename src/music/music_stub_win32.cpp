// Placeholder until the music player lands: silent.
#include "music/music_win32.h"

CMusic music;
const char* const musicFiles[] = {"tintalo14.mid", nullptr};

void CMusic::Start(const char* const*, HWND) {}
void CMusic::SetStarted() {}
void CMusic::Stop() {}
void CMusic::OnActivateApp(int, HWND) {}
