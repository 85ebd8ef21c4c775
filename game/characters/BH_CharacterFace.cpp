/*
 * Animates a character's mouth while it speaks, by giving each mouth shape its own weighted group
 * and player on the model's animation instance. Build makes these layers once and keeps only their
 * handles, which the lookups resolve again at each use. Update then closes every mouth shape and
 * opens those the current lip-sync key asks for. The shapes' array indices must equal the lip-sync
 * map's group numbers, because Update uses one index for both. When the instance is destroyed, the
 * hook makes the face forget it, and a later Build can start again.
 */
#include "game/characters/BH_CharacterFace.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_InstanceHooks.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/audio/lipsync/Kovan_LipSync.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "game/characters/BH_CharacterClient.h"

namespace {

struct PhonemeRow {
  const char* m_pszPhoneme;
  const char* m_pszViseme;
};

// The registration order fixes the visemes' numbers.
constexpr const char* kMB = "Face_m_b_p_x";
constexpr const char* kFV = "Face_f_v";
constexpr const char* kN = "Face_n_NG_CH_J_DH_d_g_t_k_z";
constexpr const char* kIH = "Face_IH_AE_AH_EY_AY_H";
constexpr const char* kR = "Face_r_ER";
constexpr const char* kW = "Face_W";
constexpr const char* kUW = "Face_UW_UH_OY";
constexpr const char* kAW = "Face_AW";
constexpr const char* kIY = "Face_IY_EH_y";
constexpr const char* kL = "Face_l_el";
constexpr const char* kAA = "Face_AA_AO_OW";
// Row order is what numbers the visemes: "x", "m", "p" and "b" share number 0, "v" then brings in
// number 1 and "ZH" number 2. Moving a row can renumber the groups.
constexpr PhonemeRow kPhonemes[kBHFacePhonemeCount] = {
    {"x", kMB},   {"m", kMB},   {"p", kMB},   {"b", kMB},   {"v", kFV},   {"f", kFV},   {"ZH", kN},
    {"CH", kN},   {"j", kN},    {"SH", kN},   {"s", kN},    {"z", kN},    {"DH", kN},   {"TH", kN},
    {"t", kN},    {"NG", kN},   {"g", kN},    {"k", kN},    {"h", kIH},   {"r", kR},    {"ER", kR},
    {"w", kW},    {"UH", kUW},  {"UW", kUW},  {"AW", kAW},  {"IY", kIY},  {"y", kIY},   {"IH", kIH},
    {"AE", kIH},  {"AY", kIH},  {"EY", kIH},  {"EH", kIY},  {"n", kN},    {"d", kN},    {"l", kL},
    {"AA", kAA},  {"AH", kIH},  {"AO", kAA},  {"OW", kAA},  {"OY", kUW}};

// Group handles count down from here: with 11 visemes they ask for 1000 to 990, and the eyes take
// 989.
constexpr uint32_t kFirstLayer = 1000;
constexpr uint32_t kFacePriority = 5;
constexpr uint32_t kFacePlayFlags = 512;
// The face runs this far ahead of the voice.
constexpr float kLeadSeconds = 0.05f;

uint32_t NameHash(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Without this the face would keep a dangling instance pointer, which its next lookup would
// follow.
void ForgetDestroyedInstance(Kovan_Animation_HierarchyInstance& instance) {
  for (BH_CharacterClient* character : BH_ClientCharacter_All()) {
    // The face's own record: the skin may already hold its next model (or none) by now.
    if (character->GetFace().IsOn(instance)) character->GetFace().Forget();
  }
}

// Rounds rather than truncates, so a product just under 50 still gives 50 ms.
int32_t MillisecondsOf(float seconds) { return static_cast<int32_t>(std::lround(seconds * 1000.0f)); }

}  // namespace

void BH_CharacterFace_RegisterPhonemes() {
  Kovan_LipSync_ClearMap();
  for (const PhonemeRow& row : kPhonemes) Kovan_LipSync_MapPhoneme(row.m_pszPhoneme, NameHash(row.m_pszViseme), row.m_pszViseme);
}

// There is one global hook for all characters, so each Build merely sets the same function again.
void BH_CharacterFace_InstallHook() { Kovan_Animation_InstanceDestroyedHook = ForgetDestroyedInstance; }

bool BH_CharacterFace::Build(Kovan_Animation_HierarchyInstance* instance) {
  // A built face ignores the instance passed in; it moves to another model only after Forget.
  if (m_bBuilt) return true;
  if (instance == nullptr) return false;
  m_bBuilt = true;
  m_pxInstance = instance;
  BH_CharacterFace_InstallHook();
  BH_CharacterFace_RegisterPhonemes();
  uint32_t visemes[kBHFaceMostVisemes];
  m_iVisemeCount = 0;
  // A repeated viseme fails the number test: after "x" the count is 1, so "m" with number 0 is
  // skipped, while "v" with number 1 is taken.
  for (const PhonemeRow& row : kPhonemes) {
    const uint32_t viseme = NameHash(row.m_pszViseme);
    // Each viseme once, numbered as the phoneme table numbered it.
    if (m_iVisemeCount < kBHFaceMostVisemes && Kovan_LipSync_GroupIndex(viseme) == m_iVisemeCount) {
      visemes[m_iVisemeCount++] = viseme;
    }
  }
  // The eyes go in first: a group that is the first of its parent's has no weight of its
  // own to drive, and nothing drives the eyes.
  m_xEyes = AddLayer(kFirstLayer - static_cast<uint32_t>(m_iVisemeCount), "m_pxEyeAnimation", NameHash("Face_BLINK"));
  for (int32_t i = 0; i < m_iVisemeCount; ++i) {
    m_axVisemes[i] = AddLayer(kFirstLayer - static_cast<uint32_t>(i), "m_pxVisemeAnimations", visemes[i]);
  }
  return true;
}

// A group of weight 0 under the root with one player of the animation beneath it.
BH_CharacterFace::Layer BH_CharacterFace::AddLayer(uint32_t group, const char* player, uint32_t animation) {
  Layer layer;
  Kovan_Animation_BlendNode* node = m_pxInstance->AddBlendNode(
      group, 0, kFacePriority, std::make_unique<Kovan_Animation_Transition>(0.0f), nullptr);
  if (node == nullptr) return layer;
  layer.m_uGroup = node->m_uHandle;
  // The viseme players all ask for the same name hash, so they need the free-handle flag, and the
  // handle is read back from the player.
  Kovan_Animation_Player* played =
      m_pxInstance->StartPlayer(NameHash(player), kFacePlayFlags | kKovanNodeFindFreeHandle, kFacePriority, animation,
                                std::make_unique<Kovan_Animation_Transition>(1.0f), node);
  if (played != nullptr) layer.m_uPlayer = played->m_uHandle;
  return layer;
}

// Touches only the face's own record, never the instance, so it can run while that is being
// destroyed.
void BH_CharacterFace::Forget() { *this = BH_CharacterFace{}; }

// The index must be kBHFaceEyes or lie within m_axVisemes; it is not checked here.
Kovan_Animation_Transition* BH_CharacterFace::FindWeight(int32_t viseme) const {
  const Layer& layer = viseme == kBHFaceEyes ? m_xEyes : m_axVisemes[viseme];
  const Kovan_Animation_BlendNode* group =
      m_pxInstance != nullptr && layer.m_uGroup != 0 ? m_pxInstance->FindBlendNode(layer.m_uGroup) : nullptr;
  return group != nullptr ? group->GetPreviousTransition() : nullptr;
}

Kovan_Animation_Player* BH_CharacterFace::FindPlayer(int32_t viseme) const {
  const Layer& layer = viseme == kBHFaceEyes ? m_xEyes : m_axVisemes[viseme];
  return m_pxInstance != nullptr && layer.m_uPlayer != 0 ? m_pxInstance->FindPlayer(layer.m_uPlayer) : nullptr;
}

float BH_CharacterFace::GetVisemeWeight(int32_t viseme) const {
  const Kovan_Animation_Transition* weight = FindWeight(viseme);
  return weight != nullptr ? weight->m_fWeight : 0.0f;
}

void BH_CharacterFace::Drive(int32_t viseme, float weight, uint8_t request) {
  if (Kovan_Animation_Transition* group = FindWeight(viseme)) group->m_fWeight = weight;
  if (Kovan_Animation_Player* player = FindPlayer(viseme)) player->RequestState(request);
}

void BH_CharacterFace::Update(uint32_t speaker, float seconds) {
  if (!m_bBuilt) return;
  // The reset precedes every early return, so the mouth closes when a line ends or has no key.
  for (int32_t i = 0; i < m_iVisemeCount; ++i) Drive(i, 0.0f, kKovanPlayerFinished);
  Kovan_LipSyncSlot* line = Kovan_LipSync_FindSlotBySpeaker(speaker);
  // Active means a slot exists for the speaker, even before its voice starts or without a track.
  m_bLipSyncActive = line != nullptr;
  if (line == nullptr || line->m_pxTrack == nullptr) return;
  if (!line->m_bStarted) {
    const Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(line->m_iVoice);
    // The line stays unstarted here, so the next frame tries again.
    if (voice == nullptr || voice->IsStartPending()) return;
    line->m_bStarted = true;
    line->m_iStart = MillisecondsOf(seconds);
  }
  // A line started at 10.000 s stores 10000 and in that same frame looks up 10050.
  const Kovan_LipSyncEntry* key = line->GetEntry(MillisecondsOf(seconds + kLeadSeconds));
  if (key == nullptr) return;
  Kovan_LipSync_GroupWeightsInto(*key, &m_axWeights);
  // Zero weights are skipped because the reset has already handled them, and driving them would
  // set their players playing.
  for (int32_t i = 0; i < m_iVisemeCount && i < static_cast<int32_t>(m_axWeights.size()); ++i) {
    if (m_axWeights[i].m_fWeight != 0.0f) Drive(i, m_axWeights[i].m_fWeight, kKovanPlayerPlaying);
  }
}
