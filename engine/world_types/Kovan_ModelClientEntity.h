#pragma once
// Kovan_ModelClientEntity: what each machine draws for a physics server entity: a
// render object holding a static shape or an animated model. It applies the server's
// 72-byte record of message 122, plays the animations of message 8, hangs its model on
// a carrier's model while carried, hides, and joins the highlight set. Time stamps on
// health, model and carry changes make late messages harmless.
//
// Every one is in the client model table by guid from construction to destruction, and
// joins the ray-test list when made.

#include <cstdint>

#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world_types/Kovan_ModelRender.h"

inline constexpr uint8_t kKovanHideByServer = 1;
inline constexpr uint8_t kKovanHideByCutscene = 2;

class Kovan_ModelClientEntity : public Kovan_PlacedClientEntity {
 public:
  Kovan_ModelClientEntity();
  ~Kovan_ModelClientEntity() override;

  // Transform interface.
  bool IsPlaced() const override { return m_fHealth > 0.0f; }
  void OnVisibilityChanged() override;
  void RequestShadows() override;
  void GetBounds(Kovan_Bounds* bounds) override;
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override;
  void Render() override;
  void OnMovingChanged(bool moving) override;
  virtual void OnHealthDepleted() {}
  virtual void OnHealthChanged(float health) { (void)health; }
  Kovan_ModelInstance* GetModelInstance() const { return m_xRender.GetInstance(); }
  virtual bool AttachAtPoint(uint32_t carrier, uint32_t marker, uint32_t value, const Kovan_Vector3& position,
                             float time);
  virtual bool AttachWithOffset(uint32_t carrier, const Kovan_Vector3& position, const Kovan_Quaternion& rotation,
                                uint32_t marker, float time);
  virtual bool AttachToCarrier(uint32_t carrier, uint32_t marker, float time, uint8_t value);
  virtual bool DetachFromCarrier(float time);

  // Entity operations.
  bool HandleMessage(Kovan_Message* message) override;
  void Activate() override;

  // The record of message 122 (72 bytes; a shorter one is refused by the caller).
  void ApplyNetRecord(const uint8_t* record, float time, bool snap);
  void SetHealth(float health, float time);
  void SetHealthValue(float health) { m_fHealth = health; }
  float GetHealth() const { return m_fHealth; }
  void SetShapeTimed(uint32_t shape, float time);
  void SetAnimationTimed(uint32_t model, uint32_t animation, int32_t flags, float elapsed, float time);
  void UpdateRenderTransformNow();
  void SetHiddenByServer(bool hidden);
  // The highlight pass's draw of a member of the highlight set.
  void DrawHighlighted(const Kovan_Vector3& offset, float red, float green, float blue);
  void PlayAnimationMessage(const uint8_t* payload);

  Kovan_ModelRenderObject& GetRenderObject() { return m_xRender; }
  uint32_t GetCarrier() const { return m_uCarrier; }
  bool IsCarried() const { return m_uCarrier != kKovanGuidNone; }
  // The carry's flag word: the value the carry was given (a plain carry's kinematic flag,
  // a carry at a point its value; 0 with an offset or when free). Kinds whose carrier
  // may drive their place read their rule from it.
  uint32_t GetCarryFlags() const { return m_uCarryFlags; }
  // What the carry gives the object: where the carrier's model holds its model, and the
  // carrier's velocity. False when free or without a model instance.
  bool GetCarryValues(Kovan_Vector3* position, Kovan_Matrix33* orientation, Kovan_Vector3* velocity) const;
  bool IsHighlighted() const { return m_bHighlighted; }
  bool IsPlacedOnce() const { return m_bPlaced; }
  bool IsRayTestExcluded() const { return m_bRayTestExcluded; }
  void SetAnimationLocked(bool locked) { m_bAnimationLocked = locked; }

 private:
  bool HandlePayloadMessage(Kovan_Message* message);
  // Message 94 {effect, marker, flags}: the effect at the marker, or at the model's root
  // with the entity's orientation, while active. Flag bit 0 asks for an effect that hangs
  // on the model: at the marker, or where the entity stands in the model's frame.
  void SpawnRequestedEffect(uint32_t effect, uint32_t marker, uint32_t flags);
  bool CanCarry(uint32_t carrier, float time, Kovan_ModelInstance** carrierInstance, bool* answer) const;
  void ApplyModel(const uint8_t* record, uint32_t physicsFlags, float time);
  void ApplyTransform(const uint8_t* record, uint32_t physicsFlags, float time, bool snap);
  void SetHighlighted(bool on);

  float m_fHealth = 0.0f;
  float m_fHealthStamp = 0.0f;
  Kovan_ModelRenderObject m_xRender;
  float m_fModelStamp = 0.0f;
  bool m_bPlaced = false;
  bool m_bSnapPending = false;
  bool m_bAnimationLocked = false;
  bool m_bRayTestExcluded = false;
  uint32_t m_uCarryFlags = 0;
  bool m_bHighlighted = false;
  uint32_t m_uCarrier = kKovanGuidNone;
  bool m_bCarryAttached = false;
  float m_fCarryStamp = 0.0f;
};

// The client model table.
struct Kovan_ModelClientTraits {
  static uint32_t GetId(const Kovan_ModelClientEntity& entity) { return entity.GetGuid(); }
  static bool IsDeleted(const Kovan_ModelClientEntity& entity) { return entity.IsDeleted(); }
  static bool IsTeardownActive() { return Kovan_Entity_IsDestroyingAll(); }
};
using Kovan_ModelClientMap = Kovan_IdHashMap<Kovan_ModelClientEntity, Kovan_ModelClientTraits>;
Kovan_ModelClientMap& Kovan_ModelClient_GetTable();
Kovan_ModelClientEntity* Kovan_ModelClient_Find(uint32_t guid, bool liveOnly = true);
// The world transform of the guid's client model instance; false without one.
bool Kovan_ModelClientEntity_GetModelTransform(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation);
// The highlight set, in the order members joined; the effects' highlight pass walks it.
int32_t Kovan_HighlightSet_GetCount();
Kovan_ModelClientEntity* Kovan_HighlightSet_Get(int32_t index);
