#pragma once
// Kovan_PhysicsServerEntity: the server side of every world object that owns a rigid
// body (props, doors, movers, destructible objects, the game's object base). It couples
// one Kovan_Physics_Object with the server entity and adds what those objects share: the
// shape or model the body is made from, an animation the client plays, health with
// events at percentage thresholds, being carried, explosion pushes, and blocking the
// route links the body stands on. Its client side is Kovan_ModelClientEntity; the two
// share the 72-byte record of message 122 (FillNetRecord).
//
// Every one is in the physics entity table by guid from construction to destruction.
// An optional AI agent (object flag bit 3) gets the object's enable, disable and scene
// messages; derived types make it (CreateAgent), and its record closes the entity's.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world_types/Kovan_EntityAgent.h"
#include "engine/world_types/Kovan_RouteLinks.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

class Kovan_Physics_Object;
class Kovan_BoxVolume;

// Physics flags.
inline constexpr uint32_t kKovanPhysNoShadow = 0x1;
inline constexpr uint32_t kKovanPhysStatic = 0x2;
inline constexpr uint32_t kKovanPhysNoCollisions = 0x4;
inline constexpr uint32_t kKovanPhysFrozen = 0x10;
inline constexpr uint32_t kKovanPhysRender40 = 0x20;
inline constexpr uint32_t kKovanPhysHidden = 0x40;
inline constexpr uint32_t kKovanPhysHighlighted = 0x80;
inline constexpr uint32_t kKovanPhysRender80 = 0x100;
inline constexpr uint32_t kKovanPhysBlocksRoutes = 0x200;
inline constexpr uint32_t kKovanPhysHasModel = 0x400;
inline constexpr uint32_t kKovanPhysRender200 = 0x800;
inline constexpr uint32_t kKovanPhysNoRayTests = 0x1000;
inline constexpr uint32_t kKovanPhysStaticMotion = 0x2000;
inline constexpr uint32_t kKovanPhysCarriedKinematic = 0x4000;

// Object flags.
inline constexpr uint32_t kKovanObjDestructible = 0x1;
inline constexpr uint32_t kKovanObjBlockingRoutes = 0x2;
inline constexpr uint32_t kKovanObjCollisionsOffByDeactivation = 0x4;
inline constexpr uint32_t kKovanObjHasAgent = 0x8;

// Event-link conditions.
inline constexpr uint16_t kKovanLinkDestroyed = 3;
inline constexpr uint16_t kKovanLinkHealthFirst = 15;
inline constexpr uint16_t kKovanLinkHealthLast = 114;
inline constexpr uint16_t kKovanLinkRemoved = 119;

inline constexpr uint32_t kKovanPhysicsRecordVersion = 20;
inline constexpr uint32_t kKovanPhysicsRecordOldest = 16;
inline constexpr uint32_t kKovanNetRecordBytes = 72;
inline constexpr uint16_t kKovanMsgNetRecord = 122;

// The message ids this class handles.
enum Kovan_PhysicsMessage : uint16_t {
  kKovanMsgPlayAnimation = 8,
  kKovanMsgTextureAnimation = 26,
  kKovanMsgHide = 27,
  kKovanMsgShow = 28,
  kKovanMsgCollisionsOn = 29,
  kKovanMsgCollisionsOff = 30,
  kKovanMsgSetDestructible = 38,
  kKovanMsgToAllMachines = 75,
  kKovanMsgSpawnEffect = 94,
  kKovanMsgRestoreHealth = 104,
  kKovanMsgExplosionPush = 116,
  kKovanMsgHiddenFlag = 135,
  kKovanMsgAttach = 154,
  kKovanMsgAttachKinematic = 155,
  kKovanMsgAttachWithOffset = 156,
  kKovanMsgAttachAtPoint = 157,
  kKovanMsgDetach = 158,
  kKovanMsgSetTransform = 159,
  kKovanMsgIgnored164 = 164,
};

