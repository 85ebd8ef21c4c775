/*
 * Holds the two bounded text queues as function-local statics, each built on first use, and packs
 * float colours into one opaque word.
 */
#include "engine/world/types/Kovan_LevelTextQueue.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t Channel(float value) {
  // Written as a negation so that NaN also gives 0.
  if (!(value > 0.0f)) return 0;
  return static_cast<uint32_t>(std::lround(std::min(value, 255.0f)));
}

}  // namespace

bool Kovan_LevelTextQueue::Add(float x, float y, int32_t line, uint32_t colour, const char* text) {
  if (m_axEntries.size() >= m_uCapacity) return false;
  // The entry copies the text, so the caller's buffer may change afterwards.
  m_axEntries.push_back({x, y, line, colour, text != nullptr ? text : ""});
  return true;
}

Kovan_LevelTextQueue& Kovan_InfoLabel_Queue() {
  static Kovan_LevelTextQueue queue(kKovanInfoLabelQueueSize);
  return queue;
}

Kovan_LevelTextQueue& Kovan_DebugMessage_Queue() {
  static Kovan_LevelTextQueue queue(kKovanDebugMessageQueueSize);
  return queue;
}

void Kovan_InfoLabel_ResetQueue() { Kovan_InfoLabel_Queue().Clear(); }

void Kovan_DebugMessage_ResetQueue() { Kovan_DebugMessage_Queue().Clear(); }

uint32_t Kovan_LevelText_Colour(float red, float green, float blue) {
  // For example (300, 127.6, 0) gives 0xFFFF8000.
  return 0xFF000000u | Channel(red) << 16 | Channel(green) << 8 | Channel(blue);
}
