#pragma once
// BH_HumanController: how a human's look channels turn and tilt its aim (the pad's look
// ramps to full speed over its first second, pitch stays within 88 degrees), how the move
// channels become the motion input's speed and heading, and how sprinting spends and
// regains its stamina. It adds the weapon binders.

#include "game/player/BH_CharacterController.h"

struct BH_SprintTuning {
  float m_fSprintTime = 3.0f;
  float m_fRecoveryDelay = 1.0f;
  float m_fAirMaximumSpeed = 0.0f;
  float m_fAirAcceleration = 100.0f;
};

// From the character's "Players" set, each key only when present.
void BH_SprintTuning_Read(const Kovan_PropertySet& set, BH_SprintTuning* tuning);

// Tilt (x) and turn (y) of one frame, radians.
struct BH_LookDelta {
  float m_fTilt = 0.0f;
  float m_fTurn = 0.0f;
};

inline constexpr float kBHPitchLimit = 1.53588974f;  // 88 degrees

// The player's look options: each axis turned round when inverted, and scaled by its
// sensitivity (2 to the power of the option's setting).
struct BH_LookOptions {
  bool m_bInvertTurn = false;
  bool m_bInvertTilt = false;
  float m_fTurnSensitivity = 1.0f;
  float m_fTiltSensitivity = 1.0f;
};

// The request to throw the selected explosive (set by the player's controller); while it
// is asked sprinting stops unless the sprint key was just pressed.
inline constexpr uint32_t kBHRequestThrow = 1u << 11;

// The stick's move vector (in the character's frame) reduced to its share along a path's
// world direction laid level; nothing when the path runs straight up or down.
Kovan_Vector3 BH_HumanController_AlongPath(const Kovan_Vector3& q, const Kovan_Vector3& path,
                                           const Kovan_Matrix33& orientation);

class BH_HumanController : public BH_CharacterController {
 public:
  BH_HumanController(uint32_t entity, uint32_t channels, const BH_SprintTuning& tuning = {});

  BH_LookDelta ComputeLookDelta(const BH_ControlledCharacter& character, float dt, float tiltMax,
                                float turnMax);
  void SetLookOptions(const BH_LookOptions& options) { m_xLookOptions = options; }
  const BH_LookOptions& GetLookOptions() const { return m_xLookOptions; }
  float GetSprintLeft() const { return m_fSprintLeft; }
  float GetRecoveryTimer() const { return m_fRecoveryTimer; }
  // The horizontal velocity carried while airborne (x, z).
  const float* GetAirVelocity() const { return m_afAirVelocity; }

  void BindFireKey(int32_t map, int32_t key);
  void BindSpareKey(int32_t map, int32_t key) { (void)map, (void)key; }
  void BindReloadKey(int32_t map, int32_t key);
  void BindPickUpKey(int32_t map, int32_t key);
  void BindMantleKey(int32_t map, int32_t key) { Pressed(map, kBHChannelMantle, key); }

 protected:
  void ApplyLook(BH_ControlledCharacter& character, const BH_ControlFrame& frame, float tiltMax,
                 float turnMax) override;
  void UpdateMovement(BH_ControlledCharacter& character, const BH_ControlFrame& frame) override;
  void UpdateMoveActions(BH_ControlledCharacter&, const BH_ControlFrame&) override {}

 private:
  void UpdateAirborne(BH_ControlledCharacter& character, Kovan_Vector3 q, float dt);
  void UpdateGround(BH_ControlledCharacter& character, Kovan_Vector3 q, float dt);
  bool WantsSprint(BH_ControlledCharacter& character, const Kovan_Vector3& q, bool pressed);
  void StopSprint(BH_ControlledCharacter& character, bool pressed, float dt);

  BH_SprintTuning m_xTuning;
  BH_LookOptions m_xLookOptions;
  float m_fSprintLeft;
  float m_fRecoveryTimer = 0.0f;
  float m_fTurnHeld = 0.0f;
  float m_fTiltHeld = 0.0f;
  float m_afAirVelocity[2] = {0.0f, 0.0f};
};
