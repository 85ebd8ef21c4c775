/*
 * Fills the two tables through which the world code resets a level and saves or restores its
 * state. The reset table holds a function per step, and the state table points to five links:
 * ambience regions, dialogue events, capsules, music and foliage. The dialogue, capsule and region
 * links work directly on the live objects, so nothing is buffered here. The tables they sit in are
 * constants with static storage, because Install passes on their addresses.
 */
#include "engine/program/Kovan_LevelLinks.h"

#include "engine/audio/Kovan_AudioStores.h"
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/fx/Kovan_BotanicalChunk.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/world/levelstate/Kovan_LevelState.h"

namespace {

// Returns the live list itself, so an index is good only while no event is added or removed.
const std::vector<Kovan_DialogueEvent*>& DialogueEvents() { return Kovan_AudioStores_Get().liveDialogueEvents; }

const Kovan_World_DialogueLink kDialogue = {
    [] { return static_cast<int32_t>(DialogueEvents().size()); },
    [](int32_t index, uint32_t* hash, uint32_t* kind, uint32_t* state) {
      const Kovan_DialogueEvent& event = *DialogueEvents()[static_cast<size_t>(index)];
      *hash = event.m_uNameHash;
      *kind = static_cast<uint32_t>(event.m_iMode);
      *state = static_cast<uint32_t>(event.m_iLastPicked);
    },
    [](uint32_t hash, uint32_t state) {
      // Saving goes by index but restoring by name hash, so the events may stand in another order
      // by then. An unknown hash changes nothing and returns false.
      Kovan_DialogueEvent* event = Kovan_Dialogue_FindEvent(hash);
      // The signed pick travels as an unsigned word and comes back unchanged: -1 would be saved as
      // 4294967295 and restored as -1.
      if (event != nullptr) event->m_iLastPicked = static_cast<int32_t>(state);
      return event != nullptr;
    },
};

// The placed capsules are the snapshot's points, the attached ones its paired points;
// a capsule's state word is its flag word.
Kovan_Capsule& CapsuleAt(bool paired, int32_t index) {
  // Needs an existing set and an index below the matching count. The reference leads into the set
  // itself, so a flag word written through it takes effect at once.
  Kovan_CapsuleSet& set = *Kovan_CapsuleSet::Get();
  const auto slot = static_cast<uint32_t>(index);
  return paired ? static_cast<Kovan_Capsule&>(set.GetAttached(slot)) : set.GetStatic(slot);
}

const Kovan_World_PointLink kPoints = {
    [](bool paired) {
      const Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get();
      // Without a capsule set both counts are 0, which keeps a loop bounded by the count from ever
      // reaching CapsuleAt.
      if (set == nullptr) return 0;
      return static_cast<int32_t>(paired ? set->GetAttachedCount() : set->GetStaticCount());
    },
    [](bool paired, int32_t index) { return CapsuleAt(paired, index).m_uFlags; },
    [](bool paired, int32_t index, uint32_t state) { CapsuleAt(paired, index).m_uFlags = state; },
};

// Music supplies a writer and a reader for its whole state, unlike the links that are walked by
// index.
const Kovan_World_MusicLink kMusic = {Kovan_Music_WriteState, Kovan_Music_ReadState};

// The ambience regions' on/off flags are the snapshot's zones.
const Kovan_World_ZoneLink kZones = {
    Kovan_AudioStream_GetRegionCount,
    [](int32_t zone) { return Kovan_AudioStream_GetRegion(zone)->m_uFlags; },
    [](int32_t zone, uint32_t flags) { Kovan_AudioStream_GetRegion(zone)->m_uFlags = flags; },
};

// "BOTG" restores each foliage group's state records.
const Kovan_World_BotanicalLink kBotanical = {Kovan_Botanical_StateLayerCount, Kovan_Botanical_StateTypeCount,
                                              Kovan_Botanical_StateTypeLayer, Kovan_Botanical_StateSlotCount,
                                              Kovan_Botanical_StateInstance};

// Null entries are steps this layer does not supply.
const Kovan_World_LevelResetLink kReset = {
    .ClearDecals = nullptr,
    .ResetParticles = Kovan_PFX_ClearEffects,
    .ResetBeams = nullptr,
    .ResetDialogue =
        [] {
          // Playback stops before the event states are reset, so the reset does not run under
          // lines that are still playing.
          Kovan_Dialogue_StopAll();
          Kovan_DialogueEvent_ResetAll();
        },
    .ResetMusicLayers = nullptr,
    .StopMusic = Kovan_Music_StopAll,
    .StopFullScreenEffects = Kovan_Fsfx_StopAll,
};

}  // namespace

void Kovan_LevelLinks_Install() {
  Kovan_World_SetLevelResetLink(&kReset);
  Kovan_World_SetLevelStateLink({&kZones, &kDialogue, &kPoints, &kMusic, &kBotanical});
}

// Takes the links back in the opposite order, state first and reset second.
void Kovan_LevelLinks_Remove() {
  Kovan_World_ClearLevelStateLink();
  Kovan_World_SetLevelResetLink(nullptr);
}
