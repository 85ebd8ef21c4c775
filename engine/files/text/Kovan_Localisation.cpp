/*
 * Keeps the hashed text tables and answers lookups by table hash and key hash. A chunk loader
 * creates a table here, which puts it in the resource store, and then fills it through AddText;
 * lookups find the table in the store and the text through its key index. Beside the store, a tree
 * counts live table objects per hash, kept up to date by the table's constructor and destructor.
 * Init and Shutdown govern the language and the indexed tables, and leave the hashed store alone.
 */
#include "engine/files/text/Kovan_Localisation.h"

#include <new>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/core/locale/Kovan_LanguageText.h"
#include "engine/core/locale/Kovan_TextTable.h"
#include "engine/files/Kovan_ResourceStore.h"

namespace {

constexpr int32_t kPermanentScope = 0;
constexpr int32_t kNoAccessCheck = 0;
constexpr uint32_t kResetGroupTag = 0;

// How many table objects exist per table hash. Declared before the store, which deletes
// its tables when it is destroyed at exit.
Kovan_TreeMap<int32_t> g_xTablesPerHash;
Kovan_ResourceList<Kovan_HashedTextTable> g_xHashedTexts("Hashed-Localised Text");
bool g_bInitialised = false;
int32_t g_iTextsTaken = 0;

}  // namespace

Kovan_HashedTextTable::Kovan_HashedTextTable(uint32_t tableHash) : m_uTableHash(tableHash) {
  // Two groups may load the same table hash, so objects are counted. With two loaded the count is
  // 2; deleting one leaves 1 and the hash stays listed, and deleting the second erases it.
  int32_t* count = g_xTablesPerHash.Find(tableHash);
  if (count == nullptr) count = g_xTablesPerHash.Insert(tableHash, 0);
  if (count != nullptr) ++*count;
}

Kovan_HashedTextTable::~Kovan_HashedTextTable() {
  int32_t* count = g_xTablesPerHash.Find(m_uTableHash);
  if (count != nullptr && --*count <= 0) g_xTablesPerHash.Erase(m_uTableHash);
}

bool Kovan_HashedTextTable::Init(uint32_t capacity, size_t storageBytes) {
  return m_xTexts.Init(capacity) && m_xTexts.Storage().Allocate(storageBytes);
}

bool Kovan_HashedTextTable::AddText(uint32_t keyHash, const char16_t* text) {
  // Checked before the key is inserted, because a new key takes the next index and that index must
  // have a slot in the text list.
  if (m_xKeys.Count() >= m_xTexts.GetCount()) return false;
  int32_t index = -1;
  // Insert returns true for a key that is already there, which is how the first text survives a
  // duplicate.
  if (m_xKeys.Insert(keyHash, &index) || index < 0 || !m_xTexts.SetText(index, text)) return false;
  ++g_iTextsTaken;
  return true;
}

const char16_t* Kovan_HashedTextTable::GetText(uint32_t keyHash) const {
  return m_xTexts.GetText(m_xKeys.FindIndex(keyHash));
}

void Kovan_Localisation_Init(int32_t language) {
  // Does nothing on the first call, since the flag is still false; on a later one it frees the old
  // slots before new ones are created.
  Kovan_Localisation_Shutdown();
  g_bInitialised = true;
  Kovan_Language_SetCurrent(language);
  Kovan_TextTable_CreateSlots();
  // Registered again after a restart, the variable keeps viewing the same storage.
  Kovan_Console_RegisterUIntVar(kKovanCurrentLanguageVarName, Kovan_Language_GetCurrentStorage(), 0,
                                kKovanLanguageCount - 1, kPermanentScope, kNoAccessCheck);
}

void Kovan_Localisation_Shutdown() {
  if (!g_bInitialised) return;
  Kovan_LanguageText_Free();
  Kovan_TextTable_FreeSlots();
  g_bInitialised = false;
}

bool Kovan_Localisation_IsInitialised() { return g_bInitialised; }

void Kovan_Localisation_ResetTables() { Kovan_TextTable_ReleaseGroup(kResetGroupTag); }

void Kovan_Localisation_ReleaseStore() { g_xHashedTexts.ReleaseAll(); }

Kovan_HashedTextTable* Kovan_Localisation_FindTable(uint32_t tableHash) {
  return g_xHashedTexts.Find(tableHash);
}

int32_t Kovan_Localisation_GetTableCount() { return g_xTablesPerHash.Count(); }

int32_t Kovan_Localisation_CountTextsTaken() { return g_iTextsTaken; }

const char16_t* Kovan_Localisation_GetText(uint32_t tableHash, uint32_t keyHash) {
  // Key 0 stands for no text and is answered before any table is searched.
  if (keyHash == 0) return nullptr;
  const Kovan_HashedTextTable* table = g_xHashedTexts.Find(tableHash);
  return table != nullptr ? table->GetText(keyHash) : nullptr;
}

const char16_t* Kovan_Localisation_GetText(const Kovan_LocalisedTextId& id) {
  return Kovan_Localisation_GetText(id.m_uTableHash, id.m_uKeyHash);
}

bool Kovan_Localisation_HasText(uint32_t tableHash, uint32_t keyHash) {
  return Kovan_Localisation_GetText(tableHash, keyHash) != nullptr;
}

const char16_t* Kovan_Localisation_GetTextByIndex(uint32_t tableHash, int32_t index) {
  const Kovan_HashedTextTable* table = g_xHashedTexts.Find(tableHash);
  return table != nullptr ? table->GetTextByIndex(index) : nullptr;
}

int32_t Kovan_Localisation_GetTextCount(uint32_t tableHash) {
  const Kovan_HashedTextTable* table = g_xHashedTexts.Find(tableHash);
  // This is the number of slots, not of texts taken: a table made for 10 texts that received 7
  // still reports 10, and GetTextByIndex can return null below that count.
  return table != nullptr ? table->GetCapacity() : 0;
}

Kovan_HashedTextTable* Kovan_Localisation_CreateTable(uint32_t tableHash, uint32_t capacity,
                                                      size_t storageBytes) {
  if (capacity == 0) return nullptr;
  auto* table = new (std::nothrow) Kovan_HashedTextTable(tableHash);
  if (table == nullptr) return nullptr;
  // Until Add succeeds the table belongs to this function. Deleting it on failure also runs the
  // destructor, which takes back the count its constructor added.
  if (!table->Init(capacity, storageBytes) || !g_xHashedTexts.Add(tableHash, table)) {
    delete table;
    return nullptr;
  }
  return table;
}