// An explosion's falloff from the property set the push names.
struct Kovan_Falloff {
  float m_fInnerDistance = 0.0f;
  float m_fOuterDistance = 0.0f;
  float m_fInnerValue = 0.0f;
  float m_fOuterValue = 0.0f;
};
inline constexpr uint32_t kKovanFalloffCategory = 0xB45FD2E8;
// False when the set does not exist; absent keys leave 0.
bool Kovan_Falloff_Read(uint32_t setHash, Kovan_Falloff* out);
float Kovan_Falloff_Evaluate(const Kovan_Falloff& falloff, float distance);

class Kovan_PhysicsServerEntity : public virtual Kovan_ServerEntity {
 public:
  explicit Kovan_PhysicsServerEntity(int32_t collisionKey = -1);
  ~Kovan_PhysicsServerEntity() override;

  // Physics interface.
  virtual bool CollectBlockedRouteLinks(Kovan_Physics_Object* body, bool force);
  virtual bool RefreshRouteLinks(bool force) { return CollectBlockedRouteLinks(m_pxBody, force); }
  virtual void UpdateRouteBlocking(bool off);
  virtual Kovan_Vector3 GetPosition() const;
  virtual Kovan_Matrix33 GetOrientation() const;
  virtual Kovan_Vector3 GetVelocity() const;
  virtual void AddImpulse(const Kovan_Vector3& impulse);
  virtual void SetVelocity(const Kovan_Vector3& velocity);
  virtual Kovan_Vector3 GetAngularVelocity() const;
  virtual void SetAngularVelocity(const Kovan_Vector3& velocity);
  virtual void SetPosition(const Kovan_Vector3& position);
  virtual void SetOrientation(const Kovan_Matrix33& orientation);
  virtual void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, bool broadcast);
  virtual void OnDestroyed();
  virtual bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result);
  virtual void OnFrozenChanged() {}
  virtual void OnRemoved() { FireEventLinks(kKovanLinkRemoved); }
  virtual void OnHiddenChanged(bool hidden) { (void)hidden; }

  // Entity operations.
  void OnDelete() override;
  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  // Passed on to the agent when there is one.
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void OnActivated() override;
  void OnDeactivating() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  bool IsSaveable() const override { return true; }

  void SetFlags(uint32_t flags);
  uint32_t GetPhysicsFlags() const { return m_uPhysicsFlags; }
  void SetNoCollisions(bool on) { SetFlagBit(kKovanPhysNoCollisions, on); }
  void SetStaticMotionFlag(bool on) { SetFlagBit(kKovanPhysStaticMotion, on); }
  void SetCarriedKinematicFlag(bool on) { SetFlagBit(kKovanPhysCarriedKinematic, on); }
  void SetBlocksRoutes(bool on) { SetFlagBit(kKovanPhysBlocksRoutes, on); }
  uint32_t GetObjectFlags() const { return m_uObjectFlags; }
  void SetObjectFlags(uint32_t flags) { m_uObjectFlags = flags; }

  void RefreshBody();
  void SetShape(uint32_t shapeId);
  // A shape prop that is not frozen takes the shape its shape's effect group names
  // (Kovan_Physics_SetEffectGroupShapeFinder) and is scheduled for an update; false, and
  // nothing changed, with a model, without a shape or finder, frozen, or when none is named.
  bool SetShapeFromEffectGroup();
  void SetModel(uint32_t modelId);
  // A new look: the model (flag 0x400 follows it, as with SetModel) and its animation.
  void SetModelAndAnimation(uint32_t modelId, uint32_t animationId);
  uint32_t GetShapeId() const { return m_uShapeId; }
  uint32_t GetModelId() const { return m_uModelId; }
  void SetCollisionKey(int32_t key);
  int32_t GetCollisionKey() const { return m_iCollisionKey; }

  void SetHealth(float value) { m_fHealth = value; }
  float GetHealth() const { return m_fHealth; }
  void SetMaxHealth(float value) { m_fMaxHealth = value; }
  float GetMaxHealth() const { return m_fMaxHealth; }
  bool CanTakeDamage() const;
  void ApplyDamage(float amount);
  void FireCondition3Links() { FireEventLinks(kKovanLinkDestroyed); }

  void PlayAnimation(uint32_t animationId, uint32_t secondWord, int32_t playFlags, float blendTime,
                     float startPosition, float endPosition);
  void SetHiddenBroadcast(bool hidden);

  bool AttachToCarrier(uint32_t carrier, uint32_t marker, bool kinematic);
  bool AttachWithOffset(uint32_t carrier, const Kovan_Vector3& position, const Kovan_Quaternion& rotation,
                        uint32_t marker);
  bool AttachAtPoint(uint32_t carrier, uint32_t marker, uint32_t value, const Kovan_Vector3& position);
  bool DetachFromCarrier();
  uint32_t GetCarrier() const { return m_uCarrier; }
  int32_t GetMotionTypeToRestore() const { return m_iRestoreMotionType; }

  void ApplyExplosionPush(const Kovan_Vector3& centre, const Kovan_Vector3& offset, const Kovan_Falloff& falloff);

  void SetBlockingRouteNodes(bool on);
  uint32_t GetBlockedLinkCount() const { return m_uBlockedCount; }
  const Kovan_RouteLinkPair* GetBlockedLinks() const { return m_pxBlocked; }

  // The 72-byte record of message 122.
  void FillNetRecord(uint8_t (&record)[kKovanNetRecordBytes]) const;

  Kovan_Physics_Object* GetBody() const { return m_pxBody; }
  // Takes the body (the derived types build it).
  void AdoptBody(Kovan_Physics_Object* body) { m_pxBody = body; }

  // Makes the agent when there is none (object flag bit 3 is cleared when none is made),
  // activates it and tells it whether the entity is active (message 3 or 4).
  void StartAgent();
  void StopAgent();
  Kovan_EntityAgent* GetAgent() const { return m_pxAgent; }

 protected:
  // Derived types build their agent; none here.
  virtual Kovan_EntityAgent* CreateAgent() { return nullptr; }
  virtual void DestroyAgent(Kovan_EntityAgent* agent) { delete agent; }
  void PostToAgent(uint16_t id);

  void SetFlagBit(uint32_t bit, bool on) { SetFlags(on ? (m_uPhysicsFlags | bit) : (m_uPhysicsFlags & ~bit)); }
  bool SendToClient(uint16_t id, const void* payload, uint32_t length, bool reliable);

  Kovan_Physics_Object* m_pxBody = nullptr;
  uint32_t m_uPhysicsFlags = 0;
  uint32_t m_uShapeId = 0;
  uint32_t m_uModelId = 0;
  uint32_t m_uAnimationId = 0;
  uint32_t m_uModelExtra = 0;
  int32_t m_iAnimationFlags = 1;
  float m_fAnimationTime = 0.0f;
  float m_fAnimationEnd = 1.0f;
  float m_fHealth = 0.0f;
  float m_fMaxHealth = 0.0f;
  int32_t m_iCollisionKey = -1;
  uint32_t m_uCarrier = kKovanGuidNone;
  uint32_t m_uCarrierMarker = 0;
  int32_t m_iRestoreMotionType = 2;
  int16_t m_iAnimationScale = 100;
  uint8_t m_uTextureAnimation = 0;
  uint32_t m_uBlockedCount = 0;
  Kovan_RouteLinkPair* m_pxBlocked = nullptr;
  uint32_t m_uObjectFlags = 0;
  Kovan_EntityAgent* m_pxAgent = nullptr;

 private:
  bool HandlePayloadMessage(Kovan_Message* message);
  void ApplyPushMessage(const Kovan_Message* message);
  void FirePercentageEvents(float before, float after);
  bool ShapeHasNoCollisionBit() const;
  void FreeBlockedLinks();
  void ReadAgentBlock(Kovan_Stream& stream, uint32_t version);
  void ApplyRecord(const Kovan_Vector3& position, const Kovan_Quaternion& rotation, const Kovan_Vector3& velocity,
                   const Kovan_Vector3& angular, bool atRest);
  Kovan_Quaternion RecordRotation() const;

  // The rotation the last record gave, written back while the body still has its matrix:
  // a rotation turned into a matrix and back can move by a bit, so a restored checkpoint
  // would not save the same bytes again.
  Kovan_Quaternion m_xReadRotation;
};

