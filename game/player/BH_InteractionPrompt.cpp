/*
 * Chooses the contextual actions to offer and carries out those the character's requests ask for.
 * Evaluate runs its rules in a fixed order (weapon notices, kill move, movement offers, pick-ups),
 * and AddCandidate fills the first free slot, so an earlier rule wins over a later one it
 * conflicts with. The rules read just the snapshot and the HUD values passed in, while effects on
 * the game go out through BH_PromptActions. Publish copies the slots as they stand, so it belongs
 * after a refresh.
 */
#include "game/player/BH_InteractionPrompt.h"

#include <algorithm>
#include <iterator>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

constexpr uint32_t kBusyState = 0x400;
constexpr uint32_t kInKillMove = 0xC000;
// The same bit as kBusyState but tested on the movement state, a different word; the two are not
// interchangeable.
constexpr uint32_t kMovementBlocked = 0x400;
constexpr float kWeaponNoticeFraction = 0.25f;
constexpr int32_t kFewLoadedRounds = 3;
constexpr float kLeastClipCapacity = 2.0f;
constexpr uint32_t kThrownItemKind = 1;
constexpr uint32_t kWeaponItemKind = 0;
constexpr uint32_t kAmmoItemKind = 2;

// Kinds that exclude one another, so at most one of them holds a slot. Vault and the kill moves
// belong here although they answer to request bits of their own.
bool InUseGroup(int32_t kind) {
  switch (kind) {
    case kBHPromptOpenDoor:
    case kBHPromptUse:
    case kBHPromptLadder:
    case kBHPromptFastRope:
    case kBHPromptVault:
    case kBHPromptKillMove:
    case kBHPromptFinishMove:
      return true;
    default:
      return false;
  }
}

// These kinds conflict only with themselves: a reload notice and a full-ammunition notice can
// stand together, two reload notices cannot.
bool IsOwnGroup(int32_t kind) {
  return kind == kBHPromptReload || kind == kBHPromptPickupWeapon || kind == kBHPromptOutOfAmmo ||
         kind == kBHPromptAmmoFull;
}

// Ropes and ladders are offered to a character that is free to take them.
bool FreeToClimb(const BH_PromptCharacter& c) {
  return !c.m_bEquipmentBusy && c.m_iInteractionState == 0 && (c.m_uMovementState & kMovementBlocked) == 0 &&
         !c.m_bControllerVetoes;
}

}  // namespace

BH_PromptWeaponHud BH_PromptWeaponHud_Read() {
  BH_PromptWeaponHud hud;
  // One variable stands for all three. If it is absent, the defaults (fraction 1, no rounds) fail
  // both low-ammunition tests, so no notice appears.
  if (Kovan_Console_FindVarA("BH.HUD.Weapons.AmmoFraction") == nullptr) return hud;
  hud.m_fAmmoFraction = Kovan_Console_GetVarFloatA("BH.HUD.Weapons.AmmoFraction");
  hud.m_iLoadedAmmo = Kovan_Console_GetVarIntA("BH.HUD.Weapons.LoadedAmmo");
  hud.m_iLoadedAmmoAvailable = Kovan_Console_GetVarIntA("BH.HUD.Weapons.LoadedAmmoAvailable");
  return hud;
}

bool BH_PromptActions::Send(uint16_t id, uint32_t source, uint32_t destination, const uint8_t* payload,
                            uint32_t length) {
  Kovan_Message* message = Kovan_Message_Alloc(id, length, 0, nullptr);
  if (message == nullptr) return false;
  // A null payload is fine with length 0, as the copy then covers nothing.
  std::copy(payload, payload + length, message->m_pPayload);
  message->m_uSource = source;
  message->m_uDestination = destination;
  message->m_uFlags |= kKovanMessageReliable;
  return Kovan_Message_Send(message, true, true);
}

// Must precede each evaluation: slots still filled from the last frame would block new candidates,
// and the unasked-collection flag would linger.
void BH_InteractionPrompt::Reset() {
  std::fill(std::begin(m_auIds), std::end(m_auIds), 999u);
  std::fill(std::begin(m_aiKinds), std::end(m_aiKinds), kBHPromptNone);
  m_fRangeLimit = 1e30f;
  m_bCollectUnasked = false;
}

bool BH_InteractionPrompt::Conflicts(int32_t a, int32_t b) {
  return (InUseGroup(a) && InUseGroup(b)) || (a == b && IsOwnGroup(a));
}

