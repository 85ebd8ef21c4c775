// The interaction prompt: which candidates fill the three slots and in which order (the
// use button takes one, the weapon notices and pick-ups their own), the weapon notices'
// thresholds, the ammunition pick-ups, and what firing a slot sends (the door's use from
// the player, the ladder and kill moves from the character to itself, the pick-up request).
#include "game/player/BH_InteractionPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds hand-made character snapshots to the prompt and checks what it offers and what it sends.
// Refresh turns a snapshot and the weapon's figures into slots, Kinds reads those slots back, and
// Publish copies them into the game variables. Fire acts on a prompt that has been refreshed, so
// the sending tests pass the same snapshot first to Refresh and then to Fire. Messages go out
// through the BH_PromptActions interface, which a recorder stands in for here.
constexpr uint32_t kPromptPlayer = 1000;
constexpr uint32_t kPromptCharacter = 150010;
constexpr uint32_t kPromptDoor = 100640;
constexpr uint32_t kPromptPickup = 100700;

// The other fields keep their defaults, so each case sets only what it is about.
BH_PromptCharacter Character() {
  BH_PromptCharacter c;
  c.m_uGuid = kPromptCharacter;
  return c;
}

// The rounds set here are the character's own count, separate from the loaded figure in
// BH_PromptWeaponHud; a test can make the two differ.
BH_PromptCharacter WithWeapon(float spare, int32_t loaded = 10, float capacity = 30.0f) {
  BH_PromptCharacter c = Character();
  c.m_bWeaponSelected = true;
  c.m_fClipCapacity = capacity;
  c.m_bHasAmmoStore = true;
  c.m_fSpareAmmo = spare;
  c.m_iLoadedRounds = loaded;
  return c;
}

// A distance of 2 lies inside the use range. The limit is exclusive: a door at exactly
// kBHPromptUseRange is not offered.
void NearDoor(BH_PromptCharacter& c) {
  c.m_uNearestUsable = kPromptDoor;
  c.m_bUsableFoundDirectly = true;
  c.m_fUsableDistance = 2.0f;
}

// The key decides what the pick-up means. 0xA1 matches the carried weapon, so the pick-up counts
// as ammunition for it, while another key such as 0xB2 is a new weapon to be offered.
void TouchingWeapon(BH_PromptCharacter& c, uint32_t key) {
  c.m_uTouchedPickup = kPromptPickup;
  c.m_bPickupDefined = true;
  c.m_bHasWeaponSlots = true;
  c.m_uPickupItemKind = 0;
  c.m_uPickupItemKey = key;
  c.m_auCarriedWeaponKeys[0] = 0xA1;
}

// Empty slots are left out, so the list shows the order of the candidates but not the slot number
// each one has.
std::vector<int32_t> Kinds(const BH_InteractionPrompt& prompt) {
  std::vector<int32_t> kinds;
  for (int32_t slot = 0; slot < kBHPromptSlots; ++slot)
    if (prompt.GetKind(slot) != kBHPromptNone) kinds.push_back(prompt.GetKind(slot));
  return kinds;
}

class RecordingActions : public BH_PromptActions {
 public:
  struct Sent {
    uint16_t m_uId;
    uint32_t m_uSource;
    uint32_t m_uDestination;
    std::vector<uint8_t> m_auPayload;
  };
  bool Send(uint16_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t length) override {
    // The bytes are copied, because the sender's buffer need not outlive the call. A length of 0
    // gives an empty vector.
    m_axSent.push_back({id, source, destination, std::vector<uint8_t>(payload, payload + length)});
    return true;
  }
  void SetInteractionState(int32_t state) override { m_iState = state; }
  // Masks are gathered with OR, so a test sees every bit cleared over several calls.
  void ClearRequests(uint32_t mask) override { m_uCleared |= mask; }
  std::vector<Sent> m_axSent;
  int32_t m_iState = 0;
  uint32_t m_uCleared = 0;
};

