#pragma once
// The texts the level's entities put on the screen this frame: the info labels' queue
// (at most 128 entries) and the debug messages' (at most 32). The entity pass fills them;
// the game draws each entry once at (x, y + line x the font's line height) and empties
// them, and empties them when its state changes. Further entries of a full queue are
// dropped. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kKovanInfoLabelQueueSize = 128;
inline constexpr size_t kKovanDebugMessageQueueSize = 32;

struct Kovan_LevelTextEntry {
  float m_fX = 0.0f;
  float m_fY = 0.0f;
  int32_t m_iLine = 0;
  uint32_t m_uColour = 0;
  std::string m_sText;
};

class Kovan_LevelTextQueue {
 public:
  explicit Kovan_LevelTextQueue(size_t capacity) : m_uCapacity(capacity) {}
  // False when the queue is full (the entry is dropped).
  bool Add(float x, float y, int32_t line, uint32_t colour, const char* text);
  void Clear() { m_axEntries.clear(); }
  const std::vector<Kovan_LevelTextEntry>& GetEntries() const { return m_axEntries; }

 private:
  size_t m_uCapacity;
  std::vector<Kovan_LevelTextEntry> m_axEntries;
};

Kovan_LevelTextQueue& Kovan_InfoLabel_Queue();
Kovan_LevelTextQueue& Kovan_DebugMessage_Queue();
void Kovan_InfoLabel_ResetQueue();
void Kovan_DebugMessage_ResetQueue();

// 0xFF000000 | r << 16 | g << 8 | b, each channel (0 to 255) rounded and held to a byte.
uint32_t Kovan_LevelText_Colour(float red, float green, float blue);
