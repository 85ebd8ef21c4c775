/*
 * Feeds queued key presses and releases into the held and latch tables, deciding how many a frame
 * may apply. Push appends to a ring buffer and TakeFrame drains it from the front until a press
 * has to wait. The backlog flag left behind makes the next frame stricter.
 */
#include "engine/app/input/Kovan_InputEdges.h"

#include <algorithm>

void Kovan_Input_ApplyEdge(const Kovan_Input_KeyTables& tables, Kovan_Input_KeyEdge edge) {
  if (edge.m_iCode < 0 || edge.m_iCode >= tables.m_iHeldCount) return;
  tables.m_puHeld[edge.m_iCode] = edge.m_bDown ? 1 : 0;
  // A release leaves the latch set, so a tap within one frame still leaves a mark.
  if (edge.m_bDown) tables.m_puLatches[edge.m_iCode] = 1;
}

std::optional<Kovan_Input_KeyEdge> Kovan_Input_EdgeQueue::Push(Kovan_Input_KeyEdge edge) {
  std::optional<Kovan_Input_KeyEdge> pushedOut;
  if (m_iCount == kCapacity) {
    pushedOut = At(0);
    PopFront();
    ++m_uOverflow;
  }
  // With first 60 and count 10 the edge lands in slot 6.
  m_axEdges[(m_iFirst + m_iCount) % kCapacity] = edge;
  ++m_iCount;
  return pushedOut;
}

void Kovan_Input_EdgeQueue::TakeFrame(const Kovan_Input_KeyTables& tables) {
  std::array<int32_t, kCapacity> pressed{};
  int32_t presses = 0;
  while (m_iCount > 0) {
    const Kovan_Input_KeyEdge edge = At(0);
    const bool inRange = edge.m_iCode >= 0 && edge.m_iCode < tables.m_iHeldCount;
    // A press of a key already held (a repeat) changes nothing and never waits.
    if (inRange && edge.m_bDown && tables.m_puHeld[edge.m_iCode] == 0) {
      const bool again = std::find(pressed.begin(), pressed.begin() + presses, edge.m_iCode) != pressed.begin() + presses;
      const bool shownDownLastFrame = tables.m_puPrevious[edge.m_iCode] != 0;
      // Stopping, rather than skipping this edge, keeps later releases behind their presses.
      if (again || shownDownLastFrame || (m_bBacklog && presses > 0)) break;
      pressed[presses++] = edge.m_iCode;
    }
    Kovan_Input_ApplyEdge(tables, edge);
    PopFront();
  }
  m_bBacklog = m_iCount > 0;
}

bool Kovan_Input_EdgeQueue::IsDownAfterQueue(int32_t code, bool heldNow) const {
  // Newest first, because the last queued edge decides the final level.
  for (int32_t i = m_iCount - 1; i >= 0; --i)
    if (At(i).m_iCode == code) return At(i).m_bDown;
  return heldNow;
}

void Kovan_Input_EdgeQueue::Clear() {
  m_iFirst = m_iCount = 0;
  m_bBacklog = false;
}

void Kovan_Input_EdgeQueue::PopFront() {
  m_iFirst = (m_iFirst + 1) % kCapacity;
  --m_iCount;
}
