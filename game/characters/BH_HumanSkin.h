#pragma once
// BH_HumanSkin: the skin of a human. Its model is up to three hierarchies chosen by the
// human's type (or one fixed triple while the alternate model is on), each bound only
// when it is loaded and has the first one's bone count. The hand IK fades out over
// 0.2 s while the human is dead and back in while it lives; an aim set the moves choose
// is held for its fade time before the human's aim-set flag clears; and each side of the
// aim blend picks one of its set's directional regions for the aim angle, staying with
// the region it has while that one still holds the angle.

#include <cstdint>

#include "game/characters/BH_CharacterAnimSet.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_SecondaryMotionRig.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/characters/moves/BH_MoveRegionSet.h"

inline constexpr float kBHHumanSkinIkFade = 0.2f;
inline constexpr int32_t kBHHumanSkinHierarchies = 3;
// The two skeletons a multiplayer human may be drawn on as a ragdoll.
inline constexpr uint32_t kBHRagdollSkeletons[2] = {0x4013f03b, 0x465c50e7};

// What a player-controlled human in cover looks with: the look layers' tilt (pitch) and
// turn (yaw) animations from its weapon's cover table, chosen by its cover state.
struct BH_CoverLookState {
  int32_t m_iCoverState = 0;  // 0..8
  bool m_bStanding = false;
  bool m_bLeft = false;
  bool m_bTop = false;
  bool m_bBlindFire = false;
  bool m_bPeek = false;
  bool m_bPeekTop = false;
  float m_fFade = 0.0f;
};

// What the human skin reads of and tells its human.
class BH_HumanSkinOwner {
 public:
  virtual ~BH_HumanSkinOwner() = default;
  // The human's type word (1..4 have model keys of their own).
  virtual uint32_t GetHumanType() const = 0;
  // An actor state other than 0 and health above 0.
  virtual bool IsAlive() const = 0;
  virtual void ClearAimSetFlag() = 0;
  // A ragdoll is about to start: the human rebuilds its moves on its next update.
  virtual void RequestMoveRebuild() = 0;
  // The body is (or is no longer) a ragdoll: the human's physics and moves stand aside.
  virtual void SetRagdollBody(bool on) = 0;
  // A kill move holds the human (its attacker or its victim).
  virtual bool IsInKillMove() const { return false; }
  // Aim sets play no animations on a ladder or for a player's human in cover.
  virtual bool IsOnLadder() const { return false; }
  virtual bool IsPlayerControlledInCover() const { return false; }
  virtual bool IsLocalPlayer() const { return false; }
  // The rig whose look layers the aim sets pose; none, no look.
  virtual BH_SecondaryMotionRig* GetLookRig() { return nullptr; }
  virtual uint32_t GetSelectedWeaponKey() const { return 0; }
  // The weapon of the turret the human is mounted on; 0 when it is on none.
  virtual uint32_t GetMountedWeaponKey() const { return 0; }
  // What a player's human in cover looks with (read only while it is).
  virtual BH_CoverLookState GetCoverLookState() const { return {}; }
};

// The aim sets a move chooses for the two sides of the aim blend and how they come in.
struct BH_AimSetRequest {
  const BH_CharacterAnimSet* m_apxSets[2] = {nullptr, nullptr};
  bool m_bFast = false;
  float m_fBlend = 0.0f;  // between side 0 (0) and side 1 (1)
  float m_fAngle = 0.0f;  // radians: the sides' regions hold it
  float m_fFade = 0.0f;
  bool m_bKeep = false;   // the same pair carries on where side 0's animation is
  uint32_t m_uFlags = 0;  // a low byte set rebuilds even the same pair
};

// Handles of the aim layer (under the base layer), the aim node of the current pair and
// each side's two nodes and posture and second players.
inline constexpr uint32_t kBHSkinAimLayer = 0x6362bb1d;
inline constexpr uint32_t kBHSkinAimNode = 0x5ef4b37b;

