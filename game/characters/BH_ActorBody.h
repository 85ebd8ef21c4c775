#pragma once
// BH_ActorBody: the physics body an actor owns. Its one physics object is made once and
// afterwards only changes its motion (kinds 2 and 4 kinematic, the others character
// motion), always left disabled for the actor to enable. It records the object's
// transform into the owner's history at most once a physics step, plays a history back
// into the object for a remote character, and tells how a body at rest lies.

#include <cstdint>

#include "game/player/BH_CharacterBody.h"

class Kovan_BoxVolume;
class Kovan_Entity_TransformHistory;

// Resting poses.
inline constexpr int32_t kBHRestNone = 0;
inline constexpr int32_t kBHRestUpright = 1;
inline constexpr int32_t kBHRestUpsideDown = 2;
inline constexpr int32_t kBHRestOnSide = 3;

class BH_ActorBody : public BH_CharacterBody {
 public:
  BH_ActorBody(uint32_t ownerGuid, int32_t kind, const Kovan_BoxVolume* shape, uint16_t environmentBits);
  ~BH_ActorBody() override;

  // Makes the object, or changes the kind of the one there is (kinds above 4 keep its
  // motion); either way it is left disabled with the shape.
  void CreatePhysicsObject(int32_t kind, const Kovan_BoxVolume* shape);
  // One sample a physics step: a second call in the same step adds nothing.
  void RecordHistory(Kovan_Entity_TransformHistory& history, float gameTime);
  void ApplyHistory(Kovan_Entity_TransformHistory& history);
  int32_t GetRestingPose() const;
  // Gives the object up (its new holder destroys it).
  Kovan_Physics_Object* ReleaseObject();

  uint32_t GetOwner() const { return m_uOwner; }
  int32_t GetLastRecordedStep() const { return m_iLastStep; }

 private:
  uint32_t m_uOwner;
  uint16_t m_uEnvironmentBits;
  int32_t m_iLastStep = -1;
};

// Which way a body's up axis points: 1 within 45 degrees of world up (-y), 2 of world
// down, 3 on its side.
int32_t BH_ClassifyUpAxis(const Kovan_Vector3& direction);
