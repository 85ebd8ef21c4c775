#pragma once
// Kovan_StringSlotTable: a growable array of text slots addressed by a stable index.
// Adding a text takes the first empty slot, so the indices handed out stay valid while
// other slots are emptied and refilled. Cutscene data keeps its names and file paths in
// such tables, stores the indices in its events, and saves the tables with itself.

#include <cstddef>
#include <cstdint>

#include "engine/core/text/Kovan_String.h"

class Kovan_Stream;

class Kovan_StringSlotTable {
 public:
  // The largest slot count a table read from a file may ask for.
  static constexpr int32_t kMaxSlots = 65536;

  explicit Kovan_StringSlotTable(int32_t capacity = 1);
  ~Kovan_StringSlotTable();
  Kovan_StringSlotTable(const Kovan_StringSlotTable&) = delete;
  Kovan_StringSlotTable& operator=(const Kovan_StringSlotTable&) = delete;

  // The slot index of a copy of the text, or -1 for an empty text or no memory. A full
  // table doubles its capacity first.
  int32_t Add(const char* text);
  // Empties a slot; false for an index outside the table.
  bool Remove(int32_t index);
  // The slot's text, null for an empty slot or an index outside the table.
  const char* Get(int32_t index) const;

  // Used count, highest used index (-1 when none), then (index, padded text) per used
  // slot in index order.
  void Write(Kovan_Stream& stream) const;
  // The same layout into memory at *cursor (4-byte words), moving the cursor past it;
  // GetWriteSize bytes must be free there.
  void WriteToMemory(uint8_t** cursor) const;
  size_t GetWriteSize() const;
  // Reads that layout. False (the table stays usable) when the counts are negative, the
  // table would exceed kMaxSlots, or an index lies above the record's highest index.
  bool Read(Kovan_Stream& stream);

  // Paths: each run of separators becomes one '\', a leading one is dropped, and a
  // leading ".\" (any letter case) is removed.
  void NormalisePaths();

  int32_t GetUsed() const { return m_iUsed; }
  int32_t GetCapacity() const { return m_iCapacity; }

 private:
  bool Resize(int32_t capacity, int32_t keep);
  int32_t HighestUsedIndex() const;
  static bool IsEmptySlot(const Kovan_String& slot) { return slot.Capacity() == 0; }

  Kovan_String* m_pxSlots = nullptr;
  int32_t m_iUsed = 0;
  int32_t m_iCapacity = 0;
};