void BH_InteractionPrompt::AddCandidate(int32_t kind, uint32_t id) {
  for (int32_t slot = 0; slot < kBHPromptSlots; ++slot) {
    if (m_aiKinds[slot] != kBHPromptNone) continue;
    // Slots fill from 0 without gaps, so those before the first free one are all the candidates so
    // far.
    for (int32_t before = 0; before < slot; ++before)
      if (Conflicts(kind, m_aiKinds[before])) return;
    m_aiKinds[slot] = kind;
    m_auIds[slot] = id;
    return;
  }
}

void BH_InteractionPrompt::AddWeaponNotices(const BH_PromptCharacter& c, const BH_PromptWeaponHud& hud) {
  // Either test is enough: a quarter or less of the ammunition, or fewer than 3 rounds loaded
  // while more are available.
  const bool running =
      hud.m_fAmmoFraction <= kWeaponNoticeFraction || (hud.m_iLoadedAmmo < kFewLoadedRounds && hud.m_iLoadedAmmoAvailable > 0);
  // A weapon of two rounds or fewer is reloaded round by round: it never asks.
  if (!running || !c.m_bWeaponSelected || !(c.m_fClipCapacity > kLeastClipCapacity) ||
      c.m_uWeaponItemKind == kThrownItemKind || !c.m_bHasAmmoStore)
    return;
  // With spare ammunition the notice is to reload; with none it appears only once the weapon is
  // empty. Two rounds left and no spares therefore show nothing.
  if (c.m_fSpareAmmo != 0.0f) {
    if (!c.m_bClimbing && (c.m_uCharacterState & kBusyState) == 0) AddCandidate(kBHPromptReload, 999);
  } else if (c.m_iLoadedRounds == 0) {
    AddCandidate(kBHPromptOutOfAmmo, 999);
  }
}

// All of these share the use group, so the first that applies takes the slot and the rest are
// dropped. A kill move already offered shuts them all out.
void BH_InteractionPrompt::AddMovementOffers(const BH_PromptCharacter& c) {
  // Reset leaves the limit at 1e30, so the use range of 3.5 decides unless something lowers it; an
  // object at exactly 3.5 is out.
  const float range = std::min(m_fRangeLimit, kBHPromptUseRange);
  if (c.m_uNearestUsable != 999 && c.m_bUsableFoundDirectly && c.m_fUsableDistance < range)
    AddCandidate(kBHPromptOpenDoor, c.m_uNearestUsable);
  if (c.m_bUseTargetAvailable && c.m_uUseTarget != 999) AddCandidate(kBHPromptUse, c.m_uUseTarget);
  if (c.m_bAtRope && FreeToClimb(c) && (c.m_bSinglePlayer || (c.m_bWeaponSelected && c.m_uWeaponItemKind == 0)))
    AddCandidate(kBHPromptFastRope, 999);
  if (c.m_bAtLadder && FreeToClimb(c)) AddCandidate(kBHPromptLadder, 999);
  if (c.m_bVaultAvailable && !c.m_bEquipmentBusy && (c.m_uMovementState & kMovementBlocked) == 0)
    AddCandidate(kBHPromptVault, 999);
}

void BH_InteractionPrompt::AddPickups(const BH_PromptCharacter& c) {
  if (c.m_uTouchedPickup == 999) return;
  const bool full = c.m_fPickupAmmoQuantity >= c.m_fPickupAmmoMaximum;
  if (c.m_bHasWeaponSlots) {
    if (!c.m_bPickupDefined) return;
    if (c.m_uPickupItemKind == kWeaponItemKind) {
      // A weapon not carried is offered. For a carried one the store decides: 90 of 90 shows the
      // full notice, 30 of 90 is collected without a prompt.
      const bool carried = c.m_uPickupItemKey == c.m_auCarriedWeaponKeys[0] || c.m_uPickupItemKey == c.m_auCarriedWeaponKeys[1];
      if (!carried) {
        AddCandidate(kBHPromptPickupWeapon, c.m_uTouchedPickup);
      } else if (c.m_fPickupAmmoQuantity == c.m_fPickupAmmoMaximum) {
        AddCandidate(kBHPromptAmmoFull, 999);
      } else {
        // Below the maximum the ammunition of a carried weapon is collected unasked.
        m_bCollectUnasked = true;
      }
      return;
    }
  }
  if (c.m_bPickupDefined && c.m_uPickupItemKind == kAmmoItemKind && c.m_bHasAmmoStore && full)
    AddCandidate(kBHPromptAmmoFull, 999);
}

