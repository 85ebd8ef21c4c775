#pragma once
// Contacts between pairs of rigid bodies. The broad phase hands candidate pairs to
// Kovan_Physics_Contact_HandlePair, which filters them, finds or creates the pair's
// contact (keyed by the two handles), stamps it with the step and joins both bodies and
// the contact into one simulation group. The group solver runs each contact's test,
// which adds the contact constraints. Contacts not confirmed in a step expire.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_RigidBody;
struct Kovan_Physics_Group;

// Approach speed, per second, from which a touch is an impact: it wakes a sleeping body
// and bounces by the restitution; slower touches are resting contacts. Well above what
// one step of gravity gives a body resting on another (0.2), well below a real blow.
inline constexpr float kKovanImpactSpeed = 0.5f;

struct Kovan_Physics_Contact {
  uint32_t m_uKey;  // handle of A + handle of B x 65536
  Kovan_Physics_Contact* m_pNext;
  uint32_t m_uStepStamp;
  int32_t m_iLastReportFrame;
  Kovan_Physics_RigidBody* m_pBodyA;
  Kovan_Physics_RigidBody* m_pBodyB;
  float m_fEffectiveMass;
  // Next contact of the same key bucket: the list is searched through a hash of keys.
  Kovan_Physics_Contact* m_pNextInBucket;

  // True when the two bodies no longer touch; adds the contact constraints otherwise.
  bool Test();
  // Before the solve: a sleeping body that the other body strikes (relative motion over
  // the step of at least kKovanImpactSpeed) is woken; under a resting touch it sleeps on.
  void WakeOnImpact();
  void Touched(const Kovan_Vector4& normal);
  void Release(bool wake);
  bool Involves(const Kovan_Physics_RigidBody* body) const { return m_pBodyA == body || m_pBodyB == body; }
  bool WantsImpactReport() const;
  void ReportImpact(const Kovan_Vector4& point, const Kovan_Vector4& normal);
  void UpdateEffectiveMass();

 private:
  bool TestBoxes();
  bool TestConvex();
  bool TestMesh();
  // The constraints of body `other` against one world-space triangle of mesh body
  // `mesh`, `normal` pointing from the triangle toward `other`; the mean of the points
  // into `mean`, and the point count.
  int AddTriangleConstraints(Kovan_Physics_RigidBody& mesh, Kovan_Physics_RigidBody& other,
                             const Kovan_Vector4 (&triangle)[3], const Kovan_Vector4& normal, float depth,
                             Kovan_Vector4* mean);
  bool SweepAgainstMesh(Kovan_Physics_RigidBody& mesh, Kovan_Physics_RigidBody& other, Kovan_Vector4* normal);
  bool OverlapMesh(Kovan_Physics_RigidBody& mesh, Kovan_Physics_RigidBody& other, Kovan_Vector4* normal,
                   float* deepest);
};

Kovan_Physics_Contact* Kovan_Physics_Contact_HandlePair(Kovan_Physics_RigidBody* a,
                                                        Kovan_Physics_RigidBody* b, bool join);
void Kovan_Physics_JoinGroups(Kovan_Physics_RigidBody* a, Kovan_Physics_RigidBody* b,
                              Kovan_Physics_Contact* contact);
bool Kovan_Physics_CategoriesMatch(const Kovan_Physics_RigidBody& a, const Kovan_Physics_RigidBody& b);
void Kovan_Physics_ExpireContacts();
// Takes one contact out of the list (when it is there), releases it without waking and
// frees it.
void Kovan_Physics_RemoveContact(Kovan_Physics_Contact* contact);
// Releases (with waking) and frees every contact that involves the body.
void Kovan_Physics_RemoveContactsOf(const Kovan_Physics_RigidBody* body);
// Releases every contact without waking and frees the contact pool.
void Kovan_Physics_ReleaseContacts();
int32_t Kovan_Physics_GetLiveContactCount();
void Kovan_Physics_ResetLiveContactCount();
// The head of the world's contact list (newest first).
Kovan_Physics_Contact* Kovan_Physics_FirstContact();
// The engine frame number that stamps impact reports; the world advances it per frame.
void Kovan_Physics_SetReportFrame(int32_t frame);
