/*
 * Makes a speech component for a speaker at his first line, keeps it under his id until the level
 * changes and hands his later lines straight to it.
 */
#include "game/ai/BH_AISpeakers.h"

#include <unordered_map>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/ai/BH_AISpeech.h"

namespace {

std::unordered_map<uint32_t, BH_AISpeech> g_xSpeakers;

const BH_AISpeechSet* FindSpeakersSet(uint32_t speaker) {
  const BH_Human* human = BH_ServerHuman_Find(speaker);
  const Kovan_PropertySet* tuning = human != nullptr ? human->GetResource() : nullptr;
  if (tuning == nullptr) return nullptr;
  const uint32_t setHash = tuning->GetHash(Kovan_Hash_NameNoCase("DialogueSet"), 0);
  return setHash != 0 ? BH_AISpeech_FindSet(setHash) : nullptr;
}

}  // namespace

uint32_t BH_AISpeakers_Say(uint32_t speaker, int32_t category, bool force) {
  auto found = g_xSpeakers.find(speaker);
  if (found == g_xSpeakers.end()) {
    found = g_xSpeakers.emplace(speaker, BH_AISpeech(speaker)).first;
    // The set is looked up only here, so a speaker who has none at his first line stays silent
    // until the map is cleared.
    found->second.SetSet(FindSpeakersSet(speaker));
  }
  return found->second.Play(category, force);
}

void BH_AISpeakers_StartLevel() {
  g_xSpeakers.clear();
  BH_AISpeech_ClearGlobalCooldown();
  BH_AISpeech_Enable();
  BH_AISpeech_ReloadSets();
}

void BH_AISpeakers_EndLevel() {
  // Cleared before the sets, since the components may point into the set table.
  g_xSpeakers.clear();
  BH_AISpeech_FreeSets();
  BH_AISpeech_Disable();
}
