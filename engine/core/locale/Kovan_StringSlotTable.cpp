/*
 * Keeps texts in a growing array where a text's index stays the same while others come and go. An
 * empty string marks a free slot, so the used count has to change whenever a slot turns from empty
 * to filled or back. Both writers put out the used count, the highest used index and then index
 * and text pairs, leaving out free slots; Read uses the highest index to size the array.
 */
#include "engine/core/locale/Kovan_StringSlotTable.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

// Words of a padded text: the characters and a terminator, rounded up to whole words.
size_t PaddedWords(const Kovan_String& text) { return (static_cast<size_t>(text.Length()) + 4) / 4; }

// Stores the lowest byte first whatever the machine's byte order and moves the cursor on by 4.
void WriteWord(uint8_t** cursor, uint32_t word) {
  for (int32_t shift = 0; shift < 32; shift += 8) *(*cursor)++ = static_cast<uint8_t>(word >> shift);
}

void WritePaddedText(uint8_t** cursor, const Kovan_String& text) {
  const size_t bytes = 4 * PaddedWords(text);
  // Clearing first supplies the terminator and padding: "abc" fills one word, while "abcd" needs a
  // second for its terminator.
  std::memset(*cursor, 0, bytes);
  std::memcpy(*cursor, text.Text(), static_cast<size_t>(text.Length()));
  *cursor += bytes;
}

}  // namespace

// At least one slot is requested because Add grows by doubling, which would never get beyond 0.
Kovan_StringSlotTable::Kovan_StringSlotTable(int32_t capacity) { Resize(capacity > 0 ? capacity : 1, 0); }

Kovan_StringSlotTable::~Kovan_StringSlotTable() { delete[] m_pxSlots; }

// The first keep slots are moved over, so keep must not exceed the old or the new capacity. On
// failure the old array stays in place.
bool Kovan_StringSlotTable::Resize(int32_t capacity, int32_t keep) {
  Kovan_String* slots = new (std::nothrow) Kovan_String[static_cast<size_t>(capacity)];
  if (slots == nullptr) return false;
  for (int32_t i = 0; i < keep; ++i) slots[i] = std::move(m_pxSlots[i]);
  delete[] m_pxSlots;
  m_pxSlots = slots;
  m_iCapacity = capacity;
  return true;
}

int32_t Kovan_StringSlotTable::Add(const char* text) {
  if (text == nullptr || text[0] == 0) return -1;
  if (m_iUsed >= m_iCapacity) {
    // Full: every slot is in use, so they all move to the grown array.
    if (m_iCapacity >= kMaxSlots || !Resize(m_iCapacity * 2, m_iCapacity)) return -1;
  }
  // The lowest free slot wins, so an index given up by Remove can be handed out again for a
  // different text.
  for (int32_t i = 0; i < m_iCapacity; ++i) {
    if (!IsEmptySlot(m_pxSlots[i])) continue;
    m_pxSlots[i].Assign(text);
    // A slot still empty after the assignment did not take the text, so it is not counted.
    if (IsEmptySlot(m_pxSlots[i])) return -1;
    ++m_iUsed;
    return i;
  }
  return -1;
}

bool Kovan_StringSlotTable::Remove(int32_t index) {
  if (index < 0 || index >= m_iCapacity) return false;
  if (!IsEmptySlot(m_pxSlots[index])) --m_iUsed;
  m_pxSlots[index].Clear();
  return true;
}

const char* Kovan_StringSlotTable::Get(int32_t index) const {
  return index >= 0 && index < m_iCapacity ? m_pxSlots[index].Text() : nullptr;
}

int32_t Kovan_StringSlotTable::HighestUsedIndex() const {
  for (int32_t i = m_iCapacity - 1; i >= 0; --i) {
    if (!IsEmptySlot(m_pxSlots[i])) return i;
  }
  return -1;
}

void Kovan_StringSlotTable::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(m_iUsed).WriteInt32(HighestUsedIndex());
  for (int32_t i = 0; i < m_iCapacity; ++i) {
    if (!IsEmptySlot(m_pxSlots[i])) stream.WriteInt32(i).WriteString(m_pxSlots[i]);
  }
}

// The buffer must have room for GetWriteSize bytes; the cursor ends just past the last one
// written.
void Kovan_StringSlotTable::WriteToMemory(uint8_t** cursor) const {
  WriteWord(cursor, static_cast<uint32_t>(m_iUsed));
  WriteWord(cursor, static_cast<uint32_t>(HighestUsedIndex()));
  for (int32_t i = 0; i < m_iCapacity; ++i) {
    if (IsEmptySlot(m_pxSlots[i])) continue;
    WriteWord(cursor, static_cast<uint32_t>(i));
    WritePaddedText(cursor, m_pxSlots[i]);
  }
}

size_t Kovan_StringSlotTable::GetWriteSize() const {
  // Starts with the two header words; a table holding only "abcd" needs 8 + 4 + 8 = 20 bytes.
  size_t size = 8;
  for (int32_t i = 0; i < m_iCapacity; ++i) {
    if (!IsEmptySlot(m_pxSlots[i])) size += 4 + 4 * PaddedWords(m_pxSlots[i]);
  }
  return size;
}

bool Kovan_StringSlotTable::Read(Kovan_Stream& stream) {
  int32_t used = 0;
  int32_t last = -1;
  stream.ReadInt32(used).ReadInt32(last);
  // Slots 0 to last can hold at most last + 1 texts, so a last of 4 rejects a used count of 6; an
  // empty table has 0 and -1.
  if (stream.IsInError() || used < 0 || last < -1 || last >= kMaxSlots || used > last + 1) return false;
  if (last >= m_iCapacity) {
    // Pointer and counts are reset before Resize, so a failed allocation leaves an empty table.
    delete[] m_pxSlots;
    m_pxSlots = nullptr;
    m_iCapacity = 0;
    m_iUsed = 0;
    if (!Resize(last + 1, 0)) return false;
  }
  for (int32_t n = 0; n < used; ++n) {
    int32_t index = -1;
    Kovan_String text;
    stream.ReadInt32(index).ReadString(text);
    if (stream.IsInError() || index < 0 || index > last) return false;
    // An empty text leaves the slot empty: Add never fills one with it, and a slot that
    // held one would be written without being counted.
    if (text.IsEmpty()) continue;
    // An index that is already filled has its text replaced without being counted twice.
    if (IsEmptySlot(m_pxSlots[index])) ++m_iUsed;
    m_pxSlots[index].Assign(text.Text());
  }
  return true;
}

void Kovan_StringSlotTable::NormalisePaths() {
  for (int32_t i = 0; i < m_iCapacity; ++i) {
    if (IsEmptySlot(m_pxSlots[i])) continue;
    Kovan_String normal;
    normal.Init(m_pxSlots[i].Text());
    normal.NormaliseSeparators();
    const char* text = normal.TextOrEmpty();
    // Only a text whose normalised copy begins with a dot and a backslash is replaced, minus those
    // two characters; the others keep their stored spelling.
    if (text[0] == '.' && text[1] == '\\') m_pxSlots[i].Assign(text + 2);
  }
}
