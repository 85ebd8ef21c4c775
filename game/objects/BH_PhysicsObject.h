#pragma once
// Engine type 7 as the game builds it: BH_PhysicsObject, a placed prop with a body that
// can be shot, pushed and broken and announces itself to its clients with the 92-byte
// record of message 122; and BH_PhysicsObjectClient, its client object, made from that
// record. A killed prop whose model (or, without a model, whose shape) has a destroyed form
// stays (its client switches to that form); one without is deleted on every machine.
//
// Level record: version word (3 written; 1 and 2 carry one more word at the end, read
// and dropped), the rigid body's body parameter record, then the BH_ServerObject record.

#include <cstdint>

#include "engine/fx/Kovan_FXGroup.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"

inline constexpr uint32_t kBHPhysicsObjectVersion = 3;

// Game messages a physics object takes.
inline constexpr uint16_t kBHMsgDamageAmount = 0x803F;
inline constexpr uint16_t kBHMsgPush = 0x8040;
inline constexpr uint16_t kBHMsgWake = 0x8041;
inline constexpr uint16_t kBHMsgMakeStatic = 0x8054;

class BH_PhysicsObject : public BH_ServerObject {
 public:
  explicit BH_PhysicsObject(uint32_t guid);
  ~BH_PhysicsObject() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Update() override;
  // Keeps the body reporting its impacts on the level, which become collision effects;
  // then the server object's step: the animation clock, the carrier, the proxies.
  void FrameUpdate() override;
  void OnKilled(const BH_DamageEvent& event) override;
  void OnFrozenChanged() override { m_bRecordSent = false; }
  // The prop's line of the world objects' resource table: its model's break-effect group
  // (none while it plays an animation), the box of its collision shape and its pose.
  Kovan_FXGroup_EntityResource GetEffectResource() const;

 private:
  void ApplyPush(const Kovan_Message* message);
  bool m_bRecordSent = false;
};

class BH_PhysicsObjectClient : public BH_ClientObject {
 public:
  BH_PhysicsObjectClient();
  ~BH_PhysicsObjectClient() override;

  void OnKilled(const BH_DamageEvent& event) override;
  // The struck surface's impact effect: its own surface type, else the struck material's.
  void OnHit(const BH_DamageEvent& event) override;
};

BH_PhysicsObject* BH_PhysicsObject_Find(uint32_t guid);
// The effect groups' entity lookup: the resource of the prop of the guid; false for no prop.
bool BH_PhysicsObject_FindEffectResource(uint32_t guid, Kovan_FXGroup_EntityResource* out);
// The level creator (argument 1 of the rigid-body part: the body is made by the record).
void BH_PhysicsObject_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client of a 92-byte message 122 from a type-7 source (pending guid); null otherwise.
Kovan_Entity* BH_PhysicsObjectClient_Create(Kovan_Message* message);

// A model's (or shape's) break effect is the effect group registered under its id; the
// value of its flagged entry is the destroyed form, in which a killed object is kept and
// shown. 0 when it has none.
uint32_t BH_BreakEffect_DestroyedForm(uint32_t model);
