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

// A file that another program has open without delete sharing cannot be
// replaced: the system answers a sharing violation or access denied.
ReplaceResult Replace(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ReplaceResult::kReplaced;
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                 error == ERROR_LOCK_VIOLATION
             ? ReplaceResult::kBusy
             : ReplaceResult::kFailed;
}

bool IsReadOnly(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A file marked read-only cannot be deleted until the mark is taken off.
void Discard(const char* path) {
  if (DeleteFileA(path) || GetLastError() != ERROR_ACCESS_DENIED) return;
  if (SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL)) DeleteFileA(path);
}

void Pause(unsigned millis) { Sleep(millis); }

const PageStorage kWin32Storage = {OpenRead, HandleOf,   OpenWrite, Write, Finish,
                                   Replace,  IsReadOnly, Discard,   Pause};

}  // namespace

const PageStorage& PagePlatformStorage() { return kWin32Storage; }
