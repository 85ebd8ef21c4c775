#pragma once
// Localised text: the wide texts that the player reads, found by a pair of name hashes
// (text table, key). Hashed text tables are filled by "HTXT" chunks and kept in the
// resource store "Hashed-Localised Text" under the resource group that was current when
// they were loaded; releasing the group frees them. With one table name loaded under
// several groups, the earliest loaded table answers until its group is released.
//
// Kovan_Localisation_Init also sets the current language and prepares the indexed text
// tables (engine/core/locale/Kovan_TextTable.h). Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/core/containers/Kovan_IndexTreeMap.h"
#include "engine/core/locale/Kovan_TextList.h"

// The table that unnamed hashed text chunks fill, and where subtitles find their texts.
inline constexpr uint32_t kKovanDefaultTextTableHash = 0x25C2AF8Au;
inline constexpr const char16_t* kKovanCurrentLanguageVarName = u"Kovan.CurrentLanguage";

// Names one localised text.
struct Kovan_LocalisedTextId {
  uint32_t m_uTableHash = 0;
  uint32_t m_uKeyHash = 0;
};

class Kovan_HashedTextTable {
 public:
  explicit Kovan_HashedTextTable(uint32_t tableHash);
  ~Kovan_HashedTextTable();
  Kovan_HashedTextTable(const Kovan_HashedTextTable&) = delete;
  Kovan_HashedTextTable& operator=(const Kovan_HashedTextTable&) = delete;

  // False when the slots cannot be allocated.
  bool Init(uint32_t capacity, size_t storageBytes);

  // A new key takes the next index, while fewer keys than the capacity are held; a key
  // already present keeps its first text. False when the text was not taken.
  bool AddText(uint32_t keyHash, const char16_t* text);
  const char16_t* GetText(uint32_t keyHash) const;
  bool HasText(uint32_t keyHash) const { return GetText(keyHash) != nullptr; }
  // Null past the capacity.
  const char16_t* GetTextByIndex(int32_t index) const { return m_xTexts.GetText(index); }
  int32_t GetCapacity() const { return m_xTexts.GetCount(); }
  Kovan_TextStorage& Storage() { return m_xTexts.Storage(); }
  uint32_t GetTableHash() const { return m_uTableHash; }

 private:
  uint32_t m_uTableHash;
  Kovan_TextList m_xTexts;
  Kovan_IndexTreeMap m_xKeys;
};

// Shuts an earlier state down first; then sets the language, creates the eleven empty
// indexed table slots and registers "Kovan.CurrentLanguage".
void Kovan_Localisation_Init(int32_t language);
// Frees the language text list and every indexed table; only when initialised.
void Kovan_Localisation_Shutdown();
bool Kovan_Localisation_IsInitialised();
// The engine reset: frees the indexed tables tagged 0.
void Kovan_Localisation_ResetTables();
// The engine shutdown: every hashed table of every group.
void Kovan_Localisation_ReleaseStore();

// Null for key 0, an unknown table or an absent key.
const char16_t* Kovan_Localisation_GetText(uint32_t tableHash, uint32_t keyHash);
const char16_t* Kovan_Localisation_GetText(const Kovan_LocalisedTextId& id);
bool Kovan_Localisation_HasText(uint32_t tableHash, uint32_t keyHash);
const char16_t* Kovan_Localisation_GetTextByIndex(uint32_t tableHash, int32_t index);
// The table's capacity, 0 when absent.
int32_t Kovan_Localisation_GetTextCount(uint32_t tableHash);
Kovan_HashedTextTable* Kovan_Localisation_FindTable(uint32_t tableHash);
// The number of table hashes loaded (by any group).
int32_t Kovan_Localisation_GetTableCount();
// Texts taken into hashed tables since the program started: what loads really read, as
// opposed to the counts their headers claim.
int32_t Kovan_Localisation_CountTextsTaken();
// A new table registered under the current resource group; null for capacity 0, no
// current group, a table of that hash already in the group, or no memory.
Kovan_HashedTextTable* Kovan_Localisation_CreateTable(uint32_t tableHash, uint32_t capacity,
                                                      size_t storageBytes);
