#include "game/items/BH_NightVision.h"

#include "game/items/BH_ItemHolder.h"

namespace {

// Without an animation to wait for, the goggles settle for this long after a switch.
constexpr float kSettleSeconds = 0.7f;

}  // namespace

BH_NightVision::BH_NightVision(BH_ItemGroup* group, uint32_t definition, int32_t normalView)
    : BH_Item(group, kBHNightVisionKey, definition, "NightVision"), m_iNormalView(normalView) {
  m_uCapabilities |= (1u << kBHUseStarting) | (1u << kBHUseInUse) | (1u << kBHUseReturning);
}

bool BH_NightVision::Switch() { return !IsChangePending() && BeginUse(GetUseState(), kBHActionFire, 0); }

bool BH_NightVision::Toggle() {
  m_bOn = !m_bOn;
  return m_bOn;
}

void BH_NightVision::UpdateClient(BH_ItemHolder& holder, float dt) {
  (void)dt;
  const bool waited = GetTimeInState() > 0.0f;
  switch (GetUseState()) {
    case kBHUseStarting:
      StepStart(holder);
      break;
    case kBHUseInUse:
      if (waited) Start(kBHUseInUse, false, 0);
      break;
    case kBHUseReturning:
      if (GetTimeInState() > kSettleSeconds) AdvanceActivation();
      break;
    default:
      break;
  }
}

// In cover the cover move switches them at its own moment; out of it the holder's
// animation tells the moment by its flag.
void BH_NightVision::StepStart(BH_ItemHolder& holder) {
  if (holder.IsInCover()) {
    const float moment = m_bOn ? kBHNightVisionOffInCover : kBHNightVisionOnInCover;
    if (GetTimeInState() < moment) return;
    SwitchNow(holder);
  } else if ((holder.GetUseEventFlags() & kBHNightVisionSwitchFlag) != 0) {
    SwitchNow(holder);
  }
}

void BH_NightVision::SwitchNow(BH_ItemHolder& holder) {
  holder.ApplyNightVision(Toggle());
  AdvanceUse();
}

// The host's copy moves through the states behind the controlling machine's.
void BH_NightVision::UpdateServer(BH_ItemHolder& holder, float dt) {
  (void)holder;
  (void)dt;
  const bool waited = GetTimeInState() > 0.0f;
  if (!waited) return;
  if (GetUseState() == kBHUseStarting) AdvanceUse();
  if (GetUseState() == kBHUseInUse) Start(kBHUseInUse, false, 0);
  if (GetUseState() == kBHUseReturning) AdvanceActivation();
}
