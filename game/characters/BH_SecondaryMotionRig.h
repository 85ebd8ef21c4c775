#pragma once
// BH_SecondaryMotionRig: what turns a character in place and points its head and upper
// body where it looks. A turn asked for (message 0x80D2 from the aim code, or the rig's
// own when the look strays far from the body) plays the quarter, half or full turn
// animation that fits; the local player's character is turned by its input instead, so
// a turn there only marks it as being turned for two thirds of a second. The look
// direction and target are kept here (a direction or point with a coordinate that is not
// a number is ignored); the look layers' normalised times follow the look direction in
// the character's frame (0.5 straight ahead).

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Animation_Player;

inline constexpr uint16_t kBHMsgRigTurn = 0x80D2;
inline constexpr uint32_t kBHRigTurnBytes = 4;
inline constexpr float kBHRigManualTurnSeconds = 0.6666667f;
// The two look layers over the model's other layers, and the rest look a layer holds when
// it is given no animation.
inline constexpr uint32_t kBHRigYawLayer = 0xe2362e26;
inline constexpr uint32_t kBHRigPitchLayer = 0xe2362e27;
inline constexpr uint32_t kBHRigRestLook = 0xc1ff0752;
// The players on the pitch and the yaw layer, and the turn's.
inline constexpr uint32_t kBHRigLookPlayers[2] = {0xc1ff0753, 0xc1ff0754};
inline constexpr uint32_t kBHRigTurnPlayer = 0xc1ff0755;
// The look's pitch reaches the layer's ends a quarter turn up and down.
inline constexpr float kBHLookPitchLimit = 1.5707964f;

// The turn animations by size and side, as the human skin writes them (0 = none).
enum BH_RigTurnSlot : int32_t {
  kBHRigSmallLeft,
  kBHRigSmallRight,
  kBHRigMediumLeft,
  kBHRigMediumRight,
  kBHRigLargeLeft,
  kBHRigLargeRight,
  kBHRigTurnSlots
};

struct BH_RigTurnChoice {
  uint32_t m_uAnimation = 0;  // 0: nothing fits
  float m_fSpan = 0.0f;       // the angle the animation turns
  float m_fRate = 0.0f;       // the angle asked over the span
};

// Under 67.5 degrees the small turn (else the medium one), up to 135 the medium, beyond
// the large (else the medium); negative angles turn left.
BH_RigTurnChoice BH_Rig_ChooseTurn(const uint32_t (&animations)[kBHRigTurnSlots], float angle);

// The look layers' times for a look direction in the character's frame: pitch from its
// height, yaw from its heading, each over twice its limit about 0.5, kept to [0, 0.999].
void BH_Rig_LookParameters(const Kovan_Vector3& local, float pitchLimit, float yawLimit, float* pitch,
                           float* yaw);

// What the rig's own turning needs of its character this frame.
struct BH_RigBody {
  float m_fLookYaw = 0.0f;    // the look direction's heading
  float m_fBodyYaw = 0.0f;    // the body's
  bool m_bCancel = false;     // a move places and turns it, it has no body state, or it is
                              // the local player's and moving (or state bit 8 is set)
  bool m_bWait = false;       // falling, landing or already turning
  bool m_bHoldTurns = false;  // state bit 24: the timer runs but nothing plays
};

// What the look of the local player's character in cover follows. The cover state is the
// camera mode of the current cover move (the cover view the move asks for).
struct BH_RigCoverLook {
  bool m_bHasMove = false;
  bool m_bIdleInCover = false;  // the current move is the player's idle in cover
  int32_t m_iCoverState = 0;
  bool m_bBlindFiring = false;
  bool m_bFacingRight = false;
  bool m_bPeekingOverTop = false;
  bool m_bCrouchRequested = false;
  bool m_bShunting = false;      // the cover view shunts sideways
  bool m_bSideTracking = false;  // the side-tracking console switch
  bool m_bWeaponUnready = false;  // the weapon is being readied or its move's item is unloaded
  bool m_bInKillMove = false;
  float m_fAngle = 0.0f;   // radians (0..pi) between the look and the cover's forward axis
  float m_fHeight = 0.0f;  // the arcsine of the look's y (down) in the cover's frame
};

