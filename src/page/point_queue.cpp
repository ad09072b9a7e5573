#include "page/point_queue.h"

#include "page/page_platform.h"

// Nodes come in blocks so that a fill of half a million points does not
// call the allocator half a million times.
struct PointQueue::Block {
  static constexpr size_t kNodes = 2048;
  Block* next;
  Node nodes[kNodes];
};

PointQueue::PointQueue(int32_t x, int32_t y) { Push(x, y); }

PointQueue::~PointQueue() { Clear(); }

PointQueue::Node* PointQueue::Grow() {
  Block* block = static_cast<Block*>(static_cast<void*>(PageAlloc(sizeof(Block))));
  if (!block) {
    failed_ = true;
    return nullptr;
  }
  block->next = blocks_;
  blocks_ = block;
  for (size_t i = 0; i + 1 < Block::kNodes; ++i) block->nodes[i].next = &block->nodes[i + 1];
  block->nodes[Block::kNodes - 1].next = nullptr;
  free_ = block->nodes;
  return free_;
}

void PointQueue::Clear() {
  while (blocks_) {
    Block* next = blocks_->next;
    PageFree(blocks_);
    blocks_ = next;
  }
  head_ = tail_ = free_ = nullptr;
}
