/*
 * Turns "CONA" chunks into definitions kept by key, and makes entities and server controllers
 * through the engine's registry. A chunk's body is read into memory, its kind picks the creator,
 * the new definition reads itself, and it is stored only after the check for cycles. The store is
 * the one piece of state held here; kinds and factories are kept by the engine's registry. A kind
 * must therefore be registered before chunks of that kind are read.
 */
#include "engine/fx/Kovan_FXComposite_Registry.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/fx/Kovan_FXCompositeEntity.h"
#include "engine/fx/Kovan_FXComposite_Controllers.h"
#include "engine/fx/Kovan_FXComposite_Element.h"
#include "engine/fx/Kovan_PFX_Log.h"

namespace {

constexpr uint32_t kCona = 'C' | 'O' << 8 | 'N' << 16 | 'A' << 24;

// Built on first use, so it does not depend on the order in which static objects are initialised.
// Each definition sits behind its own pointer and keeps its address while others are added.
std::map<uint32_t, std::unique_ptr<Kovan_FXComposite_ElementDef>>& Store() {
  static std::map<uint32_t, std::unique_ptr<Kovan_FXComposite_ElementDef>> store;
  return store;
}

bool Refuse(const char* why) {
  Kovan_PFX_Log("\"CONA\" chunk refused: %s", why);
  return false;
}

// Creators are plain functions without arguments, so each kind gets its own instantiation with the
// kind id built in.
template <uint32_t Kind>
Kovan_EffectElementTemplate* NewEngineDefinition() {
  return Kovan_FXComposite_NewEngineDefinition(Kind);
}

// Slots count from 0 and kinds from 1: index 2 fills the functions of kind 3.
template <size_t... Index>
void FillEngineKinds(Kovan_BuiltInEffectKinds& kinds, std::index_sequence<Index...>) {
  ((kinds.templateCreators[Index] = NewEngineDefinition<static_cast<uint32_t>(Index + 1)>), ...);
  ((kinds.instanceCreators[Index] = Kovan_FXComposite_EngineElementCreator(static_cast<uint32_t>(Index + 1))), ...);
}

// The keys a definition makes elements of: a reference's target, a group's children.
std::vector<uint32_t> KeysMadeBy(const Kovan_FXComposite_ElementDef& definition) {
  if (definition.m_uKind == kKovanFXReference)
    return {static_cast<const Kovan_FXComposite_ReferenceDef&>(definition).Target()};
  if (definition.m_uKind == kKovanFXGroup) return static_cast<const Kovan_FXComposite_GroupDef&>(definition).m_auChildren;
  // Other kinds name no further definitions, so the search in MakesItself ends at them.
  return {};
}

// Whether the definition, with those already stored, would make an element of itself.
// Every cycle is found when the last of its definitions arrives.
bool MakesItself(const Kovan_FXComposite_ElementDef& definition) {
  // Walks everything the definition leads to, looking for its own key. If A names B before B is
  // loaded, A passes; when B arrives naming A, the walk goes from A to B's own key and B is
  // refused.
  std::vector<uint32_t> pending = KeysMadeBy(definition);
  std::set<uint32_t> seen;
  while (!pending.empty()) {
    const uint32_t key = pending.back();
    pending.pop_back();
    if (key == definition.m_uKey) return true;
    // A child shared by several groups is expanded once, which also bounds the walk.
    if (!seen.insert(key).second) continue;
    // Keys not loaded yet are passed over; their own arrival repeats the check.
    if (const Kovan_FXComposite_ElementDef* next = Kovan_FXComposite_FindDefinition(key)) {
      const std::vector<uint32_t> made = KeysMadeBy(*next);
      pending.insert(pending.end(), made.begin(), made.end());
    }
  }
  return false;
}

}  // namespace

int32_t Kovan_FXComposite_KindSlot(uint32_t kind) { return Kovan_EffectRegistry_SlotOfKind(kind); }

