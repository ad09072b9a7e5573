#pragma once
// First-in first-out queue of page points, one linked node per queued
// point. Released nodes go to a free list and are reused, so a long fill
// allocates only as many nodes as its widest frontier.
#include <cstddef>
#include <cstdint>

class PointQueue {
 public:
  struct Node {
    Node* next;
    int32_t x, y;
  };

  PointQueue() = default;
  // A queue holding (x, y); it stays empty, with Failed() set, when not even
  // the first nodes can be allocated.
  PointQueue(int32_t x, int32_t y) { Push(x, y); }
  ~PointQueue() { FreeBlocks(blocks_); }
  PointQueue(const PointQueue&) = delete;
  PointQueue& operator=(const PointQueue&) = delete;

  // False, and Failed() set, when no node can be allocated.
  bool Push(int32_t x, int32_t y) {
    Node* node = free_;
    if (!node) {
      Block* block = NewBlock(blocks_);
      if (!block) {
        failed_ = true;
        return false;
      }
      blocks_ = block;
      node = block->nodes;
    }
    free_ = node->next;
    node->next = nullptr;
    node->x = x;
    node->y = y;
    if (tail_) {
      tail_->next = node;
    } else {
      head_ = node;
    }
    tail_ = node;
    return true;
  }
  // Only on a non-empty queue.
  int32_t FrontX() const { return head_->x; }
  int32_t FrontY() const { return head_->y; }
  void Pop() {
    Node* node = head_;
    if (!node) return;
    head_ = node->next;
    if (!head_) tail_ = nullptr;
    node->next = free_;
    free_ = node;
  }
  bool Empty() const { return head_ == nullptr; }
  bool Failed() const { return failed_; }
  // Releases every node, queued or free; the queue is empty afterwards.
  void Clear() {
    FreeBlocks(blocks_);
    blocks_ = nullptr;
    head_ = tail_ = free_ = nullptr;
  }

 private:
  // Nodes come in blocks so that a fill of half a million points does not
  // call the allocator half a million times.
  struct Block {
    static constexpr size_t kNodes = 2048;
    Block* next;
    Node nodes[kNodes];
  };
  // The helpers never see the queue itself, so that its pointers can live in
  // registers across the calls an animation makes between points.
  static Block* NewBlock(Block* next);  // nodes chained into a free list
  static void FreeBlocks(Block* first);

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  Node* free_ = nullptr;
  Block* blocks_ = nullptr;
  bool failed_ = false;
};
