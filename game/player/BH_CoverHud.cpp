/*
 * Turns the character's cover state and the camera's cover type into the record the HUD reads, one
 * static instance for the whole process. The stored icon also serves as the memory that limits the
 * printed line to changes.
 */
#include "game/player/BH_CoverHud.h"

#include <cstdio>

#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "game/characters/BH_HumanClient.h"

BH_CoverHud& BH_CoverHud_Get() {
  static BH_CoverHud hud;
  return hud;
}

bool BH_HumanCover_IsInHighState(const BH_HumanClient& human, int32_t cameraCoverType) {
  const Kovan_LineSegment* segment = human.GetCover().GetSegment();
  return human.GetCoverPhase() != 0 && cameraCoverType == kBHCoverCameraWide && segment != nullptr &&
         segment->m_uKind == kBHCoverKindHigh;
}

bool BH_HumanCover_IsInMovingState(const BH_HumanClient& human, int32_t cameraCoverType) {
  return human.GetCoverPhase() != 0 && cameraCoverType == kBHCoverCameraCheek && !human.IsExposedInCover();
}

namespace {

// Aiming in the open wins over any cover icon.
int32_t CoverIcon(const BH_HumanClient& human, int32_t cameraCoverType) {
  const bool inCoverMode = human.GetCoverPhase() != 0;
  if (human.IsAiming() && !inCoverMode) return kBHCoverIconAim;
  if (!inCoverMode || human.IsExposedInCover() || !human.GetCover().m_bPose) return kBHCoverIconNone;
  // Low is what remains in cover: a camera type other than wide (such as -1, no camera), a null
  // segment or a segment of another kind all end here.
  return BH_HumanCover_IsInHighState(human, cameraCoverType) ? kBHCoverIconHigh : kBHCoverIconLow;
}

}  // namespace

void BH_CoverHud_Update(const BH_HumanClient& human, int32_t cameraCoverType) {
  BH_CoverHud& hud = BH_CoverHud_Get();
  // Set ahead of the early return below, so that the overlay still follows peeking and aiming
  // while the icon stays the same.
  hud.m_bCoverView = human.IsInCover() ? human.IsPeeking() || !human.GetCover().m_bPose : !human.IsAiming();
  const int32_t icon = CoverIcon(human, cameraCoverType);
  if (icon == hud.m_iCoverIcon) return;
  hud.m_iCoverIcon = icon;
  std::printf("player: cover icon of %u becomes %d\n", human.GetGuid(), icon);
  std::fflush(stdout);
}
