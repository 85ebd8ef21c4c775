#pragma once
// BH_CharacterSkin: the drawn and animated model of a client character. It owns the
// character's hierarchy instance, chosen from the character's resource (the normal model,
// the alternate one while the character's camera wants it, a second alternate), with its
// two blend layers (the base layer and the action layer, which starts the resource's idle
// animation), and plays the animation template sequences the server queues (by their
// start times on the sequence clock), reaction and death animations, and the action
// layer's animations. Derived skins (the human's, the turret's) add ragdolls, aim layers
// and equipment: IsRagdoll and BecomeRagdoll answer no here.
//
// A model switch keeps the instance when the new hierarchy has another bone count (only
// the model hash follows); turning the alternate model on or off rebuilds only when the
// choice really changes.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Animation_Player;
class Kovan_PropertySet;
struct Zell_AnimTemplateEntry;

// Resource keys naming the hierarchy: normal, alternate, second alternate; the idle
// animations of the action layer (alternate, normal).
inline constexpr uint32_t kBHSkinModelKey = 0xbe7b9f98;
inline constexpr uint32_t kBHSkinAlternateModelKey = 0xffed3ae1;
inline constexpr uint32_t kBHSkinSecondModelKey = 0xc4d17f61;
inline constexpr uint32_t kBHSkinAlternateIdleKey = 0x8b805570;
inline constexpr uint32_t kBHSkinIdleKey = 0x6fdadae3;
// The layers' node handles.
inline constexpr uint32_t kBHSkinBaseLayer = 0x7ced99bd;
inline constexpr uint32_t kBHSkinActionLayer = 0xe92425e3;
// The markers a model aims from (the weapon skins' aim layers look for them).
inline constexpr uint32_t kBHSkinAimMarkers[2] = {0xe5a85d03, 0xe5a85d04};
// Skin flags.
inline constexpr uint32_t kBHSkinFadeNextSequence = 0x2;
inline constexpr uint32_t kBHSkinAlternateModel = 0x4;
inline constexpr uint32_t kBHSkinSecondModel = 0x8;
// "No sequence": the start time and id of an empty record.
inline constexpr float kBHSequenceNoTime = -1e30f;
inline constexpr int32_t kBHSequenceNone = -1;

// A sequence to play from its start time (id -1 ends the one playing).
struct BH_SequenceRef {
  float m_fStartTime = kBHSequenceNoTime;
  int32_t m_iId = kBHSequenceNone;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  bool IsEmpty() const { return m_fStartTime == kBHSequenceNoTime; }
};

class BH_CharacterSkin {
 public:
  explicit BH_CharacterSkin(uint32_t ownerGuid);
  virtual ~BH_CharacterSkin();
  BH_CharacterSkin(const BH_CharacterSkin&) = delete;
  BH_CharacterSkin& operator=(const BH_CharacterSkin&) = delete;

  // Makes (or switches) the instance for the resource's model and sets up its layers.
  virtual void Build(const Kovan_PropertySet& resource);
  // Stops the owner's current move quietly, then drops the instance and forgets the layers.
  virtual void Release();
  virtual bool IsRagdoll() const { return false; }
  // False: a plain skin has no ragdoll to become.
  virtual bool BecomeRagdoll(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
    (void)position;
    (void)orientation;
    return false;
  }
  // The physics prop of the ragdoll the skin has become (0 none, as a plain skin has).
  virtual uint32_t GetRagdollProp() const { return 0; }
  // Pushes the ragdoll the skin has become at a world point; false (nothing pushed) when
  // it is no ragdoll, as a plain skin never is.
  virtual bool PushRagdoll(const Kovan_Vector3& point, const Kovan_Vector3& impulse) {
    (void)point;
    (void)impulse;
    return false;
  }
  // The model the resource names for the current flags: a new instance, a switch of the
  // instance's hierarchy of the same bone count, or only the new hash.
  virtual void CreateInstance(const Kovan_PropertySet& resource);
  void SetAlternateModel(bool on, const Kovan_PropertySet& resource);

  // A sequence from the server: one whose start time is still to come waits.
  void QueueSequence(const BH_SequenceRef& record, float now);
  // Once a frame: the waiting sequence when its time has come, then the entry playing now.
  void UpdateSequence(float now);

