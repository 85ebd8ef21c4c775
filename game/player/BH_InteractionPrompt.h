#pragma once
// The interaction prompt: each frame the local player controls a character, which
// contextual actions the HUD offers (a door, a use target, a ladder or rope, a vault, a
// kill or finishing move, reload, a weapon pick-up, and the notices for an empty weapon
// and a full ammunition store), at most three, at most one on the shared use button,
// in the order the rules below find them; then the chosen ones fire when the
// character's input asks. The character is read through a plain snapshot its owner
// fills, so the rules are the same for the game's human and for a test's table.

#include <cstdint>

#include "game/frontend/BH_GameVariables.h"

enum BH_PromptKind : int32_t {
  kBHPromptNone = 0,
  kBHPromptOpenDoor = 1,
  kBHPromptUse = 2,
  kBHPromptLadder = 3,
  kBHPromptFastRope = 4,
  kBHPromptVault = 5,
  kBHPromptKillMove = 12,
  kBHPromptReload = 13,
  kBHPromptPickupWeapon = 14,
  kBHPromptFinishMove = 15,
  kBHPromptOutOfAmmo = 16,
  kBHPromptAmmoFull = 17,
};

// The character's action-request flags the prompt reads.
inline constexpr uint32_t kBHPromptUseRequested = 0x4;
inline constexpr uint32_t kBHPromptKillMoveRequested = 0x40;
inline constexpr uint32_t kBHPromptVaultRequested = 0x80;
inline constexpr uint32_t kBHPromptPickupRequested = 0x1000;
inline constexpr uint32_t kBHPromptPickupCleared = 0x200;
inline constexpr float kBHPromptUseRange = 3.5f;
inline constexpr uint16_t kBHMsgPromptUse = 0x803E;
inline constexpr uint16_t kBHMsgPromptLadder = 0x80BA;
inline constexpr uint16_t kBHMsgPromptKillMove = 0x80B3;
inline constexpr uint16_t kBHMsgPromptPickup = 0x80B8;

// What the rules read of the character this frame.
struct BH_PromptCharacter {
  uint32_t m_uGuid = 999;
  bool m_bControllerEnabled = true;
  uint32_t m_uRequests = 0;
  uint32_t m_uCharacterState = 0;  // 0x400 busy, 0xC000 in a kill move
  uint32_t m_uMovementState = 0;   // 0x400 keeps ropes, ladders and vaults away
  int32_t m_iInteractionState = 0;
  bool m_bClimbing = false;        // on a ladder or rope
  bool m_bEquipmentBusy = false;
  bool m_bControllerVetoes = false;
  bool m_bSinglePlayer = true;
  // The selected weapon and the ammunition store.
  bool m_bWeaponSelected = false;
  float m_fClipCapacity = 0.0f;
  uint32_t m_uWeaponItemKind = 0;  // low four bits of its kind word
  bool m_bHasAmmoStore = false;
  float m_fSpareAmmo = 0.0f;       // of the weapon's ammunition kind
  int32_t m_iLoadedRounds = 0;
  // The kill move on offer.
  uint32_t m_uKillMoveTarget = 999;
  bool m_bKillTargetExcluded = false;
  int32_t m_iKillMoveType = 0;  // 1 finishing
  // The usable object nearest the line of sight.
  uint32_t m_uNearestUsable = 999;
  bool m_bUsableFoundDirectly = false;
  float m_fUsableDistance = 0.0f;
  // The use target, rope, ladder and vault.
  uint32_t m_uUseTarget = 999;
  bool m_bUseTargetAvailable = false;
  bool m_bAtRope = false;
  bool m_bAtLadder = false;
  bool m_bVaultAvailable = false;
  // The pickup touched.
  uint32_t m_uTouchedPickup = 999;
  bool m_bPickupDefined = false;
  uint32_t m_uPickupItemKind = 0;  // 0 weapon, 2 ammunition
  uint32_t m_uPickupItemKey = 0;
  bool m_bHasWeaponSlots = false;
  uint32_t m_auCarriedWeaponKeys[2] = {};
  float m_fPickupAmmoQuantity = 0.0f;  // the store's quantity of the pickup's (or carried weapon's) kind
  float m_fPickupAmmoMaximum = 0.0f;
};

// The player HUD's weapon values the weapon notices read ("BH.HUD.Weapons.*").
struct BH_PromptWeaponHud {
  float m_fAmmoFraction = 1.0f;
  int32_t m_iLoadedAmmo = 0;
  int32_t m_iLoadedAmmoAvailable = 0;
};
BH_PromptWeaponHud BH_PromptWeaponHud_Read();

// Where the prompt's actions go: the game's messages and the character's own calls.
class BH_PromptActions {
 public:
  virtual ~BH_PromptActions() = default;
  // A reliable message; false when it could not be sent.
  virtual bool Send(uint16_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t length);
  virtual void ActivateUseTarget(uint32_t) {}
  virtual void Vault() {}
  virtual void SetInteractionState(int32_t) {}
  virtual void ClearRequests(uint32_t) {}
  virtual void PlayPickupCue() {}
};

class BH_InteractionPrompt {
 public:
  explicit BH_InteractionPrompt(uint32_t owner) : m_uOwner(owner) { Reset(); }

  void Reset();
  static bool Conflicts(int32_t a, int32_t b);
  // The first free slot takes it unless it conflicts with a slot before; else dropped.
  void AddCandidate(int32_t kind, uint32_t id);
  void Evaluate(const BH_PromptCharacter& character, const BH_PromptWeaponHud& hud);
  void Refresh(const BH_PromptCharacter& character, const BH_PromptWeaponHud& hud) {
    Reset();
    Evaluate(character, hud);
  }
  // The two firing rules; true when the rule handled the kind (a use-group kind always
  // is, met or not, so it ends the walk for later candidates).
  bool FireGeneral(int32_t kind, uint32_t id, const BH_PromptCharacter& character, BH_PromptActions& actions) const;
  bool FirePickup(int32_t kind, const BH_PromptCharacter& character, BH_PromptActions& actions) const;
  // Each candidate in slot order through the general rule until one handles it, and
  // through the pick-up rule likewise.
  void Fire(const BH_PromptCharacter& character, BH_PromptActions& actions) const;
  // The kinds into "BH.HUD.ActionPrompt", "...1", "...2".
  void Publish() const;

  int32_t GetKind(int32_t slot) const { return IsSlot(slot) ? m_aiKinds[slot] : kBHPromptNone; }
  uint32_t GetId(int32_t slot) const { return IsSlot(slot) ? m_auIds[slot] : 999; }
  float GetRangeLimit() const { return m_fRangeLimit; }
  // The touched pickup is ammunition for a carried weapon below its maximum: the owner
  // raises the character's pick-up request, no prompt asks.
  bool CollectsUnasked() const { return m_bCollectUnasked; }

 private:
  static bool IsSlot(int32_t slot) { return slot >= 0 && slot < kBHPromptSlots; }
  void AddWeaponNotices(const BH_PromptCharacter& character, const BH_PromptWeaponHud& hud);
  void AddMovementOffers(const BH_PromptCharacter& character);
  void AddPickups(const BH_PromptCharacter& character);

  uint32_t m_uOwner;
  uint32_t m_auIds[kBHPromptSlots] = {};
  int32_t m_aiKinds[kBHPromptSlots] = {};
  float m_fRangeLimit = 1e30f;
  bool m_bCollectUnasked = false;
};