TEST(InteractionPromptTest, SlotsAreFilledInRuleOrderWithOneUseButtonCandidate) {
  BH_PromptWeaponHud low;
  // 0.2 is under the quarter at which reload is asked for, so every case with a weapon that can
  // reload also shows the reload prompt, while the unarmed ones show that it takes a selected
  // weapon.
  low.m_fAmmoFraction = 0.2f;
  BH_PromptCharacter doorAndLadder = Character();
  NearDoor(doorAndLadder);
  doorAndLadder.m_bAtLadder = true;
  // Reload, door and pick-up use different buttons, so all three fit and fill every slot.
  BH_PromptCharacter reloadDoorPickup = WithWeapon(60.0f);
  NearDoor(reloadDoorPickup);
  TouchingWeapon(reloadDoorPickup, 0xB2);
  BH_PromptCharacter farDoor = Character();
  NearDoor(farDoor);
  farDoor.m_fUsableDistance = kBHPromptUseRange;
  BH_PromptCharacter sightOnly = Character();
  NearDoor(sightOnly);
  sightOnly.m_bUsableFoundDirectly = false;
  // The finishing move and the ladder compete for the use button, and the one tried first keeps
  // it.
  BH_PromptCharacter finishing = Character();
  finishing.m_uKillMoveTarget = 150020;
  finishing.m_iKillMoveType = 1;
  finishing.m_bAtLadder = true;
  BH_PromptCharacter finishingAsked = finishing;
  finishingAsked.m_uRequests = kBHPromptKillMoveRequested;
  // The touched weapon is one not carried, which would be offered if the character were not
  // climbing.
  BH_PromptCharacter climbing = Character();
  climbing.m_bClimbing = true;
  TouchingWeapon(climbing, 0xB2);
  BH_PromptCharacter disabled = doorAndLadder;
  disabled.m_bControllerEnabled = false;
  BH_PromptCharacter ropeMultiplayer = Character();
  ropeMultiplayer.m_bAtRope = true;
  ropeMultiplayer.m_bSinglePlayer = false;
  // The weapon that makes the rope available also brings its own reload notice, which takes the
  // slot before it.
  BH_PromptCharacter ropeMultiplayerArmed = WithWeapon(60.0f);
  ropeMultiplayerArmed.m_bAtRope = true;
  ropeMultiplayerArmed.m_bSinglePlayer = false;
  const struct {
    const char* what;
    BH_PromptCharacter character;
    std::vector<int32_t> kinds;
  } cases[] = {
      {"a door and a ladder: the door only", doorAndLadder, {kBHPromptOpenDoor}},
      {"reload, door and weapon", reloadDoorPickup, {kBHPromptReload, kBHPromptOpenDoor, kBHPromptPickupWeapon}},
      {"a door at the use range is out of reach", farDoor, {}},
      {"a door seen only far off", sightOnly, {}},
      {"the finishing move before the ladder", finishing, {kBHPromptFinishMove}},
      {"a kill move asked for stops the search", finishingAsked, {kBHPromptFinishMove}},
      {"no pick-up while climbing", climbing, {}},
      {"a disabled controller", disabled, {}},
      {"the rope in multiplayer needs a weapon", ropeMultiplayer, {}},
      {"the rope in multiplayer with a weapon", ropeMultiplayerArmed, {kBHPromptReload, kBHPromptFastRope}},
  };
  for (const auto& c : cases) {
    // A new prompt for each case keeps slots of the previous one from blocking candidates.
    BH_InteractionPrompt prompt(kPromptPlayer);
    prompt.Refresh(c.character, low);
    EXPECT_EQ(Kinds(prompt), c.kinds) << c.what;
  }
}

