/*
 * Holds this process's single interaction prompt and ties it to the client humans.
 * BH_HumanPrompt_Refresh copies the human's state into a stored snapshot and lets the prompt
 * choose its candidates from it. The two firing functions work from that snapshot and not from the
 * live human, so a refresh has to come first for them to see current requests. Without a prompt,
 * refreshing does nothing, candidates read as empty and firing returns false.
 */
#include "game/player/BH_HumanPrompt.h"

#include <cstdio>
#include <memory>

#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanPlayerServices.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_HudBase.h"

namespace {

constexpr int32_t kLadderNearFlag = 0;
constexpr int32_t kRopeNearFlag = 1;
constexpr int32_t kFinishingCategory = 1;

// The character's id is kept beside its snapshot so that a later firing can reach the same human.
// No pointer to the human is stored, so it may disappear between refreshes.
struct Prompt {
  explicit Prompt(uint32_t owner) : m_xPrompt(owner) {}
  BH_InteractionPrompt m_xPrompt;
  uint32_t m_uCharacter = 999;
  BH_PromptCharacter m_xCharacter;
};
std::unique_ptr<Prompt> g_pxPrompt;

// The human's own calls behind the prompt's actions.
class HumanActions : public BH_PromptActions {
 public:
  bool Send(uint16_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t length) override {
    const bool sent = BH_PromptActions::Send(id, source, destination, payload, length);
    // Headless runs see the prompt act by this line.
    if (sent) std::printf("prompt: message 0x%04X to %u\n", static_cast<unsigned>(id), destination);
    return sent;
  }
  void PlayPickupCue() override { BH_SoundCue_Play(BH_SoundCue::WeaponPickup); }
  void ClearRequests(uint32_t mask) override { BH_HumanPlayerServices_Get().ClearActionRequests(m_uCharacter, mask); }
  uint32_t m_uCharacter = 999;
};

// GetKind answers an out-of-range slot with the empty kind, so a bad index is refused here too.
bool IsFilled(int32_t slot) { return g_pxPrompt != nullptr && g_pxPrompt->m_xPrompt.GetKind(slot) != kBHPromptNone; }

}  // namespace

// Fields not set here keep their defaults, and the rules lean on that: with no weapon marked as
// selected, there are no reload or empty-weapon notices, and a rope is offered only in single
// player.
BH_PromptCharacter BH_HumanPrompt_Describe(const BH_HumanClient& human) {
  BH_PromptCharacter c;
  c.m_uGuid = human.GetGuid();
  c.m_bControllerEnabled = human.IsPlayerControlled();
  c.m_uRequests = human.GetRequests();
  c.m_uCharacterState = human.GetStateFlags();
  c.m_bClimbing = human.IsOnLadder() || human.IsOnRope();
  c.m_bAtLadder = human.GetPlayerFlag(kLadderNearFlag);
  c.m_bAtRope = human.GetPlayerFlag(kRopeNearFlag);
  c.m_bSinglePlayer = BH_Game_IsSinglePlayer();
  const BH_KillMoveTarget& killMove = human.GetKillMoveSearch();
  c.m_uKillMoveTarget = killMove.m_uGuid;
  // An id that no longer finds a client human counts as excluded, so a target that has gone is not
  // offered.
  c.m_bKillTargetExcluded = killMove.m_uGuid != 999 && BH_ClientHuman_Find(killMove.m_uGuid) == nullptr;
  c.m_iKillMoveType = killMove.m_iCategory == kFinishingCategory ? 1 : 0;
  c.m_uUseTarget = human.GetUseTarget();
  c.m_bUseTargetAvailable = c.m_uUseTarget != 999;
  c.m_uTouchedPickup = human.GetTouchedPickup();
  return c;
}

bool BH_HumanPrompt_Create(uint32_t owner) {
  if (g_pxPrompt != nullptr) return false;
  g_pxPrompt = std::make_unique<Prompt>(owner);
  return true;
}

void BH_HumanPrompt_Destroy() { g_pxPrompt.reset(); }

void BH_HumanPrompt_Refresh(uint32_t character) {
  if (g_pxPrompt == nullptr) return;
  const BH_HumanClient* human = BH_ClientHuman_Find(character);
  g_pxPrompt->m_uCharacter = character;
  // The default snapshot has the id 999, at which the evaluation stops right after the reset.
  g_pxPrompt->m_xCharacter = human != nullptr ? BH_HumanPrompt_Describe(*human) : BH_PromptCharacter{};
  g_pxPrompt->m_xPrompt.Refresh(g_pxPrompt->m_xCharacter, BH_PromptWeaponHud_Read());
}

void BH_HumanPrompt_Candidate(int32_t slot, int32_t* kind, uint32_t* id) {
  *kind = g_pxPrompt != nullptr ? g_pxPrompt->m_xPrompt.GetKind(slot) : kBHPromptNone;
  *id = g_pxPrompt != nullptr ? g_pxPrompt->m_xPrompt.GetId(slot) : 999u;
}

// True means the kind was handled, not that anything was sent. Firing leaves the snapshot as it
// is, so a second call before the next refresh acts on the same request again.
bool BH_HumanPrompt_FireGeneral(int32_t slot) {
  if (!IsFilled(slot)) return false;
  HumanActions actions;
  actions.m_uCharacter = g_pxPrompt->m_uCharacter;
  const BH_InteractionPrompt& prompt = g_pxPrompt->m_xPrompt;
  return prompt.FireGeneral(prompt.GetKind(slot), prompt.GetId(slot), g_pxPrompt->m_xCharacter, actions);
}

bool BH_HumanPrompt_FirePickup(int32_t slot) {
  if (!IsFilled(slot)) return false;
  HumanActions actions;
  actions.m_uCharacter = g_pxPrompt->m_uCharacter;
  return g_pxPrompt->m_xPrompt.FirePickup(g_pxPrompt->m_xPrompt.GetKind(slot), g_pxPrompt->m_xCharacter, actions);
}
