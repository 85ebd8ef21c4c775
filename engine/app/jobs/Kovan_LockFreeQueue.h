#pragma once
// A fixed pool of equal-sized slots passed between threads without locks. Two
// Michael-Scott queues of small nodes hold the slots: `filled` (records waiting, oldest
// first) and `free` (slots ready to be written). Nodes are named by 16-bit indices, and
// every list word carries a 16-bit change tag that each successful compare-exchange
// advances, so a word that was changed and changed back is still told apart.
//
// A node taken from a list carries the slot of the list's second node (the queue's
// dequeue moves data forward), so slots wander between nodes; whoever takes a node owns
// it and its slot until it puts the node back. Nothing is allocated after construction.

#include <atomic>
#include <cstdint>

// Nodes are addressed by 16-bit index + 1, and two of them are the lists' dummies.
inline constexpr int32_t kKovanLockFreeQueueMaxSlots = 0xFFFF - 2;
inline constexpr int32_t kKovanLockFreeQueueNameLength = 32;

class Kovan_LockFreeQueue {
 public:
  struct Node {
    // Bits 16-31: index + 1 of the next node (0 = none); bits 0-15: change tag.
    std::atomic<uint32_t> m_uNext;
    std::atomic<uint8_t*> m_puData;
  };

  struct List {
    std::atomic<uint32_t> m_uHead;  // same form as Node::m_uNext
    std::atomic<uint32_t> m_uTail;
    std::atomic<int32_t> m_iCount;
  };

  // A slot count outside 1..kKovanLockFreeQueueMaxSlots, a slot size below 1 or a
  // failed allocation leaves a queue with no slots: IsValid is false and Push fails.
  Kovan_LockFreeQueue(int32_t slotCount, int32_t slotSize);
  ~Kovan_LockFreeQueue();
  Kovan_LockFreeQueue(const Kovan_LockFreeQueue&) = delete;
  Kovan_LockFreeQueue& operator=(const Kovan_LockFreeQueue&) = delete;

  bool IsValid() const { return m_pxNodes != nullptr; }
  void SetName(const char* name);
  const char* GetName() const { return m_acName; }

  // The list operations under Push and Pop, for callers that process a slot in place.
  Node* TakeNode(List& list);
  void PutNode(List& list, Node* node);
  // Takes the oldest filled node; false when none is filled.
  bool PopFilled(Node** outNode);
  // Gives a node taken from `filled` back to `free`; always true.
  bool ReleaseSlot(Node* node);

  // Copies the slot size's bytes of `record` into a free slot and queues it; false
  // when no slot is free (nothing changes then).
  bool Push(const void* record);
  // Copies the oldest record out and frees its slot; false when none is queued.
  bool Pop(void* destination);
  // Frees every queued record without reading it.
  void MoveAllToFree();

  int32_t GetFilledCount() const { return m_xFilled.m_iCount.load(); }
  int32_t GetFreeCount() const { return m_xFree.m_iCount.load(); }
  bool IsAllFree() const { return GetFreeCount() == m_iSlotCount; }
  // Nodes taken and not yet put back.
  int32_t GetTakenCount() const { return m_iTakenCount.load(); }
  int32_t GetSlotCount() const { return m_iSlotCount; }
  int32_t GetSlotSize() const { return m_iSlotSize; }

  // Frees nodes and slots; the queue then has no slots. Returns 0.
  int Destroy();

  static uint8_t* SlotOf(const Node* node) { return node->m_puData.load(); }

 private:
  Node* NodeAt(uint32_t word) const { return &m_pxNodes[(word >> 16) - 1]; }
  uint32_t WordOf(const Node* node, uint32_t tag) const;

  int32_t m_iSlotCount = 0;
  int32_t m_iSlotSize = 0;
  Node* m_pxNodes = nullptr;
  uint8_t* m_puSlots = nullptr;
  List m_xFilled{};
  List m_xFree{};
  std::atomic<int32_t> m_iTakenCount{0};
  char m_acName[kKovanLockFreeQueueNameLength];
};
