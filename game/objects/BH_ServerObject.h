#pragma once
// BH_ServerObject: the server side of the game's world objects: a rigid-body entity that
// takes damage by the game's model (per-type acceptance and multipliers, surface
// absorption, the kill rule, the push on the body), reads its attributes from its tuning
// set, moves up to four collision proxies with bones of its client's model, and is
// found by guid in the game server object table. Its client counterpart is
// BH_ClientObject; both share the 92-byte network record of message 122 (the physics
// part's 72 bytes, the four proxy bone indices at 72, the ray flag byte at 88).
//
// Entity record: version word (10 written; a later one reads as 10), the physics part's
// record, then by version the object flags, the proxies, the recorded multipliers and
// the accepted damage mask (see Read).

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "game/objects/BH_CollisionProxies.h"
#include "game/objects/BH_DamageRecords.h"

inline constexpr uint32_t kBHNetRecordBytes = 92;
// The physics flags in the network record (the engine's part, which every record begins with).
inline constexpr uint32_t kBHNetRecordPhysicsFlagsOffset = 52;
inline constexpr uint32_t kBHServerRecordVersion = 10;
inline constexpr uint32_t kBHObjectCategory = 0x6B08945D;
inline constexpr uint32_t kBHAllDamageTypes = 15;

// Game object flags.
inline constexpr uint32_t kBHObjCollisionsWereOn = 0x1;
inline constexpr uint32_t kBHObjPropertyFlag = 0x2;
inline constexpr uint32_t kBHObjIgnoreFlaggedRays = 0x4;

// What the damage rule asks of the game; the defaults ask the game flow.
struct BH_DamageRules {
  bool (*IsLocalPlayer)(uint32_t guid);
  // Whether the demonstration level is being played.
  bool (*IsDemoLevel)();
  bool (*IsDamageSuspended)();
};
// Null restores the defaults.
void BH_ServerObject_SetDamageRules(const BH_DamageRules* rules);
const BH_DamageRules& BH_ServerObject_GetDamageRules();

class BH_ServerObject : public Kovan_RigidBodyEntity {
 public:
  explicit BH_ServerObject(uint32_t guid);
  ~BH_ServerObject() override;

  // The damage model.
  virtual void ApplyDamage(const BH_DamageRecord& request, bool forceKill);
  virtual bool AcceptsDamageType(uint32_t type) const;
  virtual void SetDamageTypeAccepted(uint32_t type, bool accepted);
  virtual bool IsDamageImmune() const { return false; }
  virtual int32_t GetSurfaceType() const { return m_iSurfaceType; }
  virtual void OnHit(const BH_DamageEvent& event) { (void)event; }
  virtual void OnKilled(const BH_DamageEvent& event);
  virtual void OnDamaged(const BH_DamageEvent& event);
  virtual float ComputeDamage(const BH_DamageRecord& request, float* a, float* b);
  virtual void ReduceHealth(float amount) { Kovan_PhysicsServerEntity::ApplyDamage(amount); }
  virtual void ApplyDamageAmount(float amount);

  // Entity operations.
  bool HandleMessage(Kovan_Message* message) override;
  // The body follows the physics flags each time the object comes into play: off while
  // the object has no collisions or is frozen, on otherwise.
  void Activate() override;
  void OnActivated() override;
  // The physics part's step, then the collision proxies follow the model's bones.
  void FrameUpdate() override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }
  bool SavesServerOnly() const override { return true; }
  uint32_t GetWriteSize() const override { return 0; }
  void WriteToMemory(uint8_t* buffer, uint32_t size) const override {
    (void)buffer;
    (void)size;
  }
  void ReadFromMemory(const uint8_t* buffer, uint32_t size) override {
    (void)buffer;
    (void)size;
  }
  void Update() override {}

  // The transform is the body's while there is one; the object keeps its own copy of
  // every transform it is given, and of where its body stood when it was killed, for
  // the time it has no body (a broken or gone body leaves it where it was).
  Kovan_Vector3 GetPosition() const override;
  Kovan_Matrix33 GetOrientation() const override;
  Kovan_Vector3 GetVelocity() const override;
  void SetPosition(const Kovan_Vector3& position) override;
  void SetOrientation(const Kovan_Matrix33& orientation) override;
  void SetVelocity(const Kovan_Vector3& velocity) override;
  void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, bool broadcast) override;

  // The 92-byte record of message 122 (derived types send it, some with more after it).
  void FillNetworkRecord(uint8_t* record) const;
  // Sends the record (and `extraBytes` more, filled by the caller's `extra`) to route
  // `route`, from this object; false when no message could be had.
  bool SendNetworkRecord(uint16_t id, uint32_t extraBytes, const uint8_t* extra, uint32_t target);

  // The proxies get their bodies and bone boxes (all made again with `rebuild`).
  void RefreshCollisionProxies(bool rebuild);
  // The model's bounding sphere when this machine shows the object with a model, else
  // the sphere about the physics part's box as it stands; false without either.
  bool GetBoundingSphere(Kovan_Vector3* centre, float* radius) const;

  // The marker of the model this machine shows the object with (its client object of the
  // same guid); false without that client object, its model or the marker.
  bool GetClientMarkerTransform(uint32_t marker, Kovan_Vector3* position, Kovan_Matrix33* orientation) const;

  uint32_t GetAcceptedDamageMask() const { return m_uAcceptedMask; }
  uint32_t GetGameFlags() const { return m_uGameFlags; }
  void SetGameFlags(uint32_t flags) { m_uGameFlags = flags; }
  const int32_t* GetProxyBones() const { return m_xProxies.GetBones(); }
  bool IsProxyEnabled(int32_t slot) const { return m_xProxies.IsEnabled(slot); }
  void SetProxy(int32_t slot, int32_t bone, bool enabled) { m_xProxies.Set(slot, bone, enabled); }
  const BH_CollisionProxies& GetProxies() const { return m_xProxies; }
  const std::map<uint32_t, float>& GetDamageMultipliers() const { return m_xMultipliers; }
  const std::vector<std::pair<uint32_t, float>>& GetRecordedMultipliers() const { return m_axRecorded; }

 private:
  void ReadProxies(Kovan_Stream& stream);
  void ReadRecordedMultipliers(Kovan_Stream& stream);
  float AdjustForKill(float d, float h, uint32_t type) const;
  void ReadDamageMultipliers(const Kovan_PropertySet& properties);
  bool HandleDamageMessage(Kovan_Message* message);

  Kovan_Vector3 m_xCachedPosition;
  Kovan_Matrix33 m_xCachedOrientation = Kovan_Matrix33::Identity();
  Kovan_Vector3 m_xCachedVelocity;
  uint32_t m_uAcceptedMask = kBHAllDamageTypes;
  BH_CollisionProxies m_xProxies;
  int32_t m_iSurfaceType = 0;
  std::map<uint32_t, float> m_xMultipliers;
  uint32_t m_uGameFlags = 0;
  std::vector<std::pair<uint32_t, float>> m_axRecorded;
};

BH_ServerObject* BH_GameServerObject_Find(uint32_t guid);
// The surface absorption of a hit through the render material `materialHash`: 1 when the
// material or its surface set is missing.
float BH_Damage_SurfaceAbsorption(uint32_t materialHash);
