#pragma once
// BH_CharacterClient: what every machine keeps of a character (the client half of
// BH_Character; the client humans derive from it). On the client actor it adds the skin
// (built when the character's resource binds, the instance its moves animate, advanced
// once a frame after the moves), the skin's sequence requests (message 61's record), the
// body regions severed on this machine (from the damage outcomes' masks, the 0x80A8
// severing and the 224-byte snapshots' destroyed mask, those no more than once a second),
// the death (a ragdoll, or the reaction animation its hit chooses by direction and
// strength; a ragdoll takes the killing blow's push), the falling watch (a fall starts after
// 0.2 s of moving along gravity away from rest and ends at rest: the local player's landing
// then deals the fall damage the drop gives, sent to itself, and starts the landing move
// with the two landing animations) and the footsteps its animations mark. It holds the
// character's jump companion, ticked once a frame after the rest of the update.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_BodyRegions.h"
#include "game/characters/BH_CharacterFalling.h"
#include "game/characters/BH_CharacterFootsteps.h"
#include "game/characters/BH_CharacterFace.h"
#include "game/characters/BH_CharacterVoice.h"
#include "game/characters/BH_JumpControl.h"

class BH_CharacterSkin;
struct BH_SequenceRef;

// A region severed on the server (region index, points, direction, strength, health).
inline constexpr uint16_t kBHMsgRegionSevered = 0x80A8;
inline constexpr uint32_t kBHRegionSeveredBytes = 52;
// A death of this type leaves the skin as it is: neither ragdoll nor reaction.
inline constexpr uint32_t kBHDamageNoDeathReaction = 0xee8fe57e;
// A damage type whose set holds this key true makes no hit reaction.
inline constexpr uint32_t kBHDamageNoHitReactionKey = 0x5d20de74;
// The weapon's keys naming its reaction set: with the alternate model, and otherwise.
inline constexpr uint32_t kBHWeaponAlternateReactionsKey = 0x4c34c711;
inline constexpr uint32_t kBHWeaponReactionsKey = 0x8fc05488;
inline constexpr int32_t kBHRegionHead = 13;
// A region's keys naming the marker its gib leaves from and the gib's model.
inline constexpr uint32_t kBHRegionGibMarkerKey = 0x0e875596;
inline constexpr uint32_t kBHRegionGibModelKey = 0x0169953d;
// A region's keys naming the effect and the sound its severing leaves at that marker.
inline constexpr uint32_t kBHRegionSeverEffectKey = 0xd9d713ba;
inline constexpr uint32_t kBHRegionSeverSoundKey = 0x882b423b;
// The share of a hit's strength that throws a gib.
inline constexpr float kBHGibPushShare = 0.01f;
// The resource's ragdoll times for a match: the rest before the fade, and the fade.
inline constexpr uint32_t kBHRagdollSettleTimeKey = 0xf0d353bc;
inline constexpr uint32_t kBHRagdollFadeTimeKey = 0x78fd5cbb;
// Client state flags: bits 0-3 the resting pose of the local player's body; the step bit
// and bit 9 (from the server's behaviour bits 1 and 2) and sprinting.
inline constexpr uint32_t kBHClientRestingMask = 0xF;
inline constexpr uint32_t kBHClientStepping = 1u << 8;
inline constexpr uint32_t kBHClientFlag9 = 1u << 9;
inline constexpr uint32_t kBHClientSprinting = 1u << 10;

class BH_CharacterClient : public BH_ActorClient {
 public:
  explicit BH_CharacterClient(uint16_t typeWord);
  ~BH_CharacterClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void FrameUpdate() override;
  // The jump companion goes with the control.
  void ReleaseControl() override;
  // The skin's instance goes to the skinned draw in the character's place; without one
  // the object draws as any model object.
  void Render() override;
  // A live character's skinned figure is not in its model's ray test: a ray meets its
  // box, 0.6 wide and 1.8 tall over its feet, where its model gives no hit.
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override;
  void OnKilled(const BH_DamageEvent& event) override;
  void OnHit(const BH_DamageEvent& event) override;
  Kovan_Animation_HierarchyInstance* GetAnimatedInstance() const override;
  // The skin plays the request from its start time (one still to come waits).
  void TakeTimedRequest(const BH_SequenceRef& request) override;

  BH_CharacterSkin* GetSkin() const { return m_pxSkin.get(); }
  // Another skin (the derived characters' own kinds); null leaves none.
  void SetSkin(std::unique_ptr<BH_CharacterSkin> skin);
  const BH_ClientRegions& GetRegions() const { return m_xRegions; }
  // True when the skin is (or has now become) a ragdoll; never for the local player's own
  // character in single player, whose death plays on instead. A new ragdoll's parts stop
  // when asked.
  bool BecomeRagdoll(bool clearVelocities = false);
  bool IsRagdoll() const;
  // The reaction animation of a hit (0 none): from the reaction set the selected weapon
  // names for the model in use, one of the head-removed reactions once the head is gone,
  // else one chosen by the hit's direction and strength.
  uint32_t ChooseHitReaction(const BH_DamageEvent& event) const;
  // True for a death as a ragdoll (the current move asks for one, or the hit has no
  // reaction); false with the reaction animation to play instead.
  bool ChooseReactionAnimation(const BH_DamageEvent& event, uint32_t* animation) const;
  bool IsLocalPlayersCharacter() const;
  // The gib of a region thrown off, from the region's marker on the skin, at `velocity`;
  // true also for a region already gone here (it leaves no second gib), false when the
  // region names no gib, its marker is not on the model or no gib could be made.
  bool SpawnRegionGib(int32_t region, const Kovan_Vector3& velocity);

