#pragma once
// The speed (0..2: 1 full running, 2 sprinting) and heading (radians relative to the
// character's facing, kept in [0, 2 pi)) that drive a character's locomotion. The local
// player's controller writes them every frame and they follow at a limited rate; for any
// other character the network writes samples and two smoothers play them back. The band
// selection turns a speed into the blend of two of the weapon's four locomotion sets.

#include <cstdint>

// Two samples of a value received from the network, played back one interval late.
class BH_NetSmoother {
 public:
  virtual ~BH_NetSmoother() = default;
  // Taken only when later than the newest sample.
  void Add(float value, float now);
  // Evaluated once per frame (the frame number caches it).
  float Evaluate(float now, uint32_t frame);

 protected:
  virtual float Interpolate(float older, float newer, float olderTime, float newerTime, float now) const;

 private:
  float m_afValue[2] = {0.0f, 0.0f};
  float m_afTime[2] = {0.0f, 0.0f};  // 0: empty
  float m_fOutput = 0.0f;
  uint32_t m_uFrame = ~0u;
  int32_t m_iNext = 0;
};

// The same over angles: the newer sample is first brought within pi of the older one.
class BH_NetAngleSmoother : public BH_NetSmoother {
 protected:
  float Interpolate(float older, float newer, float olderTime, float newerTime, float now) const override;
};

inline constexpr float kBHMotionStopSpeed = 0.1f;
inline constexpr float kBHMotionSpeedRate = 10.0f;       // speed units per second
inline constexpr float kBHMotionTurnRate = 31.4159265f;  // 10 pi radians per second

class BH_MotionInput {
 public:
  // The local player's character has no smoothers: its controller writes every frame.
  explicit BH_MotionInput(bool localPlayer);
  ~BH_MotionInput();
  BH_MotionInput(const BH_MotionInput&) = delete;
  BH_MotionInput& operator=(const BH_MotionInput&) = delete;

  void SetMotion(float speed, float heading, float dt, float now);
  float GetSpeed(float now, uint32_t frame);
  float GetHeading(float now, uint32_t frame);

 private:
  BH_NetSmoother* m_pxSpeed = nullptr;
  BH_NetAngleSmoother* m_pxHeading = nullptr;
  float m_fSpeed = 0.0f;
  float m_fHeading = 0.0f;
};

// The two locomotion sets a speed blends (lower and lower + 1), the weight of the upper
// one and the band that dominates.
struct BH_LocomotionBands {
  int32_t m_iLower = 0;
  float m_fWeight = 0.0f;
  int32_t m_iBand = 0;
};
// Speed clamped to 0..2; crouching or aiming blends the first two sets only.
BH_LocomotionBands BH_Locomotion_SelectBands(float speed, bool crouchingOrAiming);

// An angle wrapped into [-pi, pi) and into [0, 2 pi).
float BH_Angle_WrapSigned(float angle);
float BH_Angle_WrapPositive(float angle);