void BH_InteractionPrompt::Evaluate(const BH_PromptCharacter& c, const BH_PromptWeaponHud& hud) {
  if (c.m_uGuid == 999 || !c.m_bControllerEnabled) return;
  AddWeaponNotices(c, hud);
  bool killMoveOffered = false;
  if (c.m_uKillMoveTarget != 999 && !c.m_bKillTargetExcluded && c.m_iInteractionState == 0) {
    AddCandidate(c.m_iKillMoveType == 1 ? kBHPromptFinishMove : kBHPromptKillMove, c.m_uKillMoveTarget);
    killMoveOffered = true;
  }
  // Once the kill move is requested or under way, nothing more is offered, so a pick-up cannot
  // fire in the same frame. The state mask has two bits and either one counts.
  if ((killMoveOffered && (c.m_uRequests & kBHPromptKillMoveRequested) != 0) || (c.m_uCharacterState & kInKillMove) != 0)
    return;
  AddMovementOffers(c);
  // Climbing rules out pick-ups only; the movement offers have already been made.
  if (c.m_bClimbing) return;
  AddPickups(c);
}

bool BH_InteractionPrompt::FireGeneral(int32_t kind, uint32_t id, const BH_PromptCharacter& c,
                                       BH_PromptActions& actions) const {
  const bool use = (c.m_uRequests & kBHPromptUseRequested) != 0;
  switch (kind) {
    case kBHPromptOpenDoor: {
      // The door message carries four zero bytes and names the prompt's owner as its source,
      // whereas the ladder, kill-move and pick-up messages go from the character to itself.
      uint8_t command[4] = {};
      if (use) actions.Send(kBHMsgPromptUse, m_uOwner, id, command, sizeof(command));
      return true;
    }
    case kBHPromptUse:
      if (c.m_bUseTargetAvailable && use) actions.ActivateUseTarget(0);
      return true;
    case kBHPromptLadder:
    case kBHPromptFastRope:
      if ((c.m_bAtLadder || c.m_bAtRope) && use && !c.m_bEquipmentBusy)
        actions.Send(kBHMsgPromptLadder, c.m_uGuid, c.m_uGuid, nullptr, 0);
      return true;
    case kBHPromptVault:
      if ((c.m_uRequests & kBHPromptVaultRequested) != 0 && c.m_bVaultAvailable) actions.Vault();
      return true;
    case kBHPromptKillMove:
    case kBHPromptFinishMove:
      if ((c.m_uRequests & kBHPromptKillMoveRequested) != 0)
        actions.Send(kBHMsgPromptKillMove, c.m_uGuid, c.m_uGuid, nullptr, 0);
      return true;
    default:
      return false;
  }
}

bool BH_InteractionPrompt::FirePickup(int32_t kind, const BH_PromptCharacter& c, BH_PromptActions& actions) const {
  if (kind != kBHPromptPickupWeapon) return false;
  // Still handled when nothing was asked, which ends the walk in Fire without side effects.
  if (c.m_uTouchedPickup == 999 || (c.m_uRequests & kBHPromptPickupRequested) == 0) return true;
  actions.SetInteractionState(2);
  actions.ClearRequests(kBHPromptPickupCleared);
  uint8_t pickup[4];
  // Stored byte by byte in a fixed order, so the payload does not depend on the machine's
  // endianness.
  Kovan_StoreLittleEndian32(c.m_uTouchedPickup, pickup);
  actions.Send(kBHMsgPromptPickup, c.m_uGuid, c.m_uGuid, pickup, sizeof(pickup));
  if (!c.m_bSinglePlayer) actions.PlayPickupCue();
  return true;
}

// The two walks are independent, so a use action and a weapon pick-up can both fire in one frame.
void BH_InteractionPrompt::Fire(const BH_PromptCharacter& c, BH_PromptActions& actions) const {
  for (int32_t slot = 0; slot < kBHPromptSlots; ++slot)
    if (FireGeneral(m_aiKinds[slot], m_auIds[slot], c, actions)) break;
  for (int32_t slot = 0; slot < kBHPromptSlots; ++slot)
    if (FirePickup(m_aiKinds[slot], c, actions)) break;
}

void BH_InteractionPrompt::Publish() const {
  // Empty slots are written too, which clears prompts that are no longer offered.
  for (int32_t slot = 0; slot < kBHPromptSlots; ++slot) BH_GameVariables_Get().m_aiActionPrompt[slot] = m_aiKinds[slot];
}
