#pragma once
// The camera of a local player that controls no character. In multiplayer it is the
// death view: it sits at the player's fallen character and, after 1.5 s, turns over two
// seconds from looking straight up to the killer. In single player it orbits its target
// character at a distance the player zooms (swept so that it stays out of walls), looks
// around freely with the pitch held within 1.4137167 rad, and toggles its target off to
// fly freely. Its input comes in channels (0 yaw rate, 1 pitch rate, 2 zoom or forward,
// 3 sideways, 4 up and down, 7 toggle target); without input every channel reads 0.
// Times are real seconds. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

inline constexpr float kBHFollowPitchLimit = 1.4137167f;
inline constexpr int32_t kBHFollowChannelToggleTarget = 7;

// What the camera uses of the world; tests give a double.
class BH_FollowCameraWorld {
 public:
  virtual ~BH_FollowCameraWorld() = default;
  virtual bool IsSinglePlayer() = 0;
  // The client-side character's place; false when it does not exist.
  virtual bool CharacterPose(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation) = 0;
  // The first active player's character (999 none).
  virtual uint32_t FirstActivePlayerCharacter() = 0;
  // Where a half-metre shape moved from `from` to `to` comes to rest.
  virtual Kovan_Vector3 Sweep(const Kovan_Vector3& from, const Kovan_Vector3& to) = 0;
  // The channel's value; 0 without input.
  virtual float Channel(int32_t channel) = 0;
};

class BH_FollowCamera {
 public:
  // The target (999 none) and the longest orbit; the orbit starts at half of it and, with
  // a target, the camera faces the target's way from above.
  void Follow(uint32_t target, float maximumDistance, BH_FollowCameraWorld& world);
  void SetSecondTarget(uint32_t second) { m_uSecondTarget = second; }
  void Update(float realSeconds, BH_FollowCameraWorld& world);

  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }
  uint32_t GetTarget() const { return m_uTarget; }
  float GetDistance() const { return m_fDistance; }
  void SetOrientation(const Kovan_Matrix33& orientation) { m_xOrientation = orientation; }

 private:
  void UpdateDeathView(float realSeconds, BH_FollowCameraWorld& world);
  void FreeLook(float realSeconds, BH_FollowCameraWorld& world);
  void FreeFlight(float realSeconds, BH_FollowCameraWorld& world);
  void PlaceAt(const Kovan_Vector3& anchor, BH_FollowCameraWorld& world);

  Kovan_Vector3 m_xPosition{0.0f, 0.0f, 0.0f};
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  uint32_t m_uTarget = 999;
  uint32_t m_uSecondTarget = 999;
  float m_fMaximumDistance = 1.0f;
  float m_fDistance = 0.5f;
  float m_fElapsed = 0.0f;
};
