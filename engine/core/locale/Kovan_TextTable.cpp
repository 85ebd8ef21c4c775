#include "engine/core/locale/Kovan_TextTable.h"

#include <new>

namespace {

Kovan_TextTable** g_ppxSlots = nullptr;
uint32_t g_uGroupTag = 0;

void FreeTable(Kovan_TextTable** slot) {
  delete *slot;
  *slot = nullptr;
}

// Walks the slots from hash mod 11, wrapping once round, until stop(slot) is true.
template <typename Stop>
Kovan_TextTable** Probe(uint32_t tableHash, Stop&& stop) {
  if (g_ppxSlots == nullptr) return nullptr;
  const uint32_t first = tableHash % kKovanTextTableSlots;
  for (uint32_t step = 0; step < kKovanTextTableSlots; ++step) {
    Kovan_TextTable** slot = &g_ppxSlots[(first + step) % kKovanTextTableSlots];
    if (stop(*slot)) return slot;
  }
  return nullptr;
}

bool Holds(const Kovan_TextTable* table, uint32_t tableHash) {
  return table != nullptr && table->GetTableHash() == tableHash;
}

}  // namespace

bool Kovan_TextTable_CreateSlots() {
  Kovan_TextTable_FreeSlots();
  g_ppxSlots = new (std::nothrow) Kovan_TextTable*[kKovanTextTableSlots]();
  return g_ppxSlots != nullptr;
}

void Kovan_TextTable_FreeSlots() {
  if (g_ppxSlots == nullptr) return;
  for (int32_t i = 0; i < kKovanTextTableSlots; ++i) FreeTable(&g_ppxSlots[i]);
  delete[] g_ppxSlots;
  g_ppxSlots = nullptr;
}

Kovan_TextTable** Kovan_TextTable_FindSlot(uint32_t tableHash, bool takeEmpty) {
  return Probe(tableHash, [&](const Kovan_TextTable* table) {
    return Holds(table, tableHash) || (takeEmpty && table == nullptr);
  });
}

Kovan_TextTable* Kovan_TextTable_Find(uint32_t tableHash) {
  Kovan_TextTable** slot =
      Probe(tableHash, [&](const Kovan_TextTable* table) { return Holds(table, tableHash); });
  return slot != nullptr ? *slot : nullptr;
}

Kovan_TextTable* Kovan_TextTable_FindOrCreate(uint32_t tableHash, uint32_t count, size_t storageBytes) {
  Kovan_TextTable** slot = Kovan_TextTable_FindSlot(tableHash, true);
  if (slot == nullptr) return nullptr;
  if (*slot != nullptr) return *slot;
  auto* table = new (std::nothrow) Kovan_TextTable(tableHash, g_uGroupTag);
  if (table == nullptr) return nullptr;
  if (!table->Texts().Init(count) || !table->Texts().Storage().Allocate(storageBytes)) {
    delete table;
    return nullptr;
  }
  *slot = table;
  return table;
}

const char16_t* Kovan_TextTable_GetText(int32_t index, uint32_t tableHash) {
  const Kovan_TextTable* table = Kovan_TextTable_Find(tableHash);
  return table != nullptr ? table->GetText(index) : u"";
}

void Kovan_TextTable_ReleaseGroup(uint32_t tag) {
  if (g_ppxSlots == nullptr) return;
  for (int32_t i = 0; i < kKovanTextTableSlots; ++i) {
    if (g_ppxSlots[i] != nullptr && g_ppxSlots[i]->GetGroupTag() == tag) FreeTable(&g_ppxSlots[i]);
  }
}

void Kovan_TextTable_SetGroupTag(uint32_t tag) { g_uGroupTag = tag; }

uint32_t Kovan_TextTable_GetGroupTag() { return g_uGroupTag; }