// Reload is asked for from a quarter of the clip, or under three rounds with more loadable;
// a weapon of two rounds or fewer, and a thrown one, never asks; an empty store asks
// nothing but shows out of ammunition once the weapon is empty too.
TEST(InteractionPromptTest, WeaponNoticeThresholds) {
  // The loaded and loadable columns go to the weapon's figures, the rounds column to the
  // character. In the third row reload is asked for because 2 is under three and 10 more can be
  // loaded, although the character's own count says 10; with 3 loaded, or with nothing loadable,
  // the same fraction of 0.26 stays silent. The capacities 2.0 and 2.5 mark both sides of the
  // two-round limit.
  const struct {
    float fraction;
    int32_t loaded;
    int32_t loadable;
    float capacity;
    uint32_t itemKind;
    float spare;
    int32_t rounds;
    std::vector<int32_t> kinds;
  } cases[] = {
      {0.25f, 10, 0, 30.0f, 0, 60.0f, 10, {kBHPromptReload}},
      {0.26f, 3, 10, 30.0f, 0, 60.0f, 10, {}},
      {0.26f, 2, 10, 30.0f, 0, 60.0f, 10, {kBHPromptReload}},
      {0.26f, 2, 0, 30.0f, 0, 60.0f, 10, {}},
      {0.1f, 0, 0, 2.0f, 0, 60.0f, 0, {}},
      {0.1f, 0, 0, 2.0f, 0, 0.0f, 0, {}},
      {0.1f, 0, 0, 2.5f, 0, 60.0f, 0, {kBHPromptReload}},
      {0.1f, 0, 0, 30.0f, 1, 60.0f, 0, {}},
      {0.1f, 0, 0, 30.0f, 0, 0.0f, 0, {kBHPromptOutOfAmmo}},
      {0.1f, 1, 0, 30.0f, 0, 0.0f, 1, {}},
  };
  for (const auto& c : cases) {
    BH_PromptCharacter character = WithWeapon(c.spare, c.rounds, c.capacity);
    character.m_uWeaponItemKind = c.itemKind;
    BH_InteractionPrompt prompt(kPromptPlayer);
    prompt.Refresh(character, {c.fraction, c.loaded, c.loadable});
    EXPECT_EQ(Kinds(prompt), c.kinds) << "fraction " << c.fraction << ", loaded " << c.loaded << ", capacity "
                                      << c.capacity << ", spare " << c.spare;
  }
}

TEST(InteractionPromptTest, AmmunitionPickupsAtAndBelowTheStoresMaximum) {
  // The maximum is 90 in each case, so 40 is below it and 90 is at it. Below it a carried weapon's
  // ammunition shows no prompt because it is collected unasked; loose ammunition shows none either
  // but is not collected that way.
  const struct {
    const char* what;
    uint32_t itemKind;
    uint32_t key;
    bool weaponSlots;
    float quantity;
    std::vector<int32_t> kinds;
    bool collectsUnasked;
  } cases[] = {
      {"a carried weapon's ammunition below the maximum", 0, 0xA1, true, 40.0f, {}, true},
      {"a carried weapon's ammunition at the maximum", 0, 0xA1, true, 90.0f, {kBHPromptAmmoFull}, false},
      {"loose ammunition at the maximum", 2, 0xC1, true, 90.0f, {kBHPromptAmmoFull}, false},
      {"loose ammunition below it", 2, 0xC1, true, 40.0f, {}, false},
      {"loose ammunition without weapon slots", 2, 0xC1, false, 90.0f, {kBHPromptAmmoFull}, false},
  };
  for (const auto& c : cases) {
    BH_PromptCharacter character = WithWeapon(60.0f);
    TouchingWeapon(character, c.key);
    // This and the next line override what TouchingWeapon has just set, so they must come after
    // it.
    character.m_uPickupItemKind = c.itemKind;
    character.m_bHasWeaponSlots = c.weaponSlots;
    character.m_fPickupAmmoQuantity = c.quantity;
    character.m_fPickupAmmoMaximum = 90.0f;
    BH_InteractionPrompt prompt(kPromptPlayer);
    // The default weapon figures raise no reload notice here, so the lists hold only what the
    // pick-up brings.
    prompt.Refresh(character, {});
    EXPECT_EQ(Kinds(prompt), c.kinds) << c.what;
    EXPECT_EQ(prompt.CollectsUnasked(), c.collectsUnasked) << c.what;
  }
  EXPECT_EQ(std::string(BH_Interaction_PromptKey(kBHPromptAmmoFull)), "ACTION_AMMO_FULL");
}