  // The fall began here (the world's y axis points down).
  void StartFall();
  bool IsFalling() const { return m_xFalling.IsFalling(); }
  // The step test: the step bit without bit 9 or sprinting.
  bool IsStepping() const;
  // Whether the character walks crouched (its footsteps are then the crouched ones).
  virtual bool IsCrouching() const { return false; }
  float GetFallStartHeight() const { return m_fFallStart; }
  // The landing: sends the fall damage the drop deals and gives the landing animations
  // of the threshold reached (0 when none); false when the drop reached no threshold.
  bool Land(uint32_t* firstPerson, uint32_t* thirdPerson);

  const BH_CharacterVoice& GetVoice() const { return m_xVoice; }
  BH_CharacterFace& GetFace() { return m_xFace; }
  // The single player's own death (BH_CharacterDeath.cpp): the animation playing over
  // the view (0 none) and, after asking to rise again, whether the wait still runs.
  uint32_t GetOverlayAnimation() const { return m_uOverlay; }
  bool HasOverlayAnimation() const { return m_uOverlay != 0; }
  bool IsResurrecting() const { return m_fRespawnTimer >= 0.0f; }

  BH_JumpControl* GetJumpControl() const { return m_pxJump.get(); }
  // Replaces the companion (null: none).
  void SetJumpControl(std::unique_ptr<BH_JumpControl> jump) { m_pxJump = std::move(jump); }

 protected:
  // The prop of the ragdoll the skin has just become: in a match it settles and fades on
  // the resource's times; its body reports impacts as this character's, its parts
  // stopped when asked.
  void PrepareRagdollProp(bool clearVelocities);

 private:
  void UpdateSkin();
  // The local player's body's resting pose into the state bits.
  void StoreRestingPose();
  void WatchFalling(float dt);
  // The locally controlled character's landing: the fall damage and the landing move.
  void WatchLanding();
  void PlayFootsteps();
  // The cry of a hit that hurts a living character, and of its death.
  void CryInPain();
  void CryInDeath();
  // The struck bone's effect and the decal on the ground below a hit on a hit part.
  void MarkHit(const BH_DamageEvent& event);
  void PlayOverlayDeath(const BH_DamageEvent& event);
  void WatchOverlayDeath(float dt);
  void EndOverlayDeath();
  void CountRespawn(float dt);
  // A character that goes while waiting lowers the game's flag.
  void StopResurrecting();
  // A ragdoll is pushed at the hit point by the hit's strength, from its second point
  // toward its first.
  void PushRagdoll(const BH_DamageEvent& event);
  void ApplyDestroyedMask(const uint8_t* record, uint32_t length, float time);
  void HandleRegionSevered(const Kovan_Message& message);
  // The regions removed here now: the skin hides them, the cut ones showing their stumps.
  void ShowRemoved(uint32_t newlyRemoved, bool withEffects);
  // The region's set's effect and sound at its marker.
  void PlaySeveringEffects(int32_t region);
  // The skin's sections as the removed mask has them.
  void ShowSeveredParts();
  void RemoveRegionsOf(const BH_DamageEvent& event);
  // The regions a hit throws off leave their gibs, then its severed regions go.
  void SeverRegionsOf(const BH_DamageEvent& event);
  bool IsSinglePlayersOwnCharacter() const;

  std::unique_ptr<BH_CharacterSkin> m_pxSkin;
  BH_ClientRegions m_xRegions;
  // Far above anything: a landing before any recorded fall start is harmless.
  float m_fFallStart = 1e30f;
  std::unique_ptr<BH_JumpControl> m_pxJump;
  BH_FallingWatch m_xFalling;
  BH_Footsteps m_xFootsteps;
  BH_CharacterVoice m_xVoice;
  BH_CharacterFace m_xFace;
  uint32_t m_uBoneHitEffect = 0;
  uint32_t m_uImpactDecals = 0;
  // A match's ragdoll: how long it rests before fading, and how long the fade lasts
  // (negative: the prop's own).
  float m_afRagdollTimes[2] = {-1.0f, -1.0f};
  uint32_t m_uOverlay = 0;
  float m_fOverlayClock = 0.0f;
  bool m_bOverlayPlayed = false;
  // A death without an animation to play, ended by the next frame's update.
  bool m_bDeathEndPending = false;
  // Seconds left of the wait to rise again; negative while none runs.
  float m_fRespawnTimer = -1.0f;
  // The feet the footsteps walk (two-legged kinds would walk 2) and their volume.
  int32_t m_iFootCount = 1;
  float m_fStepVolume = 1.0f;
};

// Whether the single player's character is waiting to rise again (from its request to
// the end of the five seconds it gives the server).
bool BH_Game_IsResurrecting();

BH_CharacterClient* BH_ClientCharacter_Find(uint32_t guid);
int32_t BH_ClientCharacter_Count();
// The live client characters in table order.
std::vector<BH_CharacterClient*> BH_ClientCharacter_All();
