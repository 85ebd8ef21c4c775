#pragma once
// BH_CharacterBody: the base of every actor's physics body. It keeps the body's
// orientation and up vector in step with its physics object, places the object with an
// orientation whose yaw it keeps apart, and switches it to kinematic motion and back.
// World y grows downward: the default up is (0, -1, 0). The derived body owns the
// physics object (BH_ActorBody); this part only drives it.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Physics_Object;

// The saved motion type's value while nothing is saved.
inline constexpr int32_t kBHBodyNothingSaved = 4;

class BH_CharacterBody {
 public:
  BH_CharacterBody() = default;
  virtual ~BH_CharacterBody() = default;
  BH_CharacterBody(const BH_CharacterBody&) = delete;
  BH_CharacterBody& operator=(const BH_CharacterBody&) = delete;

  virtual void Init(Kovan_Physics_Object* object);
  // Normalised; the matrix follows, up is the negated local y axis, the yaw resets.
  virtual void SetOrientation(const Kovan_Quaternion& orientation);

  // Saves the motion type once (until restored) and makes the object kinematic.
  void MakeKinematic();
  // Puts the saved motion type back and hands the object's velocity over to it.
  void RestoreMotionType();
  // Enables the object, places it at `position` turned by `orientation`, with gravity
  // along the negated up when on.
  void SetTransform(const Kovan_Quaternion& orientation, const Kovan_Vector3& position, bool gravityOn);
  // The rotation about y alone: x and z cleared, y and w rescaled (kept when both are 0).
  static Kovan_Quaternion KeepYaw(const Kovan_Quaternion& q);
  // The orientation whose local y is the negated `up`, turned as little from the current
  // one as the current right (or forward) axis allows.
  Kovan_Quaternion AlignToUp(const Kovan_Vector3& up);
  // The locomotion's move operation, once a frame. The first walk places the object at
  // `from` turned by `orientation`, with gravity along its down, so that the physics steps
  // drop it onto the ground below and land it there (the walk gives only the horizontal
  // part); every walk answers where the physics steps since the last one left the object
  // and gives it the velocity the next steps sweep it by, so that it stops at or slides
  // along what it meets however long the frames are. Without an object: `from`.
  Kovan_Vector3 Walk(const Kovan_Vector3& from, const Kovan_Quaternion& orientation, const Kovan_Vector3& velocity);
  bool IsWalking() const { return m_bWalking; }
  // Something else places the object for now (the cover moves): the next walk starts
  // afresh from its `from`, with none of the velocity the object gathered meanwhile.
  void StopWalking() { m_bWalking = false; }

  Kovan_Physics_Object* GetObject() const { return m_pxObject; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }
  const Kovan_Quaternion& GetYaw() const { return m_xYaw; }
  const Kovan_Vector3& GetUp() const { return m_xUp; }
  int32_t GetSavedMotionType() const { return m_iSavedMotionType; }

 protected:
  Kovan_Physics_Object* m_pxObject = nullptr;

 private:
  Kovan_Matrix33 m_xOrientation;
  Kovan_Quaternion m_xYaw;
  Kovan_Vector3 m_xUp{0.0f, -1.0f, 0.0f};
  int32_t m_iSavedMotionType = kBHBodyNothingSaved;
  bool m_bWalking = false;
};
