// Page file calls on Windows: reading denies other writers, a save is
// committed to disk and then moved over the page file in one step.
#include <io.h>
#include <share.h>
#include <windows.h>

#include <cstdio>

#include "page/page_platform.h"

namespace {

FILE* OpenRead(const char* path) { return _fsopen(path, "rb", _SH_DENYWR); }
int HandleOf(FILE* file) { return _fileno(file); }
FILE* OpenWrite(const char* path) { return std::fopen(path, "wb"); }

bool Write(FILE* file, const void* data, size_t size) {
  return std::fwrite(data, 1, size, file) == size;
}

bool Finish(FILE* file) {
  bool ok = std::fflush(file) == 0;
  ok = _commit(_fileno(file)) == 0 && ok;
  return std::fclose(file) == 0 && ok;
}

bool Replace(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool IsReadOnly(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void Discard(const char* path) { DeleteFileA(path); }

const PageStorage kWin32Storage = {OpenRead, HandleOf, OpenWrite,  Write,
                                   Finish,   Replace,  IsReadOnly, Discard};

}  // namespace

const PageStorage& PagePlatformStorage() { return kWin32Storage; }