void Kovan_FXComposite_RegisterKind(uint32_t kind, Kovan_EffectTemplateCreator createDefinition,
                                    Kovan_EffectInstanceCreator createInstance) {
  Kovan_EffectRegistry_RegisterKind(kind, createDefinition, createInstance);
}

void Kovan_FXComposite_RegisterServerController(uint32_t kind, Kovan_EffectExtraCreator create) {
  Kovan_EffectRegistry_RegisterExtra(kind, create);
}

void Kovan_FXComposite_SetClientEntityFactory(Kovan_FXComposite_ClientFactory create, bool override) {
  Kovan_EffectRegistry_SetDefaultCreate(create, override);
}

// The registry keeps hooks of one shape; the server factory passes through the generic
// function pointer both ways and is called only in its own shape.
using GenericFunction = void (*)();

void Kovan_FXComposite_SetServerEntityFactory(Kovan_FXComposite_ServerFactory create, bool override) {
  Kovan_EffectRegistry_SetDefaultSecond(
      reinterpret_cast<Kovan_EffectDefaultCreator>(reinterpret_cast<GenericFunction>(create)), override);
}

void* Kovan_FXComposite_CreateClientEntity() {
  const Kovan_EffectDefaultCreator create = Kovan_EffectRegistry_GetDefaultCreate();
  return create != nullptr ? create() : nullptr;
}

void* Kovan_FXComposite_CreateServerEntity(uint32_t guid) {
  const auto create = reinterpret_cast<Kovan_FXComposite_ServerFactory>(
      reinterpret_cast<GenericFunction>(Kovan_EffectRegistry_GetDefaultSecond()));
  return create != nullptr ? create(guid) : nullptr;
}

// The caller owns the result. The cast is unchecked, so a creator registered for a kind must
// return an object derived from Kovan_FXComposite_ElementDef. The kind is set here because the
// casts in KeysMadeBy and CreateServerController rely on it.
Kovan_FXComposite_ElementDef* Kovan_FXComposite_CreateDefinition(uint32_t kind) {
  const Kovan_EffectKindSlot* slot = Kovan_EffectRegistry_FindKind(kind);
  if (slot == nullptr || slot->templateCreator == nullptr) return nullptr;
  auto* definition = static_cast<Kovan_FXComposite_ElementDef*>(slot->templateCreator());
  if (definition != nullptr) definition->m_uKind = kind;
  return definition;
}

bool Kovan_FXComposite_AddDefinition(Kovan_FXComposite_ElementDef* definition) {
  // Ownership is taken before the tests, so a refused definition is freed on return and the caller
  // must not use its pointer again.
  std::unique_ptr<Kovan_FXComposite_ElementDef> owned(definition);
  if (owned == nullptr || Store().count(owned->m_uKey) != 0) return false;
  const uint32_t key = owned->m_uKey;
  Store()[key] = std::move(owned);
  return true;
}

// The pointer is borrowed from the store and stays good until ClearDefinitions.
Kovan_FXComposite_ElementDef* Kovan_FXComposite_FindDefinition(uint32_t key) {
  const auto found = Store().find(key);
  return found != Store().end() ? found->second.get() : nullptr;
}

int32_t Kovan_FXComposite_DefinitionCount() { return static_cast<int32_t>(Store().size()); }

void Kovan_FXComposite_ClearDefinitions() { Store().clear(); }

// For a reference to a reference to a group, two steps reach the group, and the group's kind
// chooses the creator. The result is null if the chain ends at a key not in the store, or if the
// kind has no controller creator.
void* Kovan_FXComposite_CreateServerController(uint32_t key) {
  const Kovan_FXComposite_ElementDef* definition = Kovan_FXComposite_FindDefinition(key);
  // A chain of references that comes back on itself ends after as many steps as the store has.
  for (size_t step = 0; definition != nullptr && definition->m_uKind == kKovanFXReference; ++step) {
    if (step > Store().size()) return nullptr;
    definition = Kovan_FXComposite_FindDefinition(
        static_cast<const Kovan_FXComposite_ReferenceDef*>(definition)->Target());
  }
  if (definition == nullptr) return nullptr;
  const Kovan_EffectKindSlot* slot = Kovan_EffectRegistry_FindKind(definition->m_uKind);
  if (slot == nullptr || slot->extraCreator == nullptr) return nullptr;
  // The guard carries the key of the resolved definition, not of the reference asked for, and
  // lives until the creator has returned, so controllers made inside that call are made while it
  // is still in force.
  const Kovan_FXComposite_Nesting nested(definition->m_uKey);
  return nested.IsAllowed() ? slot->extraCreator(const_cast<Kovan_FXComposite_ElementDef*>(definition)) : nullptr;
}

