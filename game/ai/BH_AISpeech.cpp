/*
 * Decides whether a soldier may speak, draws a line from his set and sends it to him as a message.
 * The set table, the cool-down and the on and muted switches are shared by all BH_AISpeech
 * objects, so one soldier's line holds back the others. ReloadSets has to run before FindSet can
 * return a set, and FreeSets empties the slots that earlier FindSet pointers still lead to.
 */
#include "game/ai/BH_AISpeech.h"

#include <cstdio>
#include <cstring>

#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

float g_cooldown = 0.0f;
bool g_bSpeechOn = false;
bool g_bMuted = false;
BH_AISpeechSet g_axSets[kBHSpeechSetSlots];
int32_t g_iSetCount = 0;

constexpr int32_t kUnfruitfulSearch = 29, kSoundAlarm = 30;

// The categories in the order a set's keys are read: "SOUND_ALARM" before
// "UNFRUITFUL_SEARCH".
int32_t ReadOrder(int32_t i) {
  if (i == kUnfruitfulSearch) return kSoundAlarm;
  if (i == kSoundAlarm) return kUnfruitfulSearch;
  return i;
}

// Adds at most one line to a category, since a key gives one integer; categories that share a name
// read the same key and get the same line. The slot must be empty beforehand, as lines are
// appended.
void FillSet(BH_AISpeechSet& slot, const Kovan_PropertySet& set) {
  slot.m_uSetHash = set.GetSetHash();
  for (int32_t i = 0; i < kBHSpeechCategoryCount; ++i) {
    const int32_t category = ReadOrder(i);
    const uint32_t key = Kovan_Hash_NameNoCase(BH_Human_SpeechCategoryName(category));
    if (set.FindEntry(key, true) == nullptr) continue;
    slot.m_axCategories[category].m_auLines.push_back(static_cast<uint32_t>(set.GetInt(key, 0)));
  }
}

}  // namespace

uint32_t BH_AISpeechLines::PickRandom() const {
  if (m_auLines.empty()) return 0;
  return m_auLines[Kovan_Random_Global().Next() % m_auLines.size()];
}

BH_AISpeech::BH_AISpeech(uint32_t speaker) : m_uSpeaker(speaker) { g_bMuted = false; }

// Forcing overrides only the speaker's own switch; while speech is off as a whole, even a forced
// line is refused.
bool BH_AISpeech::CanSpeak(bool force) const { return g_bSpeechOn && (m_bEnabled || force); }

bool BH_AISpeech::IsTalking() const { return Kovan_Dialogue_IsSpeakerTalking(m_uSpeaker); }

uint32_t BH_AISpeech::Play(int32_t category, bool force) {
  if (g_bMuted || !CanSpeak(force) || m_iBusy != -1) return 0;
  // The range test has to pass before the category indexes the set's array below.
  if (!BH_AISpeech_IsGlobalReady(category) || m_pxSet == nullptr || category == kBHSpeechNeverPlayed ||
      category < 0 || category >= kBHSpeechCategoryCount || IsTalking())
    return 0;
  m_iLastCategory = category;
  const uint32_t line = m_pxSet->m_axCategories[category].PickRandom();
  // 0 stands for no line, so nothing is sent and the cool-down is not started.
  if (line == 0) return 0;
  if (Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSpeechLine, sizeof(line), 0, nullptr)) {
    std::memcpy(message->m_pPayload, &line, sizeof(line));
    message->m_uDestination = message->m_uSource = m_uSpeaker;
    Kovan_Message_Send(message, true, true);
  }
  std::printf("ai: %u says %s: line 0x%08X (message 0x%04X)\n", m_uSpeaker, BH_Human_SpeechCategoryName(category), line,
              kBHMsgSpeechLine);
  std::fflush(stdout);
  BH_AISpeech_StartGlobalCooldown();
  return line;
}

void BH_AISpeech_Enable() {
  g_bSpeechOn = true;
  g_bMuted = false;
}

void BH_AISpeech_Disable() { g_bSpeechOn = false; }

void BH_AISpeech_ReloadSets() {
  BH_AISpeech_FreeSets();
  const uint32_t category = Kovan_Hash_NameNoCase("Dialogue");
  const uint32_t base = Kovan_Hash_NameNoCase("New");
  const int32_t count = Kovan_PropertySet_CountDerived(category, base, false);
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_PropertySet* set = Kovan_PropertySet_GetDerived(category, base, false, i);
    if (set == nullptr) continue;
    // A full table does not end the loop, so each set left over is logged: of 12 sets, 10 are
    // filled in and 2 reported.
    if (g_iSetCount == kBHSpeechSetSlots) {
      std::fprintf(stderr, "ai: dialogue set 0x%08X left out: the speaker table holds %d\n", set->GetSetHash(),
                   kBHSpeechSetSlots);
      continue;
    }
    FillSet(g_axSets[g_iSetCount++], *set);
  }
}

void BH_AISpeech_FreeSets() {
  for (BH_AISpeechSet& set : g_axSets) set = BH_AISpeechSet{};
  g_iSetCount = 0;
}

int32_t BH_AISpeech_GetSetCount() { return g_iSetCount; }

const BH_AISpeechSet* BH_AISpeech_FindSet(uint32_t setHash) {
  // Only filled slots are searched; the emptied ones carry hash 0.
  for (int32_t i = 0; i < g_iSetCount; ++i)
    if (g_axSets[i].m_uSetHash == setHash) return &g_axSets[i];
  return nullptr;
}

void BH_AISpeech_StartGlobalCooldown() { g_cooldown = Kovan_Random_FloatInRange(2.5f, 5.0f); }

void BH_AISpeech_ClearGlobalCooldown() { g_cooldown = 0.0f; }

void BH_AISpeech_TickCooldown(float seconds) {
  // The last step may pass below 0: 0.01 less 0.03 leaves -0.02, which IsGlobalReady takes as
  // ready.
  if (g_cooldown > 0.0f) g_cooldown -= seconds;
}

float BH_AISpeech_GetCooldown() { return g_cooldown; }

bool BH_AISpeech_IsGlobalReady(int32_t category) {
  return g_cooldown <= 0.0f || category == kBHSpeechDeath || category == kBHSpeechInjured;
}
