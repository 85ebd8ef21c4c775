/*
 * Switches the torch's light as the use state changes and makes it flicker after a hit.
 * OnStateChanged lights it on the way into use and puts it out on the way back, while UpdateClient
 * steps a running flicker between the two. Both go through SetLight, which keeps the lit flag and
 * the holder's light in step. A separate reader turns a definition set into projector values.
 */
#include "game/items/BH_Torch.h"

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/items/BH_ItemHolder.h"

namespace {

// The member pointer picks the conversion. An absent key gives an empty optional, which keeps it
// apart from a stored 0.
template <typename T>
std::optional<T> ValueOf(const Kovan_PropertySet& set, uint32_t key, T (Kovan_PropertyVariant::*as)() const) {
  Kovan_PropertyVariant value;
  if (!set.Lookup(key, &value)) return std::nullopt;
  return (value.*as)();
}

}  // namespace

BH_TorchProjectorValues BH_Torch_ReadProjector(uint32_t definition) {
  BH_TorchProjectorValues values;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHItemsCategoryKey, definition);
  if (set == nullptr) return values;
  using V = Kovan_PropertyVariant;
  values.m_fAngle = ValueOf(*set, kBHTorchAngleKey, &V::AsNumber);
  values.m_uColour = ValueOf(*set, kBHTorchColourKey, &V::AsHash);
  values.m_fNear = ValueOf(*set, kBHTorchNearKey, &V::AsNumber);
  values.m_fFar = ValueOf(*set, kBHTorchFarKey, &V::AsNumber);
  values.m_bShadowed = ValueOf(*set, kBHTorchShadowKey, &V::AsBool).value_or(false);
  values.m_fFadeStart = ValueOf(*set, kBHTorchFadeStartKey, &V::AsNumber);
  values.m_fFadeRange = ValueOf(*set, kBHTorchFadeRangeKey, &V::AsNumber);
  values.m_fIntensity = ValueOf(*set, kBHTorchIntensityKey, &V::AsNumber);
  values.m_uTexture = ValueOf(*set, kBHTorchTextureKey, &V::AsHash);
  values.m_uFalloffTexture = ValueOf(*set, kBHTorchFalloffTextureKey, &V::AsHash);
  return values;
}

BH_Torch::BH_Torch(BH_ItemGroup* group, uint32_t definition) : BH_Item(group, kBHTorchKey, definition, "Torch") {
  // With no starting or returning state asked for, a use goes from 3 straight to 6 and back.
  m_uCapabilities |= 1u << kBHUseInUse;
}

// A hit on an unlit torch leaves nothing to flicker, then or when it is lit later.
void BH_Torch::Flicker() {
  // The state is tested as well because a flickering torch is dark for most of the time: a second
  // hit in such a gap starts the second over.
  if (!m_bLit && GetUseState() != kBHUseInUse) return;
  m_fFlickerTime = kBHTorchFlickerSeconds;
  m_fFlickerGap = 0.0f;
  SetLight(false);
}

bool BH_Torch::Switch() {
  if (IsChangePending()) return false;
  if (GetUseState() == kBHUseReady) return BeginUse(kBHUseReady, kBHActionFire, 0);
  return GetUseState() == kBHUseInUse && Start(kBHUseInUse, false, 0);
}

void BH_Torch::OnStateChanged(uint32_t from, uint32_t to) {
  BH_Item::OnStateChanged(from, to);
  if (GetHolder() == nullptr || !IsClientSide()) return;
  // Clearing the timer here keeps an old flicker from running on into the new state, where it
  // would switch the light again.
  if (from == kBHUseReady && GetGoal() == kBHUseInUse) {
    m_fFlickerTime = 0.0f;
    SetLight(true);
  } else if (from == kBHUseInUse && GetGoal() == kBHUseReady) {
    m_fFlickerTime = 0.0f;
    SetLight(false);
  }
}

void BH_Torch::UpdateClient(BH_ItemHolder& holder, float dt) {
  (void)holder;
  if (GetUseState() == kBHUseInUse) StepFlicker(dt);
}

void BH_Torch::UpdateServer(BH_ItemHolder& holder, float dt) {
  (void)holder;
  (void)dt;
}

// Dark for the gap, then one frame lit, until the flicker's second is over and the torch
// stays lit. A gap that runs out this frame ends this frame (summed frame times fall a
// hair short of it).
void BH_Torch::StepFlicker(float dt) {
  // At 0.05 s a frame, the first update after a hit lights the torch and the second darkens it and
  // sets the gap to 0.2. The next three leave about 0.05, and the sixth brings it to about 0 and
  // lights it again. Without the slack a rounding remainder would cost one more dark frame.
  constexpr float kGapSlack = 1e-4f;
  if (!(m_fFlickerTime > 0.0f)) return;
  m_fFlickerTime -= dt;
  if (m_fFlickerTime <= 0.0f) {
    m_fFlickerTime = 0.0f;
    SetLight(true);
    return;
  }
  m_fFlickerGap -= dt;
  if (m_fFlickerGap > kGapSlack) return;
  if (m_bLit) {
    SetLight(false);
    m_fFlickerGap = kBHTorchFlickerGap;
  } else {
    SetLight(true);
  }
}

void BH_Torch::SetLight(bool lit) {
  // The holder is told of real changes only, so callers may ask for the same state repeatedly.
  if (lit == m_bLit) return;
  m_bLit = lit;
  if (BH_ItemHolder* holder = GetHolder()) holder->SetTorchLight(lit);
}
