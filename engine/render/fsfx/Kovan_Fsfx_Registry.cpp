/*
 * Keeps one process-wide state: the store of effect definitions, the substitution sets and the key
 * of the active set. The chunk loaders fill it from resource files, and lookups, holder counts and
 * additions pass their hash through Kovan_Fsfx_Substitute before they search the store.
 * Kovan_Fsfx_Init must run before definitions can be kept, since without a store additions fail
 * and lookups give null. Substitutions need no store and can be added or selected before it
 * exists. Shutdown empties the same state, so a later Init starts afresh.
 */
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"

#include <map>
#include <memory>

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_ResourceStore.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Definition.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBloom.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBlur.h"
#include "engine/render/fsfx/Kovan_PC_FsfxColourMap.h"
#include "engine/render/fsfx/Kovan_PC_FsfxColourPasses.h"
#include "engine/render/fsfx/Kovan_PC_FsfxDepthOfField.h"
#include "engine/render/fsfx/Kovan_PC_FsfxDoubleVision.h"
#include "engine/render/fsfx/Kovan_PC_FsfxFishEye.h"
#include "engine/render/fsfx/Kovan_PC_FsfxMotionBlur.h"
#include "engine/render/fsfx/Kovan_PC_FsfxRadialBlur.h"
#include "engine/render/fsfx/Kovan_PC_FsfxTint.h"

namespace {

constexpr uint32_t kDefinitionChunk = Kovan_MakeChunkType("FSX2");
constexpr uint32_t kSubstitutionChunk = Kovan_MakeChunkType("AFSO");
// A set begins with two 32-bit words, its key and its pair count, and a pair is two 32-bit hashes.
// Both sizes serve to check counts read from a chunk against the bytes it has left.
constexpr int64_t kSetHeaderBytes = 8;
constexpr int64_t kPairBytes = 8;

using DefinitionStore = Kovan_ResourceList<Kovan_Fsfx_Definition>;

// The store's presence is also the initialised flag. An activeSet of 0 means none, so pairs filed
// under key 0 are kept but not applied.
struct RegistryState {
  std::unique_ptr<DefinitionStore> store;
  uint32_t activeSet = 0;
  std::map<uint32_t, std::map<uint32_t, uint32_t>> substitutions;
};

RegistryState& State() {
  static RegistryState s_xState;
  return s_xState;
}

// The stream position a chunk body may not pass.
int64_t ChunkEnd(const Kovan_Stream& stream, int32_t fileIndex) {
  return stream.Tell() + Kovan_Resource_GetChunkBytesLeft(fileIndex);
}

// Counts from the chunk's start, not the file's: after 10 bytes the remainder is 2 and 2 more are
// skipped, after 12 none.
void SkipToWord(Kovan_Stream& stream, int64_t start) {
  const int64_t remainder = (stream.Tell() - start) % 4;
  if (remainder != 0) stream.SkipBytes(static_cast<size_t>(4 - remainder));
}

bool ReadSubstitutionSet(Kovan_Stream& stream, int64_t end) {
  uint32_t key = 0;
  uint32_t pairs = 0;
  stream.ReadUInt32(key).ReadUInt32(pairs);
  // The count is checked before any pair is read, so a wrong one cannot drive the loop past the
  // chunk. With 20 bytes left, 2 pairs pass and 3 are refused.
  if (stream.IsInError() || pairs > (end - stream.Tell()) / kPairBytes) return false;
  for (uint32_t i = 0; i < pairs; ++i) {
    uint32_t from = 0;
    uint32_t to = 0;
    stream.ReadUInt32(from).ReadUInt32(to);
    // The result is ignored, so a pair refused for a zero hash or a conflict does not fail the
    // load. Pairs stored before a later read error stay in the table.
    Kovan_Fsfx_AddSubstitution(key, from, to);
  }
  return !stream.IsInError();
}

}  // namespace

void Kovan_Fsfx_Init() {
  RegistryState& state = State();
  if (state.store == nullptr) state.store = std::make_unique<DefinitionStore>("FSFX");
  Kovan_ChunkTypeTable_Install(kDefinitionChunk, Kovan_ChunkLoader_FSX2);
  Kovan_ChunkTypeTable_Install(kSubstitutionChunk, Kovan_ChunkLoader_AFSO);
  Kovan_PC_Fsfx_InstallColourPasses();
  Kovan_PC_Fsfx_InstallBlurPass();
  Kovan_PC_Fsfx_InstallRadialBlurPass();
  Kovan_PC_Fsfx_InstallDoubleVisionPass();
  Kovan_PC_Fsfx_InstallFishEyePass();
  Kovan_PC_Fsfx_InstallBloomPass();
  Kovan_PC_Fsfx_InstallColourMapPass();
  Kovan_PC_Fsfx_InstallDepthOfFieldPass();
  Kovan_PC_Fsfx_InstallMotionBlurPass();
  Kovan_PC_Fsfx_InstallTintPass();
}

