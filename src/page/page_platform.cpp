/*
 * Routes the page code's storage and memory calls through replaceable function tables, using the
 * platform's storage and the C heap until others are set.
 */
#include "page/page_platform.h"

#include <cstdlib>

namespace {

void* CallocAllocate(size_t size) { return std::calloc(size ? size : 1, 1); }
void FreeRelease(void* block) { std::free(block); }

const PageMemory kDefaultMemory = {CallocAllocate, FreeRelease};
PageMemory g_memory = kDefaultMemory;
const PageStorage* g_storage = nullptr;
PageStorage g_storageCopy;

}  // namespace

void PageSetStorage(const PageStorage& storage) {
  // Copied, so the caller's struct need not outlive this call.
  g_storageCopy = storage;
  g_storage = &g_storageCopy;
}

const PageStorage& PageGetStorage() { return g_storage ? *g_storage : PagePlatformStorage(); }

const PageMemory& PageDefaultMemory() { return kDefaultMemory; }
// Blocks still held are later released through the new table, so its release must accept them.
void PageSetMemory(const PageMemory& memory) { g_memory = memory; }
const PageMemory& PageGetMemory() { return g_memory; }

unsigned char* PageAlloc(size_t size) {
  return static_cast<unsigned char*>(g_memory.allocate(size ? size : 1));
}

void PageFree(void* block) {
  if (block) g_memory.release(block);
}
