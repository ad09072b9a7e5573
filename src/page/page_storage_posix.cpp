// Page file calls on POSIX systems (the native build and its tests).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "page/page_platform.h"

namespace {

FILE* OpenRead(const char* path) { return std::fopen(path, "rb"); }
int HandleOf(FILE* file) { return fileno(file); }
FILE* OpenWrite(const char* path) { return std::fopen(path, "wb"); }

bool Write(FILE* file, const void* data, size_t size) {
  return std::fwrite(data, 1, size, file) == size;
}

bool Finish(FILE* file) {
  bool ok = std::fflush(file) == 0;
  ok = fsync(fileno(file)) == 0 && ok;
  return std::fclose(file) == 0 && ok;
}

// rename() replaces an existing target in one step.
ReplaceResult Replace(const char* from, const char* to) {
  if (std::rename(from, to) == 0) return ReplaceResult::kReplaced;
  return errno == EBUSY ? ReplaceResult::kBusy : ReplaceResult::kFailed;
}

// The owner's write permission plays the part of the read-only mark; root
// could write anyway, but the mark is what the parent set.
bool IsReadOnly(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0;
}

// Removing needs no write permission on the file itself.
void Discard(const char* path) { std::remove(path); }

void Pause(unsigned millis) { std::this_thread::sleep_for(std::chrono::milliseconds(millis)); }

const PageStorage kPosixStorage = {OpenRead, HandleOf,   OpenWrite, Write, Finish,
                                   Replace,  IsReadOnly, Discard,   Pause};

}  // namespace

const PageStorage& PagePlatformStorage() { return kPosixStorage; }
