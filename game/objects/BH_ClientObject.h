#pragma once
// BH_ClientObject: what each machine shows of a game object, with the same guid as its
// BH_ServerObject. It applies the 92-byte network record (message 122: the rigid-body
// record, then the proxy bone indices and the ray flag byte), takes the server's damage
// outcomes (message 0x808B) into its shown health and calls OnKilled or OnHit, moves
// collision proxies with the bones the record names (in a networked game, where this
// machine may not run the server side), keeps its model's pose fresh in steps a few times
// a second, moves a client body that a derived class gives it with its own place, and is
// found by guid in the game client object table. Built with the pending guid of the
// message whose handling makes it.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "game/objects/BH_CollisionProxies.h"
#include "game/objects/BH_DamageRecords.h"

class Kovan_PropertySet;
class Kovan_Physics_Object;

inline constexpr float kBHAnimationStepPeriod = 0.66f;

// What a blow asks the struck object to show: the effect its kind keys by `m_uName` (the
// blow's damage type), at the hit, facing the way the blow came.
struct BH_EffectRequest {
  uint32_t m_uName = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection;
};

class BH_ClientObject : public Kovan_RigidBodyClientEntity {
 public:
  BH_ClientObject();
  ~BH_ClientObject() override;

  // Whether what the object shows still lives; kinds with a life of their own answer from
  // it. The two further queries answer no for every kind built so far.
  virtual bool IsAliveQuery() const { return true; }
  virtual bool ClientQuery(uint32_t value) const {
    (void)value;
    return false;
  }
  virtual bool ClientFlagQuery() const { return false; }
  virtual int32_t GetSurfaceType() const { return m_iSurfaceType; }
  virtual void OnKilled(const BH_DamageEvent& event) { (void)event; }
  virtual void OnHit(const BH_DamageEvent& event) { (void)event; }
  // Each hit that does not kill asks it after OnHit; kinds without an effect of their own
  // show nothing.
  virtual void PlayEffect(const BH_EffectRequest& request) { (void)request; }
  // This machine ends the object: its own kill event to OnKilled, the kill message to the
  // server object of the guid, and a local player's character is taken from its player.
  virtual void Kill();

  bool HandleMessage(Kovan_Message* message) override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override;
  // The animation step, then the model client's draw.
  void Render() override;

  // Moves the client body first, then the placed entity (its transform history, which
  // every placed client entity holds from construction and which answers the transform
  // queries before the body would).
  void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  // While a carrier holds the object, the carry's flag word may give its place and
  // velocity (field 13-16 set to 2) or its turn (field 9-12 set to 1) to the carrier's
  // hold. A place the carrier does not drive is, on a machine that runs the server side,
  // where the server object of the guid is, turned as the object itself is, and the
  // transform history starts again from there.
  const Kovan_Vector3& GetPositionRef() override;
  const Kovan_Matrix33& GetOrientationRef() override;
  void GetVelocity(Kovan_Vector3* velocity) override;

  // The network record: proxy bones and the ray flag, then the rigid-body part.
  void ApplySnapshot(const uint8_t* record, uint32_t length, float time, bool snap);
  void SetCastsShadow(bool casts);
  // Slots whose record bone is above 0 get bodies; every body follows its bone.
  void UpdateCollisionProxies();
  // Bodies and the bones' boxes (all made again with `rebuild`); a bone without a box
  // leaves its body without a shape.
  void RefreshCollisionProxies(bool rebuild);

  // The world place of the model's marker (either output may be null); false without a
  // model instance or such a marker.
  bool GetMarkerTransform(uint32_t marker, Kovan_Vector3* position, Kovan_Matrix33* orientation);
  // The two markers other objects aim at and hang from ("A" and "B"); the object's own
  // position when the model has no such marker.
  Kovan_Vector3 GetMarkerPositionA();
  Kovan_Vector3 GetMarkerPositionB();
  // The hash under `key` in the set (category 0x2351E9CF) that the object's own set links
  // to (key 0x41BAA264): sounds and effects shared by the objects of one kind. 0 when the
  // object has no set, no link, the linked set is absent or has no such key.
  uint32_t FindLinkedProperty(uint32_t key) const;

  float GetAttributeHealth() const { return m_fAttributeHealth; }
  const int32_t* GetProxyBones() const { return m_xProxies.GetBones(); }
  const BH_CollisionProxies& GetProxies() const { return m_xProxies; }
  uint32_t GetClientFlags() const { return m_uClientFlags; }
  uint32_t GetLastAttacker() const { return m_uLastAttacker; }
  void SetLastAttacker(uint32_t guid) { m_uLastAttacker = guid; }
  Kovan_Physics_Object* GetClientBody() const { return m_pxClientBody; }
  // A body of the object's own on a machine of a networked game that does not run the
  // server side, so that the object stands in the way there too: static when `flags` (the
  // record's physics flags) has bit 1, else kinematic; none when the object has one or
  // `flags` has bit 2 or 4. Placed where the object is shown, shaped as its model's
  // collision (else its shape's, else the default box); the object owns it.
  void CreateClientBody(uint32_t flags);
  // The client body to where the object is shown (a moving object's, each frame).
  void MoveClientBody();

 protected:
  bool HandleDamageEvent(const Kovan_Message* message);

 private:
  Kovan_Vector3 MarkerPositionOr(uint32_t marker);
  bool CarrierDrivesPlace() const;
  bool CarrierDrivesTurn() const;
  // Counts the frame's time down; at zero the next step is set 0.5 to 1 period ahead
  // and the model's animation advances and its pose is evaluated.
  void StepAnimation(float frameSeconds);
  // The local player's (or its character's) record keeps where it fell (single player).
  void RecordLocalPlayerFall();

  float m_fAttributeHealth = 100.0f;
  BH_CollisionProxies m_xProxies;
  bool m_bIgnoreFlaggedRays = false;
  uint32_t m_uLastAttacker = kKovanGuidNone;
  uint32_t m_uClientFlags = 0;
  int32_t m_iSurfaceType = 0;
  Kovan_Physics_Object* m_pxClientBody = nullptr;
  Kovan_Vector3 m_xCarriedPosition;
  Kovan_Matrix33 m_xCarriedOrientation;
  float m_fAnimationTimer = 0.0f;
  float m_fAnimationPeriod = kBHAnimationStepPeriod;
};

BH_ClientObject* BH_GameClientObject_Find(uint32_t guid);
int32_t BH_GameClientObject_Count();
// Told of every damage outcome a client object takes (the HUD's damage directions); null
// stops it.
using BH_ClientHitListener = void (*)(uint32_t victim, const BH_DamageEvent& event);
void BH_ClientObject_SetHitListener(BH_ClientHitListener listener);