TEST(InteractionPromptTest, CandidatesConflictByButtonAndAFourthIsDropped) {
  EXPECT_TRUE(BH_InteractionPrompt::Conflicts(kBHPromptOpenDoor, kBHPromptFinishMove));
  // A kind conflicts with itself, which is what keeps a duplicate from taking a second slot.
  EXPECT_TRUE(BH_InteractionPrompt::Conflicts(kBHPromptReload, kBHPromptReload));
  EXPECT_FALSE(BH_InteractionPrompt::Conflicts(kBHPromptReload, kBHPromptAmmoFull));
  EXPECT_FALSE(BH_InteractionPrompt::Conflicts(8, 8)) << "kinds 6 to 11 belong to no group";
  BH_InteractionPrompt prompt(kPromptPlayer);
  prompt.AddCandidate(kBHPromptReload, 999);
  // This duplicate is refused, so the next two candidates take slots 1 and 2; the full-ammunition
  // notice then comes as a fourth and finds no room.
  prompt.AddCandidate(kBHPromptReload, 999);
  prompt.AddCandidate(kBHPromptOutOfAmmo, 999);
  prompt.AddCandidate(kBHPromptOpenDoor, kPromptDoor);
  prompt.AddCandidate(kBHPromptAmmoFull, 999);
  EXPECT_EQ(Kinds(prompt), (std::vector<int32_t>{kBHPromptReload, kBHPromptOutOfAmmo, kBHPromptOpenDoor}));
  prompt.Publish();
  EXPECT_EQ(BH_GameVariables_Get().m_aiActionPrompt[2], kBHPromptOpenDoor);
  prompt.Reset();
  // Publishing the emptied slots has to overwrite the game variables, or the old prompt would stay
  // on show.
  prompt.Publish();
  EXPECT_EQ(BH_GameVariables_Get().m_aiActionPrompt[0], kBHPromptNone);
}

TEST(InteractionPromptTest, FiringSendsTheChosenActionsMessage) {
  BH_PromptCharacter door = Character();
  NearDoor(door);
  door.m_uRequests = kBHPromptUseRequested;
  BH_PromptCharacter finishing = Character();
  finishing.m_uKillMoveTarget = 150020;
  finishing.m_iKillMoveType = 1;
  BH_PromptCharacter finishingAsked = finishing;
  finishingAsked.m_uRequests = kBHPromptKillMoveRequested;
  BH_PromptCharacter ladder = Character();
  ladder.m_bAtLadder = true;
  ladder.m_uRequests = kBHPromptUseRequested;
  BH_PromptCharacter pickup = Character();
  TouchingWeapon(pickup, 0xB2);
  pickup.m_uRequests = kBHPromptPickupRequested;
  // Only the door's use comes from the player; the other messages go from the character to itself.
  // The pick-up's payload is the item's id in little-endian order: 5C 89 01 00 is 0x0001895C, or
  // 100700, which is kPromptPickup.
  const struct {
    const char* what;
    BH_PromptCharacter character;
    uint16_t id;
    uint32_t source;
    uint32_t destination;
    std::vector<uint8_t> payload;
  } cases[] = {
      {"the door's use", door, kBHMsgPromptUse, kPromptPlayer, kPromptDoor, {0, 0, 0, 0}},
      {"the finishing move", finishingAsked, kBHMsgPromptKillMove, kPromptCharacter, kPromptCharacter, {}},
      {"the ladder", ladder, kBHMsgPromptLadder, kPromptCharacter, kPromptCharacter, {}},
      {"the weapon pick-up", pickup, kBHMsgPromptPickup, kPromptCharacter, kPromptCharacter, {0x5C, 0x89, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    BH_InteractionPrompt prompt(kPromptPlayer);
    prompt.Refresh(c.character, {});
    RecordingActions actions;
    prompt.Fire(c.character, actions);
    // Stops the test unless exactly one message was sent, as the checks below read the first
    // entry.
    ASSERT_EQ(actions.m_axSent.size(), 1u) << c.what;
    EXPECT_EQ(actions.m_axSent[0].m_uId, c.id) << c.what;
    EXPECT_EQ(actions.m_axSent[0].m_uSource, c.source) << c.what;
    EXPECT_EQ(actions.m_axSent[0].m_uDestination, c.destination) << c.what;
    EXPECT_EQ(actions.m_axSent[0].m_auPayload, c.payload) << c.what;
  }
  // Offered but not asked for: nothing is sent.
  BH_InteractionPrompt prompt(kPromptPlayer);
  prompt.Refresh(finishing, {});
  RecordingActions idle;
  prompt.Fire(finishing, idle);
  EXPECT_TRUE(idle.m_axSent.empty());
  RecordingActions picked;
  // The same prompt still holds the finishing move, so Refresh has to replace the old slots and
  // not add to them.
  prompt.Refresh(pickup, {});
  prompt.Fire(pickup, picked);
  EXPECT_EQ(picked.m_iState, 2);
  // Equality means that the pick-up's bits were cleared and no others.
  EXPECT_EQ(picked.m_uCleared, kBHPromptPickupCleared);
}

}  // namespace
