#pragma once
// Kovan_SortedList: a doubly linked list of item pointers kept in order by a comparison
// given at each insertion. The list does not own its items, only its nodes.

#include "engine/core/Kovan_Memory.h"

#include <cstdint>

template <typename Item>
class Kovan_SortedList {
 public:
  struct Node {
    Item* m_pxItem;
    Node* m_pxPrevious;
    Node* m_pxNext;
  };

  Kovan_SortedList() = default;
  ~Kovan_SortedList() { Clear(); }
  Kovan_SortedList(const Kovan_SortedList&) = delete;
  Kovan_SortedList& operator=(const Kovan_SortedList&) = delete;

  // Places the item before the first item it does not exceed (compare(new, existing)
  // <= 0), or at the end. Items that compare equal therefore keep the newest first.
  // `compare(a, b)` returns a negative, zero or positive int, like strcmp. False when
  // the node cannot be allocated (the list is unchanged).
  template <typename Compare>
  bool Insert(Item* item, Compare&& compare) {
    Node* next = m_pxHead;
    while (next != nullptr && compare(item, next->m_pxItem) > 0) next = next->m_pxNext;
    Node* node = static_cast<Node*>(Kovan_AlignedAlloc16(sizeof(Node)));
    if (node == nullptr) return false;
    Node* previous = next != nullptr ? next->m_pxPrevious : m_pxTail;
    *node = Node{item, previous, next};
    (previous != nullptr ? previous->m_pxNext : m_pxHead) = node;
    (next != nullptr ? next->m_pxPrevious : m_pxTail) = node;
    ++m_iCount;
    return true;
  }

  // Frees every node; the items are left alone.
  void Clear() {
    while (m_pxHead != nullptr) {
      Node* next = m_pxHead->m_pxNext;
      Kovan_AlignedFree16(m_pxHead);
      m_pxHead = next;
    }
    m_pxTail = nullptr;
    m_iCount = 0;
  }

  Node* Head() const { return m_pxHead; }
  Node* Tail() const { return m_pxTail; }
  int32_t Count() const { return m_iCount; }

 private:
  Node* m_pxHead = nullptr;
  Node* m_pxTail = nullptr;
  int32_t m_iCount = 0;
};
