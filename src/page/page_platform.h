#pragma once
// What the page engine needs of the platform beyond the C library: memory
// that may run out, and the file calls whose meaning differs between
// Windows and POSIX (sharing, flushing to disk, a one-step replace, the
// read-only mark). Tests install their own to inject failures.
#include <cstddef>
#include <cstdio>

enum class ReplaceResult {
  kReplaced,
  kBusy,  // another program holds the file for now (a virus scanner, an indexer)
  kFailed,
};

struct PageStorage {
  FILE* (*openRead)(const char* path);                       // denies other writers where it can
  int (*handleOf)(FILE* file);                               // the number logged as hFile
  FILE* (*openWrite)(const char* path);                      // creates or truncates
  bool (*write)(FILE* file, const void* data, size_t size);  // all or false
  bool (*finish)(FILE* file);  // flush to disk and close; false if any step failed
  ReplaceResult (*replace)(const char* from, const char* to);  // one step, over an existing file
  bool (*isReadOnly)(const char* path);                        // exists and is marked read-only
  void (*discard)(const char* path);  // remove, read-only mark or not, quietly
  void (*pause)(unsigned millis);     // before a busy file is tried again
};

// The platform's own storage (page_storage_posix.cpp or page_storage_win32.cpp).
const PageStorage& PagePlatformStorage();
void PageSetStorage(const PageStorage& storage);
const PageStorage& PageGetStorage();

struct PageMemory {
  void* (*allocate)(size_t size);  // zero-filled, null when it fails
  void (*release)(void* block);
};
// calloc and free.
const PageMemory& PageDefaultMemory();
void PageSetMemory(const PageMemory& memory);
const PageMemory& PageGetMemory();

// Zero-filled bytes from the page memory; never null for a size of 0.
unsigned char* PageAlloc(size_t size);
void PageFree(void* block);
