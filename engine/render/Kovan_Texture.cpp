/*
 * Ties texture names to slots and passes the slots to the device layer for loading and release. A
 * tree keyed by name hash owns the entries, pool tags and flags lie in arrays indexed by slot, and
 * an index pool gives the slots out, so adding and releasing must change them together.
 * Registering only sets a pending flag; Kovan_Texture_LoadPending later hands the entries over.
 * The functions that switch pools load pending names first, because a load uses the pool current
 * at that time. Functions here call each other with the lock held, so the mutex has to be
 * re-entrant.
 */
#include "engine/render/Kovan_Texture.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/containers/Kovan_IndexPool.h"
#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_TextureStream.h"
#include "platform/kernel/Kovan_Mutex.h"

namespace {

constexpr int32_t kListNameCharacters = 96;

struct Registry {
  Kovan_TreeMap<Kovan_TextureEntry>* names = nullptr;
  Kovan_StrictIndexPool* freeSlots = nullptr;
  int32_t tags[kKovanTextureSlots];
  uint32_t flags[kKovanTextureSlots] = {};
  int32_t registeredCount = 0;
  int32_t lastRegistered = -1;
  bool pending = false;
  int32_t currentPool = kKovanTexturePoolDefault;
  std::vector<int32_t> levelTable;
  Kovan_TextureDetailRule detailRule = nullptr;

  // Zero-filling would not do for the tags, since 0 means registered.
  Registry() {
    for (int32_t& tag : tags) tag = kKovanTextureTagFree;
  }
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
Registry& State() {
  static Registry registry;
  return registry;
}

Kovan_Mutex& Lock() {
  static Kovan_Mutex lock;
  return lock;
}

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kKovanTextureSlots; }

// The tree entry of a slot (children first, as every walk of the registry).
Kovan_TextureEntry* FindEntry(int32_t slot) {
  // Entries are keyed by hash, so finding one by slot walks the tree, at a cost that grows with
  // the number of names.
  Kovan_TextureEntry* found = nullptr;
  if (State().names == nullptr || !IsSlot(slot)) return nullptr;
  State().names->ForEach([&](uint32_t, Kovan_TextureEntry* entry) {
    if (entry->m_iSlot == slot) found = entry;
    return found == nullptr;
  });
  return found;
}

// Inserts a new name; -1 when the tree refuses it (walked, or no memory).
int32_t AddName(uint32_t hash, const char* name) {
  Registry& r = State();
  Kovan_TextureEntry* entry = r.names->Insert(hash);
  if (entry == nullptr) return -1;
  int32_t slot = -1;
  // The name goes in before a slot is taken, so when no slot is left it has to come out again;
  // otherwise the tree would hold an entry with slot -1.
  if (!r.freeSlots->Take(&slot)) {
    r.names->Erase(hash);
    return -1;
  }
  entry->m_iSlot = slot;
  entry->m_uNameHash = hash;
  entry->m_xName.Init(name);
  ++r.registeredCount;
  r.tags[slot] = kKovanTextureTagRegistered;
  // Flags are cleared when a slot is taken, not when it is released, so a new name does not
  // inherit those of the last one.
  r.flags[slot] = 0;
  r.lastRegistered = slot;
  r.pending = true;
  return slot;
}

// Swapping with an empty vector gives the storage back, which clear() need not do.
void FreeLevelTable() { std::vector<int32_t>().swap(State().levelTable); }

void ReleaseWhere(bool (*matches)(int32_t tag, int32_t pool), int32_t pool) {
  Kovan_MutexLock guard(Lock());
  // Runs over slot numbers rather than the tree, because each release erases a tree entry. The
  // level table goes as a whole, whichever slots matched, since it may hold slots that are now
  // free.
  for (int32_t slot = 0; slot < kKovanTextureSlots; ++slot)
    if (matches(State().tags[slot], pool)) Kovan_Texture_Release(slot);
  FreeLevelTable();
}

}  // namespace

void Kovan_Texture_Init() {
  Kovan_TextureStream_Init();
  Kovan_MutexLock guard(Lock());
  Registry& r = State();
  // Deleting null does nothing, so a first and a repeated start take the same path.
  delete r.names;
  delete r.freeSlots;
  r.names = new (std::nothrow) Kovan_TreeMap<Kovan_TextureEntry>();
  r.freeSlots = new (std::nothrow) Kovan_StrictIndexPool(kKovanTextureSlots);
  for (int32_t slot = 0; slot < kKovanTextureSlots; ++slot) {
    r.flags[slot] = 0;
    r.tags[slot] = kKovanTextureTagFree;
  }
  r.registeredCount = 0;
  r.lastRegistered = -1;
  r.pending = false;
  r.currentPool = kKovanTexturePoolDefault;
  FreeLevelTable();
}

