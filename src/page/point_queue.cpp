#include "page/point_queue.h"

#include "page/page_platform.h"

PointQueue::Block* PointQueue::NewBlock(Block* next) {
  Block* block = static_cast<Block*>(static_cast<void*>(PageAlloc(sizeof(Block))));
  if (!block) return nullptr;
  block->next = next;
  for (size_t i = 0; i + 1 < Block::kNodes; ++i) block->nodes[i].next = &block->nodes[i + 1];
  block->nodes[Block::kNodes - 1].next = nullptr;
  return block;
}

void PointQueue::FreeBlocks(Block* first) {
  while (first) {
    Block* next = first->next;
    PageFree(first);
    first = next;
  }
}
