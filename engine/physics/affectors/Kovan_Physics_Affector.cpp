/*
 * Keeps the affectors in a lazily made registry and runs them as a phase of the physics world.
 * Constructing an affector inserts it and destroying it removes it, so the phase, the visit and
 * the teardown all go through the same walk. Since that walk ends in delete for flagged affectors
 * and at teardown, registered affectors must be allocated with new.
 */
#include "engine/physics/affectors/Kovan_Physics_Affector.h"

#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_SpatialGrid.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

constexpr uint32_t kRegistryBucketPower = 2;  // 4 buckets

// An affector flagged for deletion no longer holds its id against newcomers.
struct AffectorTraits {
  static uint32_t GetId(const Kovan_Physics_Affector& affector) { return affector.m_uId; }
  static bool IsDeleted(const Kovan_Physics_Affector& affector) {
    return (affector.m_uFlags & kKovanAffectorDelete) != 0;
  }
  static bool IsTeardownActive() { return false; }
};

using Registry = Kovan_IdHashMap<Kovan_Physics_Affector, AffectorTraits>;

uint32_t g_uNextId = 0;

// The registry, made (and the world's phase installed) when the first affector is.
Registry& GetRegistry() {
  static Registry registry;
  // A bucket count of 0 marks the first use, so the buckets and the phase hook are set up once.
  if (registry.BucketCount() == 0) {
    registry.Init(kRegistryBucketPower, false);
    Kovan_Physics_SetAffectorPhase(Kovan_Physics_UpdateAffectors);
  }
  return registry;
}

// Walks the registry; `step` may delete the affector it is given, since the walk has
// already moved past it.
template <typename Step>
void WalkAffectors(Step step) {
  for (Registry::Iterator it(GetRegistry(), false); it.Current() != nullptr;) {
    Kovan_Physics_Affector* affector = it.Current();
    it.Next();
    step(affector);
  }
}

}  // namespace

// Id and flags are set before Insert because the registry's traits read both.
Kovan_Physics_Affector::Kovan_Physics_Affector() : m_uId(g_uNextId++), m_uFlags(kKovanAffectorActive) {
  GetRegistry().Insert(this);
}

Kovan_Physics_Affector::~Kovan_Physics_Affector() { GetRegistry().Remove(this); }

Kovan_Physics_CarryVolume::Kovan_Physics_CarryVolume(const Kovan_Vector4& velocity,
                                                     const Kovan_OrientedBox& volume)
    : m_xVolume(volume), m_xVelocity(velocity) {}

void Kovan_Physics_CarryVolume::Update() {
  Kovan_Bounds bounds;
  m_xVolume.GetBounds(bounds);
  Kovan_Physics_BodyList bodies;
  bodies.Init();
  // The gather uses the axis-aligned bounds, which can take in bodies near the corners of a turned
  // volume; the oriented box test below drops those.
  bodies.GatherInBox(bounds, false, false, true, true);
  // Velocity per second becomes a displacement: at a step length of 0.02, a velocity of 3 moves a
  // body 0.06.
  const Kovan_Vector4 step = m_xVelocity * Kovan_Physics_GetStepLength();
  for (const Kovan_Physics_BodyList::Node* node = bodies.head; node != nullptr; node = node->next) {
    Kovan_Physics_RigidBody* body = node->body;
    if (!body->AsOrientedBox().Overlaps(m_xVolume)) continue;
    body->UpdateOrigin();
    body->MoveOrigin(body->m_xOrigin + step);
    if (!body->IsStatic()) body->Wake();
  }
  bodies.Clear();
}

void Kovan_Physics_UpdateAffectors() {
  WalkAffectors([](Kovan_Physics_Affector* affector) {
    // The flag is tested after the update, so an affector that flags itself goes in the same turn.
    // One that is flagged but inactive is deleted without updating.
    if ((affector->m_uFlags & kKovanAffectorActive) != 0) affector->Update();
    if ((affector->m_uFlags & kKovanAffectorDelete) != 0) delete affector;
  });
}

void Kovan_Physics_DestroyAffectors() {
  WalkAffectors([](Kovan_Physics_Affector* affector) { delete affector; });
  // Reset only after the deletes, so new affectors count from 0 in an emptied registry.
  g_uNextId = 0;
}

void Kovan_Physics_ForEachAffector() {
  WalkAffectors([](Kovan_Physics_Affector* affector) { affector->Visit(); });
}

int32_t Kovan_Physics_GetAffectorCount() { return GetRegistry().EntryCount(); }
