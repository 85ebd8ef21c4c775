#pragma once
// Kovan_EffectRegistry: the registry of composite-effect element kinds. Each kind with a
// slot holds a template creator, an instance creator and an optional extra creator; two
// default hooks create what no kind covers. The engine's built-in kinds and the game's
// own kinds are registered by static initialisers, before the program's entry point, in
// an order between units that the language leaves open. Two rules make that order
// irrelevant:
//  - the registry is cleared the first time anything touches it (a guard, not a static
//    constructor of its own), so registrations made before its unit initialises are kept;
//  - registration never replaces: the first registration of a kind wins, and a default
//    hook is replaced only when forced.
//
// Slots: kinds 1 to 14 use slots 0 to 13; the game's kinds 0x8000 to 0x8011 use slots 14
// to 31. Any other kind has no slot and is refused.

#include <cstdint>

// Made and owned by the effects subsystem; the registry only stores its creators.
struct Kovan_EffectElementTemplate;
struct Kovan_EffectElement;

using Kovan_EffectTemplateCreator = Kovan_EffectElementTemplate* (*)();
using Kovan_EffectInstanceCreator = Kovan_EffectElement* (*)(Kovan_EffectElementTemplate* elementTemplate);
using Kovan_EffectExtraCreator = void* (*)(void* argument);
using Kovan_EffectDefaultCreator = void* (*)();

inline constexpr int kKovanEffectRegistrySlots = 32;
inline constexpr uint32_t kKovanEffectFirstBuiltInKind = 1;
inline constexpr uint32_t kKovanEffectLastBuiltInKind = 14;
inline constexpr uint32_t kKovanEffectFirstGameKind = 0x8000;
inline constexpr uint32_t kKovanEffectLastGameKind = 0x8011;

struct Kovan_EffectKindSlot {
  Kovan_EffectTemplateCreator templateCreator = nullptr;
  Kovan_EffectInstanceCreator instanceCreator = nullptr;
  Kovan_EffectExtraCreator extraCreator = nullptr;
};

// The slot of a kind, or -1 when the kind has none.
int Kovan_EffectRegistry_SlotOfKind(uint32_t kind);

// Stores both creators when the kind has a slot whose template creator is empty; true
// when they were stored.
bool Kovan_EffectRegistry_RegisterKind(uint32_t kind, Kovan_EffectTemplateCreator templateCreator,
                                       Kovan_EffectInstanceCreator instanceCreator);
// Stores the extra creator when the kind has a slot whose extra creator is empty.
bool Kovan_EffectRegistry_RegisterExtra(uint32_t kind, Kovan_EffectExtraCreator extraCreator);
// Store the hook when it is empty or `force` is set; true when stored.
bool Kovan_EffectRegistry_SetDefaultCreate(Kovan_EffectDefaultCreator creator, bool force);
bool Kovan_EffectRegistry_SetDefaultSecond(Kovan_EffectDefaultCreator creator, bool force);

// The creators of a kind, or null when it has no slot.
const Kovan_EffectKindSlot* Kovan_EffectRegistry_FindKind(uint32_t kind);
Kovan_EffectDefaultCreator Kovan_EffectRegistry_GetDefaultCreate();
Kovan_EffectDefaultCreator Kovan_EffectRegistry_GetDefaultSecond();

// What the registry stored, in the order it was stored, for tests and diagnostics.
enum class Kovan_EffectRegistration : uint8_t { Kind, Extra, DefaultCreate, DefaultSecond };
struct Kovan_EffectRegistryRecord {
  Kovan_EffectRegistration what = Kovan_EffectRegistration::Kind;
  uint32_t kind = 0;  // 0 for the default hooks
};
inline constexpr int kKovanEffectRegistryJournalSize = 64;
// The records kept so far (at most kKovanEffectRegistryJournalSize, the first ones).
int Kovan_EffectRegistry_GetJournal(const Kovan_EffectRegistryRecord** records);

// Empties every slot, both hooks and the journal.
void Kovan_EffectRegistry_Clear();
