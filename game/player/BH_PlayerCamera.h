#pragma once
// BH_PlayerCamera: the local player's character camera. Made when this machine's player
// takes a character and reset at once behind the character's right shoulder, looking
// along its facing; each camera step it keeps that place as the character moves and
// turns, and writes itself into the render camera. World y grows downward: heights
// above the character are negative y offsets. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// The human's parameter block. The camera reads the shoulder values; the first two
// belong to the camera's other users (the weapon's zoom and the HUD).
struct BH_PlayerCameraBlock {
  float m_fFirst = 0.2f;
  float m_fSecond = 0.02f;
  float m_fShoulderOffset = 0.55f;        // to the right of the pivot
  float m_fShoulderFadeDistance = 1.5f;
};

// The pivot in the character's frame (above its feet, a little behind), how far back of
// it the camera stands, and the distance within which the character fades out.
inline constexpr Kovan_Vector3 kBHPlayerCameraPivot{0.0f, -2.1f, -0.1f};
inline constexpr float kBHPlayerCameraFollowDistance = 1.0f;
inline constexpr float kBHPlayerCameraFadeDistance = 2.0f;

class BH_PlayerCamera {
 public:
  explicit BH_PlayerCamera(uint32_t owner, const BH_PlayerCameraBlock& block = BH_PlayerCameraBlock{});

  // At once behind the shoulder of the character at `position` turned by `orientation`
  // (its columns the right, up and forward axes), looking its way.
  void Reset(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  // One camera step: the camera keeps its place behind the shoulder.
  void Update(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) { Reset(position, orientation); }
  // Writes the position and orientation into the current render camera.
  void Apply() const;

  uint32_t GetOwner() const { return m_uOwner; }
  const BH_PlayerCameraBlock& GetBlock() const { return m_xBlock; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }
  // 1 at the fade distance from the pivot or beyond; nearer, the square of the share.
  float GetNearFade() const { return m_fNearFade; }

 private:
  uint32_t m_uOwner;
  BH_PlayerCameraBlock m_xBlock;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  float m_fNearFade = 1.0f;
};
