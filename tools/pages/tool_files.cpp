#include "tool_files.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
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

namespace {

// Why the last file call failed, in the system's words.
std::string LastError() {
#ifdef _WIN32
  wchar_t* text = nullptr;
  const DWORD code = GetLastError();
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string why = text ? Utf8(fs::path(text)) : std::string();
  if (text) LocalFree(text);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == '.' ||
                          why.back() == ' '))
    why.pop_back();
  return why.empty() ? "error " + std::to_string(code) : why;
#else
  return std::strerror(errno);
#endif
}

std::string CannotWrite(const std::string& path) {
  const std::string why = LastError();
  const std::string folder = FolderOf(path);
  if (!IsFolder(folder)) return "the folder " + folder + " does not exist";
  return "cannot write " + path + " (" + why + ")";
}

bool WriteAll(FILE* f, const std::vector<uint8_t>& bytes) {
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

// The file at `path` holds exactly `bytes`: a write that the system took
// may still not be where it was meant to be.
std::string Verify(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> back;
  if (!ReadBytes(path, &back).empty() || back != bytes)
    return path + " was not written: it is not there after writing";
  return "";
}

}  // namespace

std::string ReplaceFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Not the name the program uses for its own saves, so the two never meet.
  const std::string tmp = path + ".tintalo-pages.tmp";
  FILE* f = Open(tmp, TOOL_MODE("wb"));
  if (!f) return CannotWrite(path);
  bool ok = WriteAll(f, bytes);
#ifdef _WIN32
  ok = ok && MoveFileExW(Wide(tmp).c_str(), Wide(path).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
#endif
  if (!ok) {
    const std::string e = CannotWrite(path);
    std::error_code ec;
    fs::remove(P(tmp), ec);
    return e;
  }
  return Verify(path, bytes);
}

std::string CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
#ifdef _WIN32
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return CannotWrite(path);
  CloseHandle(h);
  FILE* f = Open(path, TOOL_MODE("r+b"));
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return CannotWrite(path);
  FILE* f = fdopen(fd, "wb");
  if (!f) close(fd);
#endif
  if (!f || !WriteAll(f, bytes)) {
    const std::string e = CannotWrite(path);
    std::error_code ec;
    fs::remove(P(path), ec);
    return e;
  }
  return Verify(path, bytes);
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(P(folder), ec))
    names.push_back(Utf8(e.path().filename()));
  return names;
}

std::string FolderOf(const std::string& path) {
  fs::path p = P(path);
  if (!p.has_parent_path()) return ".";
  return Utf8(p.parent_path());
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(P(a), P(b), ec) && !ec) return true;
  const fs::path x = fs::absolute(P(a), ec).lexically_normal();
  const fs::path y = fs::absolute(P(b), ec).lexically_normal();
  return x == y;
}

std::string FileTime(const std::string& path) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  SYSTEMTIME utc, local;
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
      !FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return "";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.wYear, local.wMonth,
                local.wDay, local.wHour, local.wMinute);
  return text;
#else
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return "";
  struct tm local;
  if (!localtime_r(&info.st_mtime, &local)) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
#endif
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