// One replicated field of the 122 record, as the network layer's field list takes it.
struct Kovan_NetRecordField {
  uint8_t m_uTypeCode;
  uint8_t m_uOffset;
  uint8_t m_uBits;      // stored bits (a ranged field: its packed bits in m_uPackedBits)
  uint8_t m_uPackedBits;  // 0 unless ranged
  float m_fRangeMax;    // ranged fields pack 0 .. this
  int32_t m_iWeight;    // a ranged field's flag
  float m_fTolerance;
};
inline constexpr int kKovanNetRecordFieldCount = 14;
// The field list of the 122 record, in its order; the network layer registers it (with
// the entity type as the sub-id) when it asks for message 122. Null count for another
// message.
int Kovan_PhysicsServerEntity_GetNetRecordFields(uint16_t messageId, const Kovan_NetRecordField** fields);

// The physics entity table.
struct Kovan_PhysicsEntityTraits {
  static uint32_t GetId(const Kovan_PhysicsServerEntity& entity) { return entity.GetGuid(); }
  static bool IsDeleted(const Kovan_PhysicsServerEntity& entity) { return entity.IsDeleted(); }
  static bool IsTeardownActive() { return Kovan_Entity_IsDestroyingAll(); }
};
using Kovan_PhysicsEntityMap = Kovan_IdHashMap<Kovan_PhysicsServerEntity, Kovan_PhysicsEntityTraits>;
Kovan_PhysicsEntityMap& Kovan_PhysicsEntity_GetTable();
Kovan_PhysicsServerEntity* Kovan_PhysicsEntity_Find(uint32_t guid);
void Kovan_PhysicsServerEntity_RefreshAllBodies();

