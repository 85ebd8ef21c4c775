/*
 * Steps a detonator press through its use states on both the client and the host. The client waits
 * for the holder's animation flags and sets off the charges; the host passes through the same
 * states on time alone.
 */
#include "game/items/BH_Detonator.h"

#include "game/items/BH_Inventory.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_PlacedCharges.h"

BH_Detonator::BH_Detonator(BH_ItemGroup* group, uint32_t definition)
    : BH_Item(group, kBHDetonatorKey, definition, "Detonator") {
  m_uCapabilities |= (1u << kBHUseStarting) | (1u << kBHUseInUse) | (1u << kBHUseReturning);
}

bool BH_Detonator::Press() { return !IsChangePending() && BeginUse(GetUseState(), kBHActionFire, 0); }

// With a weapon selected, only while that weapon is ready.
bool BH_Detonator::CanUse(uint32_t action, uint32_t argument) const {
  (void)action;
  (void)argument;
  const BH_Inventory* inventory = GetInventory();
  const BH_WeaponGroup* weapons = inventory != nullptr ? inventory->GetWeaponGroup() : nullptr;
  const BH_Item* weapon = weapons != nullptr ? weapons->GetSelectedItem() : nullptr;
  return weapon == nullptr || weapon->GetUseState() == kBHUseReady;
}

void BH_Detonator::OnStateChanged(uint32_t from, uint32_t to) {
  BH_Item::OnStateChanged(from, to);
  // Each new press may fire once again.
  if (to == kBHUseStarting) m_bFired = false;
}

void BH_Detonator::UpdateClient(BH_ItemHolder& holder, float dt) {
  (void)dt;
  StepPress(holder.GetUseEventFlags(), true);
}

// The host's copy follows the controlling machine's: it never sets anything off itself.
void BH_Detonator::UpdateServer(BH_ItemHolder& holder, float dt) {
  (void)holder;
  (void)dt;
  // With no flags and client false, the branch that detonates cannot be reached.
  StepPress(0, false);
}

void BH_Detonator::StepPress(uint32_t flags, bool client) {
  // False in the update that enters a state, so a state passed on time lasts at least until a
  // later one.
  const bool waited = GetTimeInState() > 0.0f;
  switch (GetUseState()) {
    case kBHUseStarting:
      if (client && (flags & kBHDetonateFlag) != 0) {
        // The flag may still be raised in a later update of the same press; m_bFired keeps the
        // charges from being set off, and the count overwritten, a second time.
        if (!m_bFired) m_iDetonated = BH_PlacedCharges_DetonateArmed();
        m_bFired = true;
        AdvanceUse();
      } else if ((client && (flags & kBHUseDoneFlag) != 0) || (!client && waited)) {
        AdvanceUse();
      }
      break;
    case kBHUseInUse:
      if (waited) Start(kBHUseInUse, false, 0);
      break;
    case kBHUseReturning:
      if (waited) AdvanceActivation();
      break;
    default:
      break;
  }
}
