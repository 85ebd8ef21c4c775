#pragma once
// What the player HUD shows of the local player's cover: whether it draws the cover view's
// overlay (in cover while peeking or out of the cover pose; out of cover while not aiming)
// and which cover icon: none (0), low cover (1), aiming in the open (4) or standing-height
// cover while the cover view is wide (8). Process-wide, as the HUD reads it; main thread.

#include <cstdint>

class BH_HumanClient;

inline constexpr int32_t kBHCoverIconNone = 0;
inline constexpr int32_t kBHCoverIconLow = 1;
inline constexpr int32_t kBHCoverIconAim = 4;
inline constexpr int32_t kBHCoverIconHigh = 8;

// The cover view's type as the cover rules read it: its wide view, its cheek view, and
// none while the character has no camera.
inline constexpr int32_t kBHCoverCameraNone = -1;
inline constexpr int32_t kBHCoverCameraWide = 0;
inline constexpr int32_t kBHCoverCameraCheek = 8;

struct BH_CoverHud {
  bool m_bCoverView = false;
  int32_t m_iCoverIcon = kBHCoverIconNone;
};
BH_CoverHud& BH_CoverHud_Get();

// In cover mode at standing-height cover with a camera whose cover view is wide.
bool BH_HumanCover_IsInHighState(const BH_HumanClient& human, int32_t cameraCoverType);
// In cover mode, unexposed, with the cover view at the cheek.
bool BH_HumanCover_IsInMovingState(const BH_HumanClient& human, int32_t cameraCoverType);

// The HUD's cover view and icon from the human this frame. The run tells each change of
// the icon: "player: cover icon of <guid> becomes <icon>".
void BH_CoverHud_Update(const BH_HumanClient& human, int32_t cameraCoverType);
