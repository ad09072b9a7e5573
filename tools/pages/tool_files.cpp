#include "tool_files.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

fs::path P(const std::string& utf8) {
  // u8path is deprecated in C++20 but is the C++17 way to say "UTF-8".
  return fs::u8path(utf8);
}

std::string Utf8(const fs::path& p) { return p.u8string(); }

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      &w[0], n);
  return w;
}

std::string Narrow(const std::wstring& w, UINT codePage, bool* lossy) {
  if (w.empty()) return std::string();
  BOOL usedDefault = FALSE;
  const bool ansi = codePage != CP_UTF8;
  int n = WideCharToMultiByte(codePage, ansi ? WC_NO_BEST_FIT_CHARS : 0, w.data(),
                              static_cast<int>(w.size()), nullptr, 0, nullptr,
                              ansi ? &usedDefault : nullptr);
  if (n <= 0) return std::string();
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, ansi ? WC_NO_BEST_FIT_CHARS : 0, w.data(),
                      static_cast<int>(w.size()), &s[0], n, nullptr, ansi ? &usedDefault : nullptr);
  if (lossy) *lossy = usedDefault != FALSE;
  return s;
}

FILE* Open(const std::string& path, const wchar_t* mode) {
  return _wfopen(Wide(path).c_str(), mode);
}
#define TOOL_MODE(m) L##m
#else
FILE* Open(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }
#define TOOL_MODE(m) m
#endif

}  // namespace

std::string ReadBytes(const std::string& path, std::vector<uint8_t>* out) {
  out->clear();
  if (IsFolder(path)) return path + " is a folder, not a picture";
  FILE* f = Open(path, TOOL_MODE("rb"));
  if (!f) return "cannot open " + path;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    out->insert(out->end(), buffer, buffer + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return "cannot read " + path;
  return "";
}

std::string ReplaceFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string tmp = path + ".tmp";
  FILE* f = Open(tmp, TOOL_MODE("wb"));
  if (!f) return "cannot write " + path;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
#ifdef _WIN32
  ok = ok && MoveFileExW(Wide(tmp).c_str(), Wide(path).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
#endif
  if (!ok) {
    std::error_code ec;
    fs::remove(P(tmp), ec);
    return "cannot write " + path;
  }
  return "";
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(P(path), ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(P(path), ec);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return Utf8(P(folder) / P(name));
}

std::string FileNameOf(const std::string& path) { return Utf8(P(path).filename()); }

std::string ProgramFolder() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return Utf8(fs::path(buffer).parent_path());
#else
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : Utf8(self.parent_path());
#endif
}

std::string EnginePath(const std::string& path) {
#ifdef _WIN32
  const std::wstring wide = Wide(path);
  if (wide.empty()) return std::string();
  bool lossy = false;
  std::string ansi = Narrow(wide, CP_ACP, &lossy);
  if (!lossy && !ansi.empty()) return ansi;
  // A name the code page cannot spell may still have a short name that it can.
  fs::path p(wide);
  std::wstring folder = p.has_parent_path() ? p.parent_path().wstring() : L".";
  std::wstring shortFolder(MAX_PATH, L'\0');
  DWORD n = GetShortPathNameW(folder.c_str(), &shortFolder[0], MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  shortFolder.resize(n);
  fs::path candidate = fs::path(shortFolder) / p.filename();
  if (fs::exists(candidate)) {
    std::wstring shortFile(MAX_PATH, L'\0');
    n = GetShortPathNameW(candidate.c_str(), &shortFile[0], MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      shortFile.resize(n);
      candidate = fs::path(shortFile);
    }
  }
  ansi = Narrow(candidate.wstring(), CP_ACP, &lossy);
  return lossy ? std::string() : ansi;
#else
  return path;
#endif
}

std::string MakeScratchFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) return std::string();
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path dir = base / ("tintalo-pages-" + std::to_string(pick()));
    if (fs::create_directory(dir, ec) && !ec) return Utf8(dir);
  }
  return std::string();
}

void RemoveFolder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(P(path), ec);
}

std::string CurrentFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? std::string() : Utf8(p);
}

bool ChangeFolder(const std::string& path) {
  std::error_code ec;
  fs::current_path(P(path), ec);
  return !ec;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(P(path), ec);
  return ec ? path : Utf8(abs);
}
