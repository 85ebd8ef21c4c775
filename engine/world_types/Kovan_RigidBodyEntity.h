#pragma once
// Engine type 7: the rigid-body world object. The server side is a physics server
// entity with a record of body parameters that announces itself to its client object
// with the 72-byte record of message 122; the client side applies that record to a
// model client entity. The game builds its physics objects, destructible objects and
// doors on these two classes.
//
// Level and memory record: the body parameter record (version 5: motion type, shape
// mode, gravity scale, elasticity, friction, linear damping, mass, angular damping;
// versions 0 and 1 hold only the version word and make the body static, 2 to 4 store a
// static flag, 3 adds the parameters, 4 the angular damping), then the physics server
// entity's record with the place of the body.

#include <cstdint>

#include "engine/world_types/Kovan_ModelClientEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

inline constexpr uint16_t kKovanTypeRigidBody = 7;
inline constexpr uint32_t kKovanBodyRecordVersion = 5;

class Kovan_RigidBodyEntity : public virtual Kovan_ServerEntity, public Kovan_PhysicsServerEntity {
 public:
  explicit Kovan_RigidBodyEntity(uint32_t guid = kKovanGuidNone);
  ~Kovan_RigidBodyEntity() override;

  bool HandleMessage(Kovan_Message* message) override {
    (void)message;
    return false;
  }
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Update() override;
  void OnFrozenChanged() override { m_bRecordSent = false; }

  void ClearRecordSent() { m_bRecordSent = false; }
  bool IsRecordSent() const { return m_bRecordSent; }
  // Creates the body on first use, else changes its motion type; with the route flag,
  // physics flag 0x200 follows whether the motion is static.
  void SetBodyMotionType(int32_t motionType, bool setRouteFlag);
  // The body parameter record alone.
  void ReadBodyParameters(Kovan_Stream& stream);
  void WriteBodyParameters(Kovan_Stream& stream) const;

 private:
  bool m_bRecordSent = false;
};

class Kovan_RigidBodyClientEntity : public Kovan_ModelClientEntity {
 public:
  Kovan_RigidBodyClientEntity();

  // Message 122 applies the record; the others are the model client's.
  bool HandleMessage(Kovan_Message* message) override;
};

Kovan_RigidBodyEntity* Kovan_RigidBody_Find(uint32_t guid);
// The level creator of type 7 (installed by Kovan_WorldTypes_Init).
void Kovan_RigidBody_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client object of a message 122 from a type-7 source, for the game's client
// record hook: made with the pending guid, given the message; null for another message.
Kovan_Entity* Kovan_RigidBodyClientEntity_CreateFromRecord(Kovan_Message* message);