// A weight moving at a steady rate towards its target.
class BH_WeightFader {
 public:
  void Reset(float weight);
  void FadeTo(float target, float seconds);
  virtual void Update(float dt);
  float GetWeight() const { return m_fWeight; }
  float GetTarget() const { return m_fTarget; }

 private:
  float m_fWeight = 0.0f;
  float m_fTarget = 0.0f;
  float m_fRate = 0.0f;  // weight per second; 0 jumps
};

// One side of the aim blend: the region it plays and the one before.
class BH_AimRegionChoice {
 public:
  // The region for the angle (radians), -1 when none holds it (the memory stays).
  int32_t Choose(const BH_MoveRegionTable& regions, float angle);
  void Clear() { m_iLast = m_iBefore = -1; }
  int32_t GetLast() const { return m_iLast; }
  // The chosen region's segment and where the angle falls in it.
  const BH_MoveRegionMatch& GetMatch() const { return m_xMatch; }

 private:
  int32_t m_iLast = -1;
  int32_t m_iBefore = -1;
  BH_MoveRegionMatch m_xMatch;
};

// Each side's posture and second players under the aim node.
inline constexpr uint32_t kBHSkinAimSidePlayers[2][2] = {{0x5ef4b37c, 0x5ef4b37d}, {0x5ef4b37e, 0x5ef4b37f}};
// A side's region players: the segment's two animations, the later over the earlier by
// the angle's fraction, both running for the duration the four share.
inline constexpr uint32_t kBHSkinRegionPlayers[2][2] = {{0x241f7a00, 0x241f7a01}, {0x241f7a02, 0x241f7a03}};
// The selected weapon's aim animation, under the aim sets on the aim layer.
inline constexpr uint32_t kBHSkinWeaponAimPlayer = 0x6362bb1e;

struct BH_LookLayers {
  uint32_t m_uTilt = 0;
  uint32_t m_uTurn = 0;
  float m_fFade = 0.0f;
  bool m_bReset = false;  // the layers go back to rest instead
};
// Without a cover table the look animations are cleared.
BH_LookLayers BH_HumanSkin_CoverLookLayers(const BH_CoverAnimTable* cover, const BH_CoverLookState& state);

// The look the current aim set gives: the layers' animations and the rig's six turns.
struct BH_AimLook {
  BH_LookLayers m_xLayers;
  uint32_t m_auTurns[kBHRigTurnSlots] = {};
};
// The turn both sides of a multiplayer human's rig play, whatever its aim set.
inline constexpr uint32_t kBHSharedTurns[2] = {0x080A9A04, 0xF99F07BF};

class BH_HumanSkin : public BH_CharacterSkin {
 public:
  BH_HumanSkin(uint32_t ownerGuid, BH_HumanSkinOwner* owner);