// The shape a body gets: the installed hook's, the shape registry's, else the default box.
using Kovan_CollisionShapeHook = const Kovan_BoxVolume* (*)(int32_t collisionKey, uint32_t shapeId, uint32_t guid);
void Kovan_Physics_SetCollisionShapeHook(Kovan_CollisionShapeHook hook);
bool Kovan_Physics_HasCollisionShapeHook();
// The shape the effect group of a shape names (its flagged entry), 0 for none. The effect
// groups sit above this library; the program installs their answer.
using Kovan_Physics_EffectGroupShapeFinder = uint32_t (*)(uint32_t shapeId);
void Kovan_Physics_SetEffectGroupShapeFinder(Kovan_Physics_EffectGroupShapeFinder finder);
bool Kovan_Physics_HasEffectGroupShapeFinder();
// Fills the route scratch's pairs with the links a body stands across: the nodes in its
// world box widened by 1.5 node radii, each link tested by two rays (from the node and half
// a facing ahead) against `localBox` in the body's frame, a blocked link with its way back.
// False when there is no scratch or no route table to collect from.
bool Kovan_RouteLinks_CollectBlocked(Kovan_Physics_Object& body, const Kovan_Bounds& localBox);
// The same collection into `pairs` (the scratch lists made for it when there are none);
// false when there is no route table or no memory for the lists.
bool Kovan_RouteLinks_CollectBlockedPairs(Kovan_Physics_Object& body, const Kovan_Bounds& localBox,
                                          std::vector<Kovan_RouteLinkPair>* pairs);
const Kovan_BoxVolume* Kovan_Physics_GetCollisionShape(int32_t collisionKey, uint32_t shapeId, uint32_t guid);
const Kovan_BoxVolume& Kovan_Physics_GetDefaultBox();
