/*
 * Keeps creator functions in a fixed table of slots plus two default hooks, all in one
 * namespace-scope object. Registrations and lookups reach it through an accessor that clears it
 * once, so any static initialiser may come first. A kind number is mapped to a slot, a store into
 * a taken place is refused, and a successful store is then appended to a bounded journal.
 */
#include "engine/core/registry/Kovan_EffectRegistry.h"

namespace {

struct Registry {
  Kovan_EffectKindSlot slots[kKovanEffectRegistrySlots];
  Kovan_EffectDefaultCreator defaultCreate = nullptr;
  Kovan_EffectDefaultCreator defaultSecond = nullptr;
  Kovan_EffectRegistryRecord journal[kKovanEffectRegistryJournalSize];
  int journalSize = 0;
};

// Constant-initialised storage, cleared on first touch: a static initialiser of another
// unit may register before this unit's own initialisers would have run.
constinit Registry g_registry;
constinit bool g_registryReady = false;

Registry& TheRegistry() {
  if (!g_registryReady) {
    g_registryReady = true;
    // The clear writes g_registry directly instead of calling back here, so it cannot recurse.
    Kovan_EffectRegistry_Clear();
  }
  return g_registry;
}

void Record(Kovan_EffectRegistration what, uint32_t kind) {
  Registry& registry = TheRegistry();
  // Once 64 records are kept, later ones are dropped, yet the registration itself still stands.
  if (registry.journalSize < kKovanEffectRegistryJournalSize)
    registry.journal[registry.journalSize++] = {what, kind};
}

Kovan_EffectKindSlot* SlotFor(uint32_t kind) {
  const int slot = Kovan_EffectRegistry_SlotOfKind(kind);
  return slot < 0 ? nullptr : &TheRegistry().slots[slot];
}

bool SetHook(Kovan_EffectDefaultCreator& hook, Kovan_EffectDefaultCreator creator, bool force,
             Kovan_EffectRegistration what) {
  // Null means empty, so forcing a null creator reopens the hook to a later unforced call.
  if (hook != nullptr && !force) return false;
  hook = creator;
  Record(what, 0);
  return true;
}

}  // namespace

int Kovan_EffectRegistry_SlotOfKind(uint32_t kind) {
  if (kind >= kKovanEffectFirstBuiltInKind && kind <= kKovanEffectLastBuiltInKind) {
    return static_cast<int>(kind - kKovanEffectFirstBuiltInKind);
  }
  if (kind >= kKovanEffectFirstGameKind && kind <= kKovanEffectLastGameKind) {
    // The last built-in kind, 14, doubles as the count of slots before the game's, which holds
    // only while built-in kinds start at 1: 0x8011 gives 17 + 14 = 31, the last slot.
    return static_cast<int>(kind - kKovanEffectFirstGameKind) + static_cast<int>(kKovanEffectLastBuiltInKind);
  }
  return -1;
}

bool Kovan_EffectRegistry_RegisterKind(uint32_t kind, Kovan_EffectTemplateCreator templateCreator,
                                       Kovan_EffectInstanceCreator instanceCreator) {
  Kovan_EffectKindSlot* slot = SlotFor(kind);
  // The template creator alone marks a kind as taken, so an extra creator registered earlier
  // neither blocks this call nor is lost.
  if (slot == nullptr || slot->templateCreator != nullptr) return false;
  slot->templateCreator = templateCreator;
  slot->instanceCreator = instanceCreator;
  Record(Kovan_EffectRegistration::Kind, kind);
  return true;
}

bool Kovan_EffectRegistry_RegisterExtra(uint32_t kind, Kovan_EffectExtraCreator extraCreator) {
  Kovan_EffectKindSlot* slot = SlotFor(kind);
  if (slot == nullptr || slot->extraCreator != nullptr) return false;
  slot->extraCreator = extraCreator;
  Record(Kovan_EffectRegistration::Extra, kind);
  return true;
}

bool Kovan_EffectRegistry_SetDefaultCreate(Kovan_EffectDefaultCreator creator, bool force) {
  return SetHook(TheRegistry().defaultCreate, creator, force, Kovan_EffectRegistration::DefaultCreate);
}

bool Kovan_EffectRegistry_SetDefaultSecond(Kovan_EffectDefaultCreator creator, bool force) {
  return SetHook(TheRegistry().defaultSecond, creator, force, Kovan_EffectRegistration::DefaultSecond);
}

// The result points into the live table, so later registrations and a clear show through it.
const Kovan_EffectKindSlot* Kovan_EffectRegistry_FindKind(uint32_t kind) { return SlotFor(kind); }

Kovan_EffectDefaultCreator Kovan_EffectRegistry_GetDefaultCreate() { return TheRegistry().defaultCreate; }

Kovan_EffectDefaultCreator Kovan_EffectRegistry_GetDefaultSecond() { return TheRegistry().defaultSecond; }

int Kovan_EffectRegistry_GetJournal(const Kovan_EffectRegistryRecord** records) {
  *records = TheRegistry().journal;
  return g_registry.journalSize;
}

void Kovan_EffectRegistry_Clear() {
  g_registryReady = true;
  g_registry = Registry{};
}