  // The character skin's model and layers, then the aim layer over the base layer.
  void Build(const Kovan_PropertySet& resource) override;
  void CreateInstance(const Kovan_PropertySet& resource) override;
  void Release() override;
  // Once a frame after the human's update.
  virtual void Update(float dt);
  bool IsRagdoll() const override;
  // A ragdoll of the resource's template (key 0x2FB84CE7) from the current pose.
  bool BecomeRagdoll(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  bool PushRagdoll(const Kovan_Vector3& point, const Kovan_Vector3& impulse) override;
  // The body a ragdoll prop of the template (a previous one ended first), pushed by the
  // impulse; false without an instance, the template or the prop.
  bool StartRagdoll(uint32_t ragdollTemplate, const Kovan_Vector3& position,
                    const Kovan_Matrix33& orientation, const Kovan_Vector3& impulse);
  // False (and nothing changes) without a ragdoll.
  bool EndRagdoll();
  // A dying human's ragdoll of its resource's template. In multiplayer a human drawn on
  // one of the ragdoll skeletons goes back to its normal model first, its pose frozen as
  // it was, so the body falls from the pose it died in.
  bool StartDeathRagdoll(const Kovan_PropertySet& resource, const Kovan_Vector3& position,
                         const Kovan_Matrix33& orientation, const Kovan_Vector3& impulse, bool multiplayer);
  // The model posed at the human's place and the ragdoll matched to it (a ragdoll that
  // takes over a pose the moves made); false without a ragdoll body.
  bool UpdateRagdollPose(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  // The world transform of the model's "eyes" marker; false without it.
  bool GetEyesTransform(Kovan_Vector3* position, Kovan_Matrix33* rotation) const;
  uint32_t GetRagdollProp() const override { return m_uRagdollProp; }
  // The aim set just chosen stays for `seconds`; the aim-set flag clears after.
  void HoldAimSet(float seconds) { m_fAimHold = seconds; }

  // A new pair (or a rebuild) is held for its fade and starts its sides' posture and second
  // animations under a fresh aim node; each side with regions then chooses its region for
  // the angle.
  void SetAimSet(const BH_AimSetRequest& request);
  const BH_CharacterAnimSet* GetAimSet(int32_t side) const { return m_apxAimSets[side]; }
  // The aim sets' players (each side's posture, second and region players) run or hold.
  void PlayAimPlayers(bool play);
  // The same players loop, or play once and stop at their end.
  void LoopAimPlayers(bool loop);
  float GetAimBlend() const { return m_fAimBlend; }
  // The aim layer plays at full weight while it is enabled (the aim blend weighs its two
  // sides); the ladder, rope, finishing, incapacitated and investigation moves disable it.
  void EnableAimLayer();
  void DisableAimLayer();
  float GetAimLayerWeight() const;

  BH_AimRegionChoice& GetAimRegions(int32_t side) { return m_axAimRegions[side]; }
  // The look the owner's state and the current aim set give (fade is the aim set's).
  BH_AimLook ChooseAimLook(float fade) const;
  // The weapon's aim animation (its cover table's aim entry for the stance) on the aim
  // layer, coming in over 0.2 s unless instant; false when the weapon has none.
  bool SetWeaponAim(uint32_t weaponKey, bool standing, bool instant);
  uint32_t GetWeaponAim() const { return m_uWeaponAim; }
  const BH_WeightFader& GetIkFader() const { return m_xIkFader; }
  uint32_t GetHierarchy(int32_t slot) const { return m_auHierarchies[slot]; }

  // The resource keys naming the hierarchies of a human of the type.
  static void GetHierarchyKeys(uint32_t humanType, bool alternateModel,
                               uint32_t (&keys)[kBHHumanSkinHierarchies]);

 protected:
  BH_WeightFader& IkFader() { return m_xIkFader; }

 private:
  void PlayAimSets(const BH_AimSetRequest& request);
  template <typename Change>
  void ForEachAimPlayer(Change&& change);
  void PlayRegionPair(int32_t side, const BH_MoveRegionTable& regions, float fade);
  void ShareRegionDuration();
  void WeighSides();
  void PoseLook(float fade);

  BH_HumanSkinOwner* m_pxOwner;
  uint32_t m_auHierarchies[kBHHumanSkinHierarchies] = {};
  BH_WeightFader m_xIkFader;
  BH_AimRegionChoice m_axAimRegions[2];
  const BH_CharacterAnimSet* m_apxAimSets[2] = {nullptr, nullptr};
  float m_fAimBlend = 1.0f;
  bool m_bAimLayerOn = true;
  float m_fAimLayerWeight = 1.0f;  // what the aim layer's link reads, set once a frame
  float m_fAimHold = 0.0f;
  uint32_t m_uRagdollTemplate = 0;
  uint32_t m_uRagdollProp = 0;  // 0: none
  bool m_bPoseFrozen = false;
  uint32_t m_uWeaponAim = 0;
  // The region and segment each side's region players play (-1 none).
  int32_t m_aiPlayedRegion[2] = {-1, -1};
  int32_t m_aiPlayedSegment[2] = {-1, -1};
};
