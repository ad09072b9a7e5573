#include "music/music_control.h"

#include <cstdio>

#include "music/midi_player.h"

size_t Utf16Units(const char* text) {
  size_t units = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if ((*p & 0xC0) != 0x80) ++units;  // a byte that starts a character
    if (*p >= 0xF0) ++units;           // beyond the first plane: a surrogate pair
  }
  return units;
}

void CMusicFile::SetName(const char* name, const char* directory) {
  m_name = name;
  if (!directory) {
    m_path[0] = '\0';
    return;
  }
  int n = std::snprintf(m_path, sizeof m_path, "%s\\%s", directory, name);
  if (n < 0 || static_cast<unsigned>(n) >= sizeof m_path || Utf16Units(m_path) >= kMusicPathChars)
    m_path[0] = '\0';
}

void MusicControl::Start(const char* const* names, void* window) {
  char directory[kMusicPathBytes] = {};
  bool known = m_currentDirectory(directory, sizeof directory);
  for (int i = 0; i < static_cast<int>(sizeof m_files / sizeof m_files[0]); ++i) {
    m_files[i].SetName(names[i], known ? directory : nullptr);
  }
  m_player.Open(window);
  PlayCurrent();
}

void MusicControl::PlayCurrent() {
  if (!m_active) return;
  m_player.Play(m_files[m_currentFile].GetPath());
}

void MusicControl::Stop() { m_player.Close(); }

void MusicControl::OnActivateApp(int active, void* window, const char* const* names) {
  m_active = active;
  if (!active) {
    Stop();
  } else if (m_started) {
    Start(names, window);
  }
}