void Kovan_Texture_Shutdown() {
  // Must come before the lock is taken: it waits for the streaming thread to end, and that thread
  // needs the same lock to finish its round. Holding it here would block both for ever.
  Kovan_TextureStream_Shutdown();
  Kovan_Texture_ReleaseAll();
  Kovan_MutexLock guard(Lock());
  Registry& r = State();
  r.registeredCount = 0;
  delete r.names;
  r.names = nullptr;
  delete r.freeSlots;
  r.freeSlots = nullptr;
  FreeLevelTable();
}

bool Kovan_Texture_IsInitialised() { return State().names != nullptr; }

int32_t Kovan_Texture_Register(const Kovan_TextureRegistration& registration) {
  if (registration.m_pName == nullptr || registration.m_pName[0] == '\0') return -1;
  Kovan_MutexLock guard(Lock());
  Registry& r = State();
  if (r.names == nullptr || r.freeSlots == nullptr) return -1;
  const int32_t previousPool = r.currentPool;
  // A name meant for another pool is handled alone. With pool 3 current and pool 1 asked for,
  // names already waiting load under 3, the new one is added and loaded under 1, and 3 comes back.
  if (registration.m_iPool != previousPool) {
    Kovan_Texture_LoadPending();
    r.currentPool = registration.m_iPool;
  }
  const uint32_t hash = Kovan_Hash_NameNoExtension(registration.m_pName);
  const Kovan_TextureEntry* found = r.names->Find(hash);
  int32_t slot = found != nullptr ? found->m_iSlot : -1;
  // Written before a slot is taken, so it can be true although the call then returns -1, for
  // instance when all slots are in use.
  if (registration.m_pbIsNew != nullptr) *registration.m_pbIsNew = found == nullptr;
  // A known name keeps its slot, and the pool asked for does not move it.
  if (found == nullptr && r.registeredCount < kKovanTextureSlots) slot = AddName(hash, registration.m_pName);
  if (r.currentPool != previousPool) {
    Kovan_Texture_LoadPending();
    r.currentPool = previousPool;
  }
  return slot;
}

int32_t Kovan_Texture_FindByHash(uint32_t nameHash) {
  if (nameHash == 0 || State().names == nullptr) return -1;
  const Kovan_TextureEntry* entry = State().names->Find(nameHash);
  return entry != nullptr ? entry->m_iSlot : -1;
}

// The result points into the tree entry, so it must not be used after the slot is released. The
// lock covers only the search.
const Kovan_String* Kovan_Texture_GetName(int32_t slot) {
  Kovan_MutexLock guard(Lock());
  const Kovan_TextureEntry* entry = FindEntry(slot);
  return entry != nullptr ? &entry->m_xName : nullptr;
}

uint32_t Kovan_Texture_GetNameHash(int32_t slot) {
  const Kovan_String* name = Kovan_Texture_GetName(slot);
  return name != nullptr ? Kovan_Hash_NameNoExtension(name->Text()) : 0;
}

int32_t Kovan_Texture_GetLastRegistered() { return State().lastRegistered; }
int32_t Kovan_Texture_GetRegisteredCount() { return State().registeredCount; }

void Kovan_Texture_LoadPending() {
  Kovan_MutexLock guard(Lock());
  Registry& r = State();
  if (!r.pending || r.names == nullptr) return;
  // One flag serves all names, so the walk passes every entry, including those loaded earlier.
  r.pending = false;
  r.names->ForEach([](uint32_t, Kovan_TextureEntry* entry) {
    Kovan_PC_LoadTexture(*entry, entry->m_iSlot);
    return true;
  });
}

int32_t Kovan_Texture_SetCurrentPool(int32_t pool) {
  // Setting the pool that is already current does not load anything; waiting names go on waiting.
  if (pool != State().currentPool) {
    Kovan_Texture_LoadPending();
    State().currentPool = pool;
  }
  return 0;
}

int32_t Kovan_Texture_GetCurrentPool() { return State().currentPool; }

bool Kovan_ResourceGroup_LoadFile(const char* fileName, int32_t pool) {
  const int32_t previousPool = State().currentPool;
  Kovan_Texture_SetCurrentPool(pool);
  const bool loaded = Kovan_Resource_LoadFile(fileName, 0);
  // Names from the file must load before the old pool returns, or they would be tagged with the
  // wrong one. This happens even if the file failed to load, and a pool change made while loading
  // is undone too. If the pool never changed, the names stay pending.
  if (State().currentPool != previousPool) {
    Kovan_Texture_LoadPending();
    State().currentPool = previousPool;
  }
  return loaded;
}

void Kovan_Texture_Release(int32_t slot) {
  Kovan_MutexLock guard(Lock());
  Registry& r = State();
  Kovan_TextureEntry* entry = FindEntry(slot);
  if (entry == nullptr) return;
  // Copied first, because Erase destroys the entry that holds it.
  const uint32_t hash = entry->m_uNameHash;
  // The device texture goes before the slot returns to the index pool, so a new name cannot be
  // given a slot that still has the old texture.
  Kovan_PC_ReleaseTexture(slot);
  r.tags[slot] = kKovanTextureTagFree;
  r.names->Erase(hash);
  r.freeSlots->Release(slot);
  if (r.lastRegistered == slot) r.lastRegistered = -1;
  --r.registeredCount;
}