// Effects are stopped first, while their passes and definitions still exist. The loaders are
// uninstalled before the store goes.
void Kovan_Fsfx_Shutdown() {
  Kovan_Fsfx_StopAll();
  Kovan_PC_Fsfx_RemoveColourPasses();
  Kovan_PC_Fsfx_RemoveBlurPass();
  Kovan_PC_Fsfx_RemoveRadialBlurPass();
  Kovan_PC_Fsfx_RemoveDoubleVisionPass();
  Kovan_PC_Fsfx_RemoveFishEyePass();
  Kovan_PC_Fsfx_RemoveBloomPass();
  Kovan_PC_Fsfx_RemoveColourMapPass();
  Kovan_PC_Fsfx_RemoveDepthOfFieldPass();
  Kovan_PC_Fsfx_RemoveMotionBlurPass();
  Kovan_PC_Fsfx_RemoveTintPass();
  Kovan_ChunkTypeTable_Install(kDefinitionChunk, nullptr);
  Kovan_ChunkTypeTable_Install(kSubstitutionChunk, nullptr);
  State().store.reset();
  Kovan_Fsfx_SetSubstitutionSet(0);
  Kovan_Fsfx_ClearSubstitutions();
}

void Kovan_Fsfx_Reset() {
  Kovan_PC_Fsfx_ReleaseBloomTargets();
  Kovan_PC_Fsfx_ResetMotionBlur();
}

bool Kovan_Fsfx_IsInitialised() { return State().store != nullptr; }

bool Kovan_Fsfx_AddDefinition(Kovan_Fsfx_Definition* definition) {
  std::unique_ptr<Kovan_Fsfx_Definition> owned(definition);
  DefinitionStore* store = State().store.get();
  if (owned == nullptr || store == nullptr) return false;
  const uint32_t key = Kovan_Fsfx_Substitute(owned->m_uNameHash);
  // The current group becomes a further holder of the known definition, while `owned` destroys the
  // new one on return.
  if (Kovan_Fsfx_Definition* known = store->Find(key)) return store->Add(key, known);
  // A new definition is filed under its own hash, not the substituted one. Ownership moves to the
  // store after Add succeeds, so a refused definition is still destroyed here.
  if (!store->Add(owned->m_uNameHash, owned.get())) return false;
  owned.release();
  return true;
}

Kovan_Fsfx_Definition* Kovan_Fsfx_FindDefinition(uint32_t nameHash) {
  const DefinitionStore* store = State().store.get();
  return store != nullptr ? store->Find(Kovan_Fsfx_Substitute(nameHash)) : nullptr;
}

int32_t Kovan_Fsfx_CountDefinitionHolders(uint32_t nameHash) {
  const DefinitionStore* store = State().store.get();
  return store != nullptr ? store->CountHolders(Kovan_Fsfx_Substitute(nameHash)) : 0;
}

bool Kovan_Fsfx_AddSubstitution(uint32_t setKey, uint32_t from, uint32_t to) {
  if (from == 0) return false;
  std::map<uint32_t, uint32_t>& set = State().substitutions[setKey];
  const auto [pair, inserted] = set.try_emplace(from, to);
  // With 5 -> 5 stored, adding 5 -> 9 replaces it. After that 5 -> 9 again is true, while 5 -> 7
  // and 5 -> 5 are refused.
  if (inserted || pair->second == to) return true;
  if (pair->second != from) return false;
  pair->second = to;
  return true;
}

void Kovan_Fsfx_SetSubstitutionSet(uint32_t setKey) { State().activeSet = setKey; }

// Follows a single step: with 1 -> 2 and 2 -> 3 in the active set, 1 gives 2. An active key
// without a set leaves hashes unchanged.
uint32_t Kovan_Fsfx_Substitute(uint32_t nameHash) {
  const RegistryState& state = State();
  if (state.activeSet == 0) return nameHash;
  const auto set = state.substitutions.find(state.activeSet);
  if (set == state.substitutions.end()) return nameHash;
  const auto pair = set->second.find(nameHash);
  return pair != set->second.end() ? pair->second : nameHash;
}

void Kovan_Fsfx_ClearSubstitutions() { State().substitutions.clear(); }

bool Kovan_ChunkLoader_FSX2(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  const int64_t start = stream.Tell();
  auto definition = std::make_unique<Kovan_Fsfx_Definition>();
  if (!definition->Read(stream, header.Version(), ChunkEnd(stream, fileIndex))) {
    Kovan_Render_LoadLog("FSX2",
                         "definition 0x%08x refused: its body is cut short or a count or size does not fit",
                         definition->m_uNameHash);
    return false;
  }
  SkipToWord(stream, start);
  // The loader also reports false when the body was read well but the registry refused the
  // definition.
  return Kovan_Fsfx_AddDefinition(definition.release());
}

bool Kovan_ChunkLoader_AFSO(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  (void)header;
  Kovan_FileInputStream stream(fileIndex);
  const int64_t end = ChunkEnd(stream, fileIndex);
  uint32_t sets = 0;
  stream.ReadUInt32(sets);
  // This bounds the number of set headers alone; ReadSubstitutionSet checks each set's pairs. The
  // loop stops at the first bad set, and sets read before it remain.
  bool read = !stream.IsInError() && sets <= (end - stream.Tell()) / kSetHeaderBytes;
  for (uint32_t i = 0; read && i < sets; ++i) read = ReadSubstitutionSet(stream, end);
  if (!read) Kovan_Render_LoadLog("AFSO", "substitution table cut short or a count does not fit");
  return read;
}
