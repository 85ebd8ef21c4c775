#pragma once
// Kovan_IdIndex: an open-addressed table from an id (32-bit by default; an address as a
// 64-bit key serves lists that find their entries by object) to one pointer, for lookups
// that must not walk a chain. Linear probing on a Fibonacci hash of a 32-bit id
// (sequential ids spread over the whole table), kept at most half full, and deletion by
// shifting the following entries back, so no tombstones build up. Growing allocates;
// nothing else does.

#include <cstdint>
#include <cstring>

#include "engine/core/Kovan_Memory.h"

template <typename Value, typename Key = uint32_t>
class Kovan_IdIndex {
 public:
  Kovan_IdIndex() = default;
  ~Kovan_IdIndex() { Release(); }
  Kovan_IdIndex(const Kovan_IdIndex&) = delete;
  Kovan_IdIndex& operator=(const Kovan_IdIndex&) = delete;

  // The value kept for the id; null when there is none.
  Value* Find(Key id) const {
    const Slot* slot = Locate(id);
    return slot != nullptr ? slot->m_pxValue : nullptr;
  }

  // Sets the id's value (a non-null pointer), adding the id when it is new. False only
  // when the table had to grow and could not.
  bool Set(Key id, Value* value) {
    if (Slot* slot = Locate(id)) {
      slot->m_pxValue = value;
      return true;
    }
    if ((m_uUsed + 1) * 2 > m_uCapacity && !Grow()) return false;
    uint32_t slot = Home(id);
    while (m_pxSlots[slot].m_pxValue != nullptr) slot = (slot + 1) & Mask();
    m_pxSlots[slot] = Slot{id, value};
    ++m_uUsed;
    return true;
  }

  // Forgets the id; nothing when it is not there.
  void Erase(Key id) {
    Slot* found = Locate(id);
    if (found == nullptr) return;
    uint32_t hole = static_cast<uint32_t>(found - m_pxSlots);
    // Each later entry of the run moves into the hole unless its home lies between the
    // hole and itself (then it would become unreachable from its home).
    for (uint32_t next = (hole + 1) & Mask(); m_pxSlots[next].m_pxValue != nullptr; next = (next + 1) & Mask()) {
      const uint32_t home = Home(m_pxSlots[next].m_uId);
      if (((next - home) & Mask()) < ((next - hole) & Mask())) continue;
      m_pxSlots[hole] = m_pxSlots[next];
      hole = next;
    }
    m_pxSlots[hole] = Slot{};
    --m_uUsed;
  }

  void Clear() { Release(); }
  uint32_t Count() const { return m_uUsed; }

 private:
  struct Slot {
    Key m_uId = 0;
    Value* m_pxValue = nullptr;
  };

  static constexpr uint32_t kFirstCapacityBits = 6;

  uint32_t Mask() const { return m_uCapacity - 1; }

  Slot* Locate(Key id) const {
    if (m_uUsed == 0) return nullptr;
    for (uint32_t slot = Home(id);; slot = (slot + 1) & Mask()) {
      if (m_pxSlots[slot].m_pxValue == nullptr) return nullptr;
      if (m_pxSlots[slot].m_uId == id) return &m_pxSlots[slot];
    }
  }
  // Wide keys are addresses of 16-byte aligned objects: their home keeps the address
  // order, so objects made one after another share cache lines of the table instead of
  // each costing a miss in a table larger than the cache; the probing copes with the
  // rare addresses a table's size apart.
  uint32_t Home(Key id) const {
    if constexpr (sizeof(Key) > sizeof(uint32_t)) {
      return static_cast<uint32_t>(static_cast<uint64_t>(id) >> 4) & Mask();
    } else {
      return (static_cast<uint32_t>(id) * 0x9E3779B1u) >> (32 - m_uBits);
    }
  }

  bool Grow() {
    const uint32_t bits = m_uCapacity == 0 ? kFirstCapacityBits : m_uBits + 1;
    if (bits > 31) return false;
    Slot* slots = static_cast<Slot*>(Kovan_AlignedAlloc16(sizeof(Slot) << bits));
    if (slots == nullptr) return false;
    std::memset(static_cast<void*>(slots), 0, sizeof(Slot) << bits);
    Slot* old = m_pxSlots;
    const uint32_t oldCapacity = m_uCapacity;
    m_pxSlots = slots;
    m_uBits = bits;
    m_uCapacity = 1u << bits;
    m_uUsed = 0;
    for (uint32_t i = 0; i < oldCapacity; ++i) {
      if (old[i].m_pxValue != nullptr) Set(old[i].m_uId, old[i].m_pxValue);
    }
    Kovan_AlignedFree16(old);
    return true;
  }

  void Release() {
    Kovan_AlignedFree16(m_pxSlots);
    m_pxSlots = nullptr;
    m_uCapacity = 0;
    m_uBits = 0;
    m_uUsed = 0;
  }

  Slot* m_pxSlots = nullptr;
  uint32_t m_uCapacity = 0;
  uint32_t m_uBits = 0;
  uint32_t m_uUsed = 0;
};