void Kovan_Texture_ReleasePool(int32_t pool) {
  ReleaseWhere([](int32_t tag, int32_t wanted) { return tag == wanted; }, pool);
}

void Kovan_Texture_ReleaseNonPermanent() {
  // Streamed copies are released by slot, so this has to happen while the slots still belong to
  // their names.
  Kovan_TextureStream_Reset();
  // Tags 0, 2 and 3 match; 1 (permanent), -1 (free) and -2 (failed) do not, so permanent and
  // failed names stay registered.
  ReleaseWhere([](int32_t tag, int32_t) { return tag == kKovanTextureTagRegistered || tag >= 2; }, 0);
}

void Kovan_Texture_ReleaseAll() {
  Kovan_MutexLock guard(Lock());
  // Free slots need no test, as Kovan_Texture_Release finds no entry for them and returns.
  for (int32_t slot = 0; slot < kKovanTextureSlots; ++slot) Kovan_Texture_Release(slot);
}

void Kovan_Texture_SetLevelTableSize(int32_t count) {
  Kovan_MutexLock guard(Lock());
  FreeLevelTable();
  // Filled with -1, so an index not registered yet reads as no texture. A count of 0 or less
  // leaves the table empty.
  if (count > 0) State().levelTable.assign(static_cast<size_t>(count), -1);
}

int32_t Kovan_Texture_RegisterLevelTexture(const char* name, int32_t index) {
  Kovan_MutexLock guard(Lock());
  Kovan_TextureRegistration registration;
  registration.m_pName = name;
  // Using the current pool avoids the immediate load of a pool switch, so level textures load
  // together later.
  registration.m_iPool = State().currentPool;
  const int32_t slot = Kovan_Texture_Register(registration);
  std::vector<int32_t>& table = State().levelTable;
  // An index outside the table still registers the name and returns its slot; only the table entry
  // is left out.
  if (index >= 0 && static_cast<size_t>(index) < table.size()) table[static_cast<size_t>(index)] = slot;
  return slot;
}

int32_t Kovan_Texture_GetLevelTexture(int32_t index) {
  const std::vector<int32_t>& table = State().levelTable;
  return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : -1;
}

void Kovan_Texture_GetNameTable(const Kovan_String* names[kKovanTextureSlots]) {
  Kovan_MutexLock guard(Lock());
  if (State().names == nullptr) return;
  State().names->ForEach([names](uint32_t, Kovan_TextureEntry* entry) {
    // Only slots in use are written, so the caller has to clear the array beforehand. The pointers
    // belong to the tree entries.
    if (IsSlot(entry->m_iSlot)) names[entry->m_iSlot] = &entry->m_xName;
    return true;
  });
}

void Kovan_Texture_ListPool(int32_t pool, const Kovan_TextSink& sink) {
  Kovan_MutexLock guard(Lock());
  bool any = false;
  if (State().names != nullptr) {
    State().names->ForEach([&](uint32_t, Kovan_TextureEntry* entry) {
      if (State().tags[entry->m_iSlot] != pool) return true;
      // The fixed text takes 12 characters, so the 16 extra hold it and the terminator beside the
      // longest clipped name.
      char line[kListNameCharacters + 16];
      char name[kListNameCharacters];
      Kovan_String_Format(name, "%s", kListNameCharacters, 1, entry->m_xName.TextOrEmpty());
      const int32_t length = Kovan_String_Format(line, "Texture:\t\t\t%s\n", sizeof(line), 1, name);
      sink.Write(length, line);
      any = true;
      return true;
    });
  }
  if (!any) sink.Write(static_cast<int32_t>(std::strlen("Texture:\t\t\tNone\n")), "Texture:\t\t\tNone\n");
}

int32_t Kovan_Texture_GetPoolTag(int32_t slot) { return IsSlot(slot) ? State().tags[slot] : kKovanTextureTagFree; }
void Kovan_Texture_SetPoolTag(int32_t slot, int32_t tag) {
  if (IsSlot(slot)) State().tags[slot] = tag;
}
uint32_t Kovan_Texture_GetFlags(int32_t slot) { return IsSlot(slot) ? State().flags[slot] : 0; }
void Kovan_Texture_OrFlags(int32_t slot, uint32_t bits) {
  if (IsSlot(slot)) State().flags[slot] |= bits;
}

Kovan_Mutex& Kovan_Texture_GetLock() { return Lock(); }

void Kovan_Texture_SetDetailRule(Kovan_TextureDetailRule rule) { State().detailRule = rule; }

Kovan_TextureDetail Kovan_Texture_AskDetailRule(const Kovan_String* name, uint32_t flags) {
  Kovan_TextureDetail detail;
  // The rule receives a result already set to no match and 100 levels, which is also the answer
  // when no rule is set.
  if (State().detailRule != nullptr) State().detailRule(&detail, name, flags);
  return detail;
}
