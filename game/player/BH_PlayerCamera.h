#pragma once
// BH_PlayerCamera: the local player's character camera. Made when this machine's player
// takes a character and reset at once; each camera step it is given the character as it
// is shown and writes the view into the render camera. Two of its modes are built: the
// view (mode 0, the one the normal view mode asks for) looks out of the character's
// eyes; the chase (mode 1) stands behind the character's right shoulder, looking along
// its facing. The modes the others ask for (cover, mounted, view point, aim) show the
// view. World y grows downward: heights above the character are negative y offsets.
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// The human's parameter block. The camera reads the shoulder values; the first two
// belong to the camera's other users (the weapon's zoom and the HUD).
struct BH_PlayerCameraBlock {
  float m_fFirst = 0.2f;
  float m_fSecond = 0.02f;
  float m_fShoulderOffset = 0.55f;  // to the right of the pivot
  float m_fShoulderFadeDistance = 1.5f;
};

// The pivot in the character's frame (above its feet, a little behind), how far back of
// it the chase stands, and the distance within which the character fades out.
inline constexpr Kovan_Vector3 kBHPlayerCameraPivot{0.0f, -2.1f, -0.1f};
inline constexpr float kBHPlayerCameraFollowDistance = 1.0f;
inline constexpr float kBHPlayerCameraFadeDistance = 2.0f;

inline constexpr int32_t kBHPlayerCameraView = 0;
inline constexpr int32_t kBHPlayerCameraChase = 1;

// The character as the camera frames it: its place and orientation (columns the right,
// up and forward axes), and its eyes and the way they look (where it aims).
struct BH_CameraSubject {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_Vector3 m_xEye;
  Kovan_Matrix33 m_xEyeOrientation;
};

// The camera mode the game's view mode (0..5) asks for: 1, 0, 3, 4, 5, 6; others the view.
int32_t BH_PlayerCamera_ModeForViewMode(int32_t viewMode);

class BH_PlayerCamera {
 public:
  explicit BH_PlayerCamera(uint32_t owner, const BH_PlayerCameraBlock& block = BH_PlayerCameraBlock{});

  // The view mode, and the chase's place at once behind the subject's right shoulder.
  void Reset(const BH_CameraSubject& subject);
  void SetMode(int32_t mode) { m_iMode = mode; }
  // One camera step: the chase keeps its place behind the shoulder; the view reads the
  // eyes when applied.
  void Update(const BH_CameraSubject& subject);
  // Writes the view into the current render camera and measures the near fade.
  void Apply(const BH_CameraSubject& subject);

  uint32_t GetOwner() const { return m_uOwner; }
  int32_t GetMode() const { return m_iMode; }
  const BH_PlayerCameraBlock& GetBlock() const { return m_xBlock; }
  // The chase's own place and orientation.
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }
  // What the last Apply wrote.
  const Kovan_Vector3& GetAppliedPosition() const { return m_xApplied; }
  // 1 at the fade distance from the pivot or beyond; nearer, the square of the share.
  float GetNearFade() const { return m_fNearFade; }

 private:
  void FollowBehindShoulder(const BH_CameraSubject& subject);

  uint32_t m_uOwner;
  BH_PlayerCameraBlock m_xBlock;
  int32_t m_iMode = kBHPlayerCameraView;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_Vector3 m_xApplied;
  float m_fNearFade = 1.0f;
};