  // A player on the instance (template 0: the default pose animation), playing, or null;
  // a weight below 1 blends it only partly over what plays below it.
  Kovan_Animation_Player* PlayAnimation(uint32_t handle, uint32_t flags, uint32_t priority, uint32_t templateHash,
                                        float fadeIn, float fadeOut, float start, float weight = 1.0f);
  // A reaction or death animation, faded in over 0.2 s.
  void PlayReaction(uint32_t animation);
  bool HasReaction() const;
  void ClearReaction() { m_bReaction = false; }
  // The reaction played again from where it stands; false without one.
  bool StartReaction();
  // The reaction finishes (fading out) and is forgotten.
  void StopReaction();
  // The local player's death animation: played once over everything else, mostly but not
  // wholly covering it. Its handle, or 0 when it did not start.
  uint32_t PlayOverlay(uint32_t animation);
  // The player of a handle, or null when the instance no longer has it.
  Kovan_Animation_Player* FindAnimation(uint32_t handle) const { return FindPlayer(handle); }

  // The action layer's animations, each blended over what the layers below play. The layer
  // animation waits paused until resumed (resuming without one removes the action
  // animation); an action animation plays once and ends the loop animation; timed
  // animations fade in and out and last the duration given (in seconds, or in lengths of
  // the animation). An animation the instance cannot play starts nothing; 0 clears the
  // layer and action animations.
  void SetLayerAnimation(uint32_t animation);
  void ResumeLayerAnimation();
  void StopLayerAnimation();
  bool IsLayerAnimationPlaying() const;
  bool PlayActionAnimation(uint32_t animation);
  void StopActionAnimation();
  bool IsActionAnimationPlaying() const;
  bool PlayLoopAnimation(uint32_t animation);
  // The timed animation's player handle; 0 when it did not start.
  uint32_t PlayTimedAnimation(uint32_t animation, float fade, bool looped, float duration, bool inLengths);
  void StopAnimation(uint32_t handle);
  bool HasAnimation(uint32_t handle) const;
  // The players' handles (0 none).
  uint32_t GetLayerAnimation() const { return m_uLayerAnimation; }
  uint32_t GetActionAnimation() const { return m_uActionAnimation; }
  uint32_t GetLoopAnimation() const { return m_uLoopAnimation; }
  bool HasAttachedInstance(const Kovan_Animation_HierarchyInstance* other) const;
  // The owner's "eyes" marker in the world, the instance posed where the owner stands
  // now; false without an instance, an owner or the marker.
  bool GetEyesTransform(Kovan_Vector3* position, Kovan_Matrix33* orientation) const;

  Kovan_Animation_HierarchyInstance* GetInstance() const { return m_pxInstance.get(); }
  uint32_t GetModelHash() const { return m_uModelHash; }
  uint32_t GetFlags() const { return m_uFlags; }
  int32_t GetBuildCount() const { return m_iBuilds; }
  // How many of the two aim markers the model has (0 to 2; 0 without an instance).
  int32_t GetAimMarkerCount() const { return m_iAimMarkers; }
  const BH_SequenceRef& GetActiveSequence() const { return m_xActive; }
  const BH_SequenceRef& GetPendingSequence() const { return m_xPending; }
  // The playing sequence entry's player, or null.
  Kovan_Animation_Player* GetSequencePlayer() const;
  float GetFadeTime() const { return m_fFadeTime; }

 protected:
  // The instance of the model (which becomes the model hash), made when there is none
  // yet; null when it cannot be made.
  Kovan_Animation_HierarchyInstance* MakeInstance(uint32_t model);

 private:
  void CreateLayers(const Kovan_PropertySet& resource);
  Kovan_Animation_Player* StartOnActionLayer(uint32_t handle, uint32_t flags, uint32_t animation, float fade);
  Kovan_Animation_Player* FindPlayer(uint32_t handle) const;
  bool IsPlaying(uint32_t handle) const;
  void EndSequencePlayer();
  void PlayEntry(const Zell_AnimTemplateEntry& entry, bool last, float elapsed, float timeInEntry);

  uint32_t m_uOwnerGuid;
  BH_SequenceRef m_xPending;
  BH_SequenceRef m_xActive;
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxInstance;
  const Zell_AnimTemplateEntry* m_pxCurrentEntry = nullptr;
  uint32_t m_uModelHash = 0;
  uint32_t m_uFlags = 0;
  float m_fFadeTime = 0.0f;
  bool m_bReaction = false;
  uint32_t m_uLayerAnimation = 0;
  uint32_t m_uActionAnimation = 0;
  uint32_t m_uLoopAnimation = 0;
  int32_t m_iBuilds = 0;
  int32_t m_iAimMarkers = 0;
};