// Each check has to come before the step that relies on it: the version before any read, the kind
// before the creator, the body before the cycle check, which needs the key and children just read.
// Until it is stored the definition is held by a unique_ptr, so each refusal frees it.
bool Kovan_FXComposite_ReadChunkBody(Kovan_Stream& stream, int32_t version) {
  if (version != 0) return Refuse("the chunk version is not 0");
  uint32_t kind = 0;
  stream.ReadUInt32(kind);
  if (stream.IsInError()) return Refuse("the chunk ends before its kind");
  std::unique_ptr<Kovan_FXComposite_ElementDef> definition(Kovan_FXComposite_CreateDefinition(kind));
  if (definition == nullptr) {
    // A negative slot means the id itself is unknown; otherwise the kind is known but gave no
    // definition.
    return Refuse(Kovan_FXComposite_KindSlot(kind) < 0
                      ? "no element kind has that id"
                      : "the kind registered for that id makes no definitions");
  }
  if (!definition->Read(stream)) return Refuse("the definition is newer than this reader or cut short");
  if (MakesItself(*definition)) {
    Kovan_PFX_Log("\"CONA\" chunk refused: definition 0x%08X contains itself", definition->m_uKey);
    return false;
  }
  // When the key is taken this destroys the new definition, so it must not be touched after the
  // call; the result is ignored because a repeat counts as success.
  Kovan_FXComposite_AddDefinition(definition.release());
  return true;
}

// The stream covers just this chunk's bytes, so a definition that reads too far hits the end of
// the buffer instead of the next chunk.
bool Kovan_FXComposite_LoadChunk(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  std::vector<uint8_t> body;
  if (!Kovan_FX_ReadChunkRest(fileIndex, &body))
    return Refuse("the chunk has no body or the file ends inside it");
  Kovan_BufferStream stream(body.data(), body.size());
  return Kovan_FXComposite_ReadChunkBody(stream, header.Version());
}

bool Kovan_FXComposite_InstallLoader() {
  return Kovan_ChunkTypeTable_Install(kCona, Kovan_FXComposite_LoadChunk);
}

void Kovan_FXComposite_Init() { Kovan_FXComposite_InstallLoader(); }

// The loader goes first, so no chunk can add to the store once it is emptied.
void Kovan_FXComposite_Shutdown() {
  Kovan_ChunkTypeTable_Install(kCona, nullptr);
  Kovan_FXComposite_ClearDefinitions();
}

Kovan_BuiltInEffectKinds Kovan_FXComposite_EngineKinds() {
  Kovan_BuiltInEffectKinds kinds;
  FillEngineKinds(kinds, std::make_index_sequence<kKovanBuiltInEffectKinds>{});
  kinds.compositeCreator = Kovan_FXComposite_NewClientEntity;
  // Of the engine's kinds, 1, 3 and 12 are given a server controller here.
  kinds.extraKind3 = Kovan_FXComposite_NewGroupController;
  kinds.extraKind12 = Kovan_FXComposite_NewCounterController;
  kinds.extraKind1 = Kovan_FXComposite_NewModelController;
  // Cast the same way as in SetServerEntityFactory, so it may be called only after being cast back
  // to the shape that takes a guid.
  kinds.secondDefault =
      reinterpret_cast<Kovan_EffectDefaultCreator>(reinterpret_cast<GenericFunction>(Kovan_FXComposite_NewServerEntity));
  return kinds;
}
