#pragma once
// Kovan_TextList: a fixed number of text slots (null until set) and the storage block
// that holds their texts; the common part of the engine's localised text tables.

#include <cstdint>

#include "engine/core/locale/Kovan_TextStorage.h"

class Kovan_TextList {
 public:
  Kovan_TextList() = default;
  ~Kovan_TextList() { Free(); }
  Kovan_TextList(const Kovan_TextList&) = delete;
  Kovan_TextList& operator=(const Kovan_TextList&) = delete;

  // Replaces the slots with `count` empty ones; false when they cannot be allocated.
  bool Init(uint32_t count);
  // Frees the slots and the storage.
  void Free();

  // False outside 0..count-1 or when the slot has a text already.
  bool SetText(int32_t index, const char16_t* text);
  // Null outside 0..count-1 and for an empty slot.
  const char16_t* GetText(int32_t index) const;
  int32_t GetCount() const { return static_cast<int32_t>(m_uCount); }

  Kovan_TextStorage& Storage() { return m_xStorage; }

 private:
  const char16_t** m_ppTexts = nullptr;
  uint32_t m_uCount = 0;
  Kovan_TextStorage m_xStorage;
};
