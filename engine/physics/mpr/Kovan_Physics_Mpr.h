#pragma once
// General convex tests by Minkowski portal refinement. A participant is one side of a
// test (a rigid body between its previous and current centres, or a triangle); its
// support function gives the point of the shape whose projection on a unit direction is
// smallest. MprOverlap decides overlap and gives a normal and a signed distance
// (negative when the shapes overlap); MprSweep also gives the back-off fraction of the
// relative motion at which the moving shapes first touch.

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_RigidBody;

struct Kovan_Physics_Participant {
  Kovan_Vector4 start;
  Kovan_Vector4 end;
  const Kovan_Physics_RigidBody* body = nullptr;
  const Kovan_Vector4* triangle = nullptr;  // three corners
  // A ball (reach 0) or a capsule: the ball of `radius` swept from centre - reach to
  // centre + reach (a ragdoll part).
  bool capsule = false;
  float radius = 0.0f;
  Kovan_Vector4 reach;

  void InitFromBody(const Kovan_Physics_RigidBody* source);
  void InitFromCapsule(const Kovan_Vector4& centre, const Kovan_Vector4& halfAxis, float ballRadius);
  void InitFromBodyPoses(const Kovan_Physics_RigidBody* source, const Kovan_Vector4& startPose,
                         const Kovan_Vector4& endPose);
  void InitFromTriangle(const Kovan_Vector4* corners);
  Kovan_Vector4 Support(const Kovan_Vector4& d, bool startPose) const;
  // The support of the shape swept from its end pose along `motion`.
  Kovan_Vector4 SweptSupport(const Kovan_Vector4& d, const Kovan_Vector4& motion) const;
};

// `normal` is read when `useGivenDirection` is set and always written.
bool Kovan_Physics_MprOverlap(const Kovan_Physics_Participant& a, const Kovan_Physics_Participant& b,
                              Kovan_Vector4* normal, float* signedDistance, bool useGivenDirection);
bool Kovan_Physics_MprSweep(const Kovan_Physics_Participant& a, const Kovan_Physics_Participant& b,
                            Kovan_Vector4* normal, float* backOff, float* depth);