class BH_SecondaryMotionRig {
 public:
  explicit BH_SecondaryMotionRig(bool localPlayer) : m_bLocalPlayer(localPlayer) {}
  // The character becomes (or stops being) the local player's.
  void SetLocalPlayer(bool localPlayer) { m_bLocalPlayer = localPlayer; }

  void SetTurnAnimations(const uint32_t (&animations)[kBHRigTurnSlots]);
  BH_RigTurnChoice TurnBy(float angle);
  // 0x80D2: the angle as a float; false (nothing turns) for fewer than 4 bytes.
  bool HandleTurnMessage(const uint8_t* payload, uint32_t size);
  // The local player's character while its input turns it, any other while its turn
  // animation plays on the model (a turn that stopped is forgotten).
  bool IsTurning();
  // A playing turn ends at once.
  void CancelTurn();
  // The manual turn's hold runs out.
  void Update(float dt);
  // Turns the body toward the look when they drift apart: beyond 145 degrees half round,
  // beyond 55 a quarter, beyond 40 an eighth once that has held for 0.2 s.
  void AutoTurn(float dt, const BH_RigBody& body);
  float GetTurnTimer() const { return m_fTurnTimer; }
  float GetTurnAngle() const { return m_fTurnAngle; }
  float GetTurnRate() const { return m_fTurnRate; }
  // The turn animation last asked of the skin (0 none).
  uint32_t GetTurnAnimation() const { return m_uTurnAnimation; }

  // False when ignored.
  bool SetLookDirection(const Kovan_Vector3& direction);
  const Kovan_Vector3& GetLookDirection() const { return m_xLookDirection; }
  bool SetLookTargetPoint(const Kovan_Vector3& point);
  const Kovan_Vector3& GetLookTargetPoint() const { return m_xLookTarget; }

  // The look layers on the model (again whenever the model is made anew); none without it.
  void BindLookLayers(Kovan_Animation_HierarchyInstance* instance);
  // The tilt (pitch) and turn (yaw) animations the layers hold, each frozen and posed by
  // the look; a changed one comes in over `fade`. 0 holds the rest look. With `follows`
  // false (a kill move or a ladder holds the character) an animation rests half way and
  // follows no look.
  void SetLookLayers(uint32_t pitch, uint32_t yaw, float fade, bool follows);
  // The layers posed for a look direction in the character's frame. While a turn
  // animation blends in or out the yaw eases back toward ahead by its weight: the body's
  // turn carries the look.
  void UpdateLookLayers(const Kovan_Vector3& local, float pitchLimit, float yawLimit);
  // The layers posed for the local player's look in cover (over `dt` where the yaw eases).
  void UpdateCoverLook(const BH_RigCoverLook& look, float dt);
  // The side the side-tracking cover look has chosen (true: the larger yaw).
  bool GetCoverSide() const { return m_bCoverSide; }
  uint32_t GetPitchAnimation() const { return m_auLookAnimations[0]; }
  uint32_t GetYawAnimation() const { return m_auLookAnimations[1]; }
  float GetPitchParameter() const { return m_afLookParameters[0]; }
  float GetYawParameter() const { return m_afLookParameters[1]; }

 private:
  void PlayTurn(const BH_RigTurnChoice& choice);
  void PlayLook(int32_t layer, uint32_t animation, float fade, bool follows);
  void PoseLookLayers();
  Kovan_Animation_Player* FindTurnPlayer() const;
  float CoverYaw(const BH_RigCoverLook& look, float dt);

  bool m_bLocalPlayer;
  uint32_t m_auTurnAnimations[kBHRigTurnSlots] = {};
  uint32_t m_uTurnAnimation = 0;
  bool m_bTurnPlaying = false;  // the turn's player was started on the model
  float m_fTurnAngle = 0.0f;
  float m_fTurnRate = 0.0f;
  float m_fTurnTimer = 0.0f;
  bool m_bManualTurn = false;
  float m_fManualTimer = 0.0f;
  Kovan_Vector3 m_xLookDirection{0.0f, 0.0f, 1.0f};
  Kovan_Vector3 m_xLookTarget;
  Kovan_Animation_HierarchyInstance* m_pxInstance = nullptr;
  // Pitch first, then yaw, in each.
  uint32_t m_auLookAnimations[2] = {};
  uint32_t m_auLookPlayers[2] = {};  // 0: the layer follows no look
  float m_afLookParameters[2] = {0.5f, 0.5f};
  bool m_bCoverSide = false;
};
