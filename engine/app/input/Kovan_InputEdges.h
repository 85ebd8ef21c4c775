#pragma once
// The key edges (presses and releases) that arrived since the last key snapshot, in
// order. A snapshot takes them into the held and latch tables frame by frame so that no
// press is lost to the frame rate: a key pressed twice before one snapshot is seen down,
// up for one frame, then down again; a key shown down in the previous frame and pressed
// again after a release first shows up for a frame. What a snapshot cannot take waits for
// the next, in order, and while such a backlog drains each frame takes one new press, so
// two keys typed in order reach the menus in order. The queue is bounded: an edge that
// finds it full pushes the oldest out to be applied at once, and that is counted.

#include <array>
#include <cstdint>
#include <optional>

struct Kovan_Input_KeyEdge {
  int32_t m_iCode = 0;
  bool m_bDown = false;
};

// The key tables a snapshot writes (held, latches: indexed by code below `m_iHeldCount`)
// and reads (the previous frame's levels).
struct Kovan_Input_KeyTables {
  uint8_t* m_puHeld = nullptr;
  uint8_t* m_puLatches = nullptr;
  const uint8_t* m_puPrevious = nullptr;
  int32_t m_iHeldCount = 0;
};

class Kovan_Input_EdgeQueue {
 public:
  static constexpr int32_t kCapacity = 64;

  // Queues the edge; when the queue was full, its oldest edge comes back to be applied at
  // once (and the overflow count grows).
  std::optional<Kovan_Input_KeyEdge> Push(Kovan_Input_KeyEdge edge);
  // Applies the edges this frame may take; the rest stay queued.
  void TakeFrame(const Kovan_Input_KeyTables& tables);
  // Whether the code is down after every queued edge, else as `heldNow` says.
  bool IsDownAfterQueue(int32_t code, bool heldNow) const;
  void Clear();
  int32_t GetCount() const { return m_iCount; }
  uint32_t GetOverflowCount() const { return m_uOverflow; }

 private:
  const Kovan_Input_KeyEdge& At(int32_t index) const { return m_axEdges[(m_iFirst + index) % kCapacity]; }
  void PopFront();

  std::array<Kovan_Input_KeyEdge, kCapacity> m_axEdges{};
  int32_t m_iFirst = 0;
  int32_t m_iCount = 0;
  uint32_t m_uOverflow = 0;
  bool m_bBacklog = false;
};

// Applies one edge to the tables directly (a press holds and latches, a release lets go).
void Kovan_Input_ApplyEdge(const Kovan_Input_KeyTables& tables, Kovan_Input_KeyEdge edge);
