#pragma once
// Indexed text tables: up to eleven tables of texts found by table hash and index,
// filled by "PTXT" chunks. The tables live in an open-addressed array of eleven slots
// (probing from hash mod 11 upwards, wrapping), which exists between
// Kovan_TextTable_CreateSlots and Kovan_TextTable_FreeSlots. Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/core/locale/Kovan_TextList.h"

inline constexpr int32_t kKovanTextTableSlots = 11;

class Kovan_TextTable {
 public:
  Kovan_TextTable(uint32_t tableHash, uint32_t groupTag) : m_uTableHash(tableHash), m_uGroupTag(groupTag) {}

  bool SetText(int32_t index, const char16_t* text) { return m_xTexts.SetText(index, text); }
  const char16_t* GetText(int32_t index) const { return m_xTexts.GetText(index); }
  int32_t GetCount() const { return m_xTexts.GetCount(); }
  uint32_t GetTableHash() const { return m_uTableHash; }
  uint32_t GetGroupTag() const { return m_uGroupTag; }
  Kovan_TextList& Texts() { return m_xTexts; }

 private:
  uint32_t m_uTableHash;
  uint32_t m_uGroupTag;
  Kovan_TextList m_xTexts;
};

// The slot array: created empty (any previous one is freed first), and freed with every
// table in it.
bool Kovan_TextTable_CreateSlots();
void Kovan_TextTable_FreeSlots();

// The table of the hash, else a new one (count slots, a storage block of storageBytes)
// in the first free slot met; null when every slot holds another table, there is no
// slot array, or memory runs out.
Kovan_TextTable* Kovan_TextTable_FindOrCreate(uint32_t tableHash, uint32_t count, size_t storageBytes);
Kovan_TextTable* Kovan_TextTable_Find(uint32_t tableHash);
// The slot holding the hash or, with takeEmpty, the first empty slot met; null otherwise.
Kovan_TextTable** Kovan_TextTable_FindSlot(uint32_t tableHash, bool takeEmpty);
// The text, the empty text "" when no table has the hash, null outside the table.
const char16_t* Kovan_TextTable_GetText(int32_t index, uint32_t tableHash);
// Frees every table whose group tag equals `tag`.
void Kovan_TextTable_ReleaseGroup(uint32_t tag);
void Kovan_TextTable_SetGroupTag(uint32_t tag);
uint32_t Kovan_TextTable_GetGroupTag();
