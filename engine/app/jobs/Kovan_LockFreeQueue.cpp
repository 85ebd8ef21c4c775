#include "engine/app/jobs/Kovan_LockFreeQueue.h"

#include <cstring>
#include <new>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/text/Kovan_Format.h"

namespace {

constexpr uint32_t kNoNode = 0;
// Node 0 starts as the dummy of `filled`, node 1 as the dummy of `free`; node i + 2
// starts out holding slot i.
constexpr int32_t kDummyNodes = 2;

uint32_t IndexPart(uint32_t word) { return word >> 16; }
uint32_t TagPart(uint32_t word) { return word & 0xFFFFu; }
uint32_t MakeWord(uint32_t indexPart, uint32_t tag) { return (indexPart << 16) | (tag & 0xFFFFu); }
// The same index with the tag advanced: what a successful compare-exchange stores.
uint32_t Advance(uint32_t oldWord, uint32_t newIndexPart) {
  return MakeWord(newIndexPart, TagPart(oldWord) + 1);
}

}  // namespace

Kovan_LockFreeQueue::Kovan_LockFreeQueue(int32_t slotCount, int32_t slotSize) {
  SetName("UNKNOWN");
  if (slotCount < 1 || slotCount > kKovanLockFreeQueueMaxSlots || slotSize < 1) return;
  const size_t nodeCount = static_cast<size_t>(slotCount) + kDummyNodes;
  void* nodeMemory = Kovan_AlignedAlloc16(nodeCount * sizeof(Node));
  void* slotMemory = Kovan_AlignedAlloc16(static_cast<size_t>(slotCount) * static_cast<size_t>(slotSize));
  if (nodeMemory == nullptr || slotMemory == nullptr) {
    Kovan_AlignedFree16(nodeMemory);
    Kovan_AlignedFree16(slotMemory);
    return;
  }
  m_pxNodes = static_cast<Node*>(nodeMemory);
  m_puSlots = static_cast<uint8_t*>(slotMemory);
  m_iSlotCount = slotCount;
  m_iSlotSize = slotSize;
  for (size_t i = 0; i < nodeCount; ++i) {
    uint8_t* slot = i < kDummyNodes ? nullptr : m_puSlots + (i - kDummyNodes) * static_cast<size_t>(slotSize);
    new (&m_pxNodes[i]) Node{{kNoNode}, {slot}};
  }
  m_xFilled.m_uHead = m_xFilled.m_uTail = WordOf(&m_pxNodes[0], 0);
  m_xFree.m_uHead = m_xFree.m_uTail = WordOf(&m_pxNodes[1], 0);
  // Every slot node counts as taken until it is put on `free`.
  m_iTakenCount = slotCount;
  for (size_t i = kDummyNodes; i < nodeCount; ++i) PutNode(m_xFree, &m_pxNodes[i]);
}

Kovan_LockFreeQueue::~Kovan_LockFreeQueue() { Destroy(); }

void Kovan_LockFreeQueue::SetName(const char* name) {
  Kovan_String_Format(m_acName, "%s", kKovanLockFreeQueueNameLength, 1, name);
}

uint32_t Kovan_LockFreeQueue::WordOf(const Node* node, uint32_t tag) const {
  return MakeWord(static_cast<uint32_t>(node - m_pxNodes) + 1, tag);
}

Kovan_LockFreeQueue::Node* Kovan_LockFreeQueue::TakeNode(List& list) {
  if (m_pxNodes == nullptr) return nullptr;
  for (;;) {
    uint32_t head = list.m_uHead.load();
    uint32_t tail = list.m_uTail.load();
    Node* headNode = NodeAt(head);
    const uint32_t next = headNode->m_uNext.load();
    if (list.m_uHead.load() != head) continue;
    if (IndexPart(head) == IndexPart(tail)) {
      if (IndexPart(next) == kNoNode) return nullptr;
      // The tail lags behind a node that was linked but not yet made the tail.
      list.m_uTail.compare_exchange_strong(tail, Advance(tail, IndexPart(next)));
      continue;
    }
    if (IndexPart(next) == kNoNode) continue;
    uint8_t* data = NodeAt(next)->m_puData.load();
    if (!list.m_uHead.compare_exchange_strong(head, Advance(head, IndexPart(next)))) continue;
    // The old dummy leaves the list carrying the slot of the node that now leads it.
    // Its tag stays, so a stale link attempt on it still fails.
    headNode->m_uNext.store(MakeWord(kNoNode, TagPart(next)));
    headNode->m_puData.store(data);
    list.m_iCount.fetch_sub(1);
    m_iTakenCount.fetch_add(1);
    return headNode;
  }
}

void Kovan_LockFreeQueue::PutNode(List& list, Node* node) {
  node->m_uNext.store(MakeWord(kNoNode, TagPart(node->m_uNext.load())));
  m_iTakenCount.fetch_sub(1);
  list.m_iCount.fetch_add(1);
  const uint32_t nodeIndexPart = IndexPart(WordOf(node, 0));
  for (;;) {
    uint32_t tail = list.m_uTail.load();
    Node* tailNode = NodeAt(tail);
    uint32_t next = tailNode->m_uNext.load();
    if (list.m_uTail.load() != tail) continue;
    if (IndexPart(next) != kNoNode) {
      // Help a put that linked its node but has not yet moved the tail.
      list.m_uTail.compare_exchange_strong(tail, Advance(tail, IndexPart(next)));
      continue;
    }
    if (tailNode->m_uNext.compare_exchange_strong(next, Advance(next, nodeIndexPart))) {
      list.m_uTail.compare_exchange_strong(tail, Advance(tail, nodeIndexPart));
      return;
    }
  }
}

bool Kovan_LockFreeQueue::PopFilled(Node** outNode) {
  *outNode = TakeNode(m_xFilled);
  return *outNode != nullptr;
}

bool Kovan_LockFreeQueue::ReleaseSlot(Node* node) {
  PutNode(m_xFree, node);
  return true;
}

bool Kovan_LockFreeQueue::Push(const void* record) {
  Node* node = TakeNode(m_xFree);
  if (node == nullptr) return false;
  std::memcpy(SlotOf(node), record, static_cast<size_t>(m_iSlotSize));
  PutNode(m_xFilled, node);
  return true;
}

bool Kovan_LockFreeQueue::Pop(void* destination) {
  Node* node = nullptr;
  if (!PopFilled(&node)) return false;
  std::memcpy(destination, SlotOf(node), static_cast<size_t>(m_iSlotSize));
  ReleaseSlot(node);
  return true;
}

void Kovan_LockFreeQueue::MoveAllToFree() {
  Node* node = nullptr;
  while (PopFilled(&node)) ReleaseSlot(node);
}

int Kovan_LockFreeQueue::Destroy() {
  if (m_pxNodes != nullptr) {
    const int32_t nodeCount = m_iSlotCount + kDummyNodes;
    for (int32_t i = 0; i < nodeCount; ++i) m_pxNodes[i].~Node();
  }
  Kovan_AlignedFree16(m_pxNodes);
  Kovan_AlignedFree16(m_puSlots);
  m_pxNodes = nullptr;
  m_puSlots = nullptr;
  m_iSlotCount = 0;
  m_xFilled.m_iCount = 0;
  m_xFree.m_iCount = 0;
  m_iTakenCount = 0;
  return 0;
}
