#include "engine/physics/dynamics/Kovan_Physics_Solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Kovan_Memory.h"
#include "engine/physics/dynamics/Kovan_Physics_BodyPool.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "engine/physics/dynamics/Kovan_Physics_EnvironmentContacts.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/dynamics/Kovan_Physics_SolverJobs.h"
#include "engine/physics/world/Kovan_Physics_Group.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

// The records of this 64-bit build are larger than their 32-bit budget sizes, so the
// block holds twice the budgeted size; every append also checks the real room left.
constexpr uint32_t kRealScratchBytes = 2 * kKovanSolverScratchBytes;
// The block holds the records of many solves whose iterations wait for the workers;
// each solve starts where the one before it ended and has a whole solve's room ahead.
constexpr uint32_t kDeferredWindows = 32;
constexpr uint32_t kBlockBytes = kDeferredWindows * kRealScratchBytes;

struct Scratch {
  uint8_t* block = nullptr;
  uint32_t base = 0;  // where the current solve's records start
  uint32_t realUsed = 0;
  uint32_t budgetUsed = 0;
  Kovan_Physics_SolveSet set = {};
  // Bodies that a deferred solve writes back: stamped with the flush serial; a group that
  // reads one waits for the deferred solves first.
  uint32_t flushSerial = 1;
  uint32_t handleDeferredSerial[kKovanMostBodies] = {};
  // Which solver body stands for a body handle in the current solve: valid when the
  // stamp of the handle equals the solve stamp.
  uint32_t solveStamp = 0;
  uint32_t handleStamp[kKovanMostBodies] = {};
  uint32_t handleSolverIndex[kKovanMostBodies] = {};
  // Which group solve last generated a body's environment contacts: a body that appears
  // in several batches of one group has them generated once.
  uint32_t groupSerial = 0;
  uint32_t handleClusterSerial[kKovanMostBodies] = {};
};

Scratch g_xScratch;

// Past the budget a solve takes no more constraints; the group's remaining contacts are
// solved in further batches (SolveInBatches), so nothing is dropped.
bool OverBudget() { return g_xScratch.budgetUsed > kKovanSolverBudget; }

// Room for one more record of `size` real bytes; logs and refuses when full.
void* TakeRecord(uint32_t size, uint32_t budget) {
  if (g_xScratch.block == nullptr || g_xScratch.realUsed + size > kRealScratchBytes) {
    Kovan_Physics_PoolLog_Loss(kKovanPoolSolverScratch);
    return nullptr;
  }
  void* record = g_xScratch.block + g_xScratch.base + g_xScratch.realUsed;
  g_xScratch.realUsed += size;
  g_xScratch.budgetUsed += budget;
  return record;
}

Kovan_Vector4 Turned(const Kovan_Physics_Rows& inertia, const Kovan_Vector4& r, const Kovan_Vector4& d) {
  return Kovan_Physics_Basis::MultiplyTensor(inertia, Kovan_Cross3(r, d));
}

float MassTerm(const Kovan_Physics_SolverBody& body, const Kovan_Vector4& r, const Kovan_Vector4& d) {
  return body.inverseMass + Kovan_Dot3(d, Kovan_Cross3(Turned(body.inverseInertia, r, d), r));
}

// A body that neither moves nor can be moved by an impulse: static, or sleeping.
bool HoldsStill(const Kovan_Physics_SolverBody& body) {
  const auto zero = [](const Kovan_Vector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; };
  return body.inverseMass == 0.0f && zero(body.velocity) && zero(body.angularVelocity) &&
         zero(body.inverseInertia[0]) && zero(body.inverseInertia[1]) && zero(body.inverseInertia[2]);
}

float Reciprocal(float k) { return k > 0.0f ? 1.0f / k : 0.0f; }

Kovan_Vector4 PointVelocity(const Kovan_Physics_SolverBody& body, const Kovan_Vector4& r) {
  return body.velocity + Kovan_Cross3(body.angularVelocity, r);
}

Kovan_Vector4 RelativeVelocity(const Kovan_Physics_ConstraintArm& a, const Kovan_Physics_ConstraintArm* b) {
  const Kovan_Vector4 va = PointVelocity(*a.body, a.offset);
  return b != nullptr ? va - PointVelocity(*b->body, b->offset) : va;
}

void ChooseTangents(const Kovan_Vector4& relative, float normalSpeed, Kovan_Physics_ConstraintAxes& axes) {
  const Kovan_Vector4& n = axes.normal;
  Kovan_Vector4 t1 = relative - n * normalSpeed;
  if (t1.Normalise3() == 0.0f) {
    t1 = (n.z != 0.0f || n.x != 0.0f) ? Kovan_Vector4{n.z, 0.0f, -n.x, 0.0f}
                                      : Kovan_Vector4{-n.y, 0.0f, 0.0f, 0.0f};
    t1.Normalise3();
  }
  axes.tangent1 = t1;
  axes.tangent2 = Kovan_Cross3(t1, n);
}

void SetArm(Kovan_Physics_ConstraintArm& arm, Kovan_Physics_SolverBody* body, const Kovan_Vector4& r,
            const Kovan_Physics_ConstraintAxes& axes) {
  arm.body = body;
  arm.offset = r;
  arm.crossNormal = Kovan_Cross3(r, axes.normal);
  arm.crossTangent1 = Kovan_Cross3(r, axes.tangent1);
  arm.crossTangent2 = Kovan_Cross3(r, axes.tangent2);
  arm.turnNormal = Kovan_Physics_Basis::MultiplyTensor(body->inverseInertia, arm.crossNormal);
  arm.turnTangent1 = Kovan_Physics_Basis::MultiplyTensor(body->inverseInertia, arm.crossTangent1);
  arm.turnTangent2 = Kovan_Physics_Basis::MultiplyTensor(body->inverseInertia, arm.crossTangent2);
}

float PairMass(const Kovan_Physics_ConstraintArm& a, const Kovan_Physics_ConstraintArm* b,
               const Kovan_Vector4& d) {
  float k = MassTerm(*a.body, a.offset, d);
  if (b != nullptr) k += MassTerm(*b->body, b->offset, d);
  return Reciprocal(k);
}

// Fills the axes, masses and arms of a constraint; `bounceTarget` from the caller's
// restitution rule.
void BuildConstraint(Kovan_Physics_ConstraintAxes& axes, Kovan_Physics_ConstraintArm& a,
                     Kovan_Physics_ConstraintArm* b, const Kovan_Vector4& normal, float depth,
                     float restitution) {
  axes.normal = normal;
  const Kovan_Vector4 relative = RelativeVelocity(a, b);
  const float normalSpeed = Kovan_Dot3(normal, relative);
  ChooseTangents(relative, normalSpeed, axes);
  axes.normalMass = PairMass(a, b, normal);
  axes.tangent1Mass = PairMass(a, b, axes.tangent1);
  axes.tangent2Mass = PairMass(a, b, axes.tangent2);
  axes.bias = kKovanSolverBiasFactor * std::max(depth, 0.0f);
  // Only an impact bounces: a touch slower than the impact speed is a resting contact,
  // and a bounce there would set resting boxes rocking on their corners.
  const bool impact = -normalSpeed >= kKovanImpactSpeed * Kovan_Physics_GetStepLength();
  axes.bounceTarget = impact ? -normalSpeed * restitution : 0.0f;
  if (axes.bounceTarget > axes.bias) axes.bias = 0.0f;
  axes.normalImpulse = axes.positionImpulse = axes.tangent1Impulse = axes.tangent2Impulse = 0.0f;
  SetArm(a, a.body, a.offset, axes);
  if (b != nullptr) SetArm(*b, b->body, b->offset, axes);
}

// A constraint is gathered with its bodies, offsets, normal and depth, and built where its
// iterations run: the build reads only the solver bodies, which nothing changes before
// the iterations. Until then the bias holds the depth.
void HoldForBuild(Kovan_Physics_ConstraintAxes& axes, const Kovan_Vector4& normal, float depth) {
  axes.normal = normal;
  axes.bias = depth;
}

void BuildConstraints(const Kovan_Physics_SolveSet& s) {
  for (uint32_t i = 0; i < s.contactCount; ++i) {
    Kovan_Physics_ContactConstraint& c = s.contacts[i];
    const Kovan_Vector4 normal = c.axes.normal;
    BuildConstraint(c.axes, c.a, &c.b, normal, c.axes.bias, c.a.body->restitution * c.b.body->restitution);
  }
  for (uint32_t i = 0; i < s.environmentCount; ++i) {
    Kovan_Physics_EnvironmentConstraint& c = s.environment[i];
    const Kovan_Vector4 normal = c.axes.normal;
    BuildConstraint(c.axes, c.arm, nullptr, normal, c.axes.bias, c.arm.body->restitution);
  }
}

// The iterations run these for every constraint 20 times a step: each speed along an
// axis is read from the precomputed crosses, and the one-body form (environment
// constraints) is a separate instance instead of a test per use.
template <bool kTwoBodies>
struct ConstraintSolve {
  static float Speed(const Kovan_Physics_ConstraintArm& a, const Kovan_Physics_ConstraintArm& b,
                     const Kovan_Vector4& direction, const Kovan_Vector4& crossA,
                     const Kovan_Vector4& crossB) {
    float speed = Kovan_Dot3(direction, a.body->velocity) + Kovan_Dot3(crossA, a.body->angularVelocity);
    if (kTwoBodies) {
      speed -= Kovan_Dot3(direction, b.body->velocity) + Kovan_Dot3(crossB, b.body->angularVelocity);
    }
    return speed;
  }

  static void Apply(Kovan_Physics_ConstraintArm& a, Kovan_Physics_ConstraintArm& b,
                    const Kovan_Vector4& direction, const Kovan_Vector4& turnA, const Kovan_Vector4& turnB,
                    float impulse) {
    Kovan_Physics_SolverBody& bodyA = *a.body;
    bodyA.velocity = bodyA.velocity + direction * (impulse * bodyA.inverseMass);
    bodyA.angularVelocity = bodyA.angularVelocity + turnA * impulse;
    if (!kTwoBodies) return;
    Kovan_Physics_SolverBody& bodyB = *b.body;
    bodyB.velocity = bodyB.velocity - direction * (impulse * bodyB.inverseMass);
    bodyB.angularVelocity = bodyB.angularVelocity - turnB * impulse;
  }

  static void Friction(Kovan_Physics_ConstraintAxes& axes, Kovan_Physics_ConstraintArm& a,
                       Kovan_Physics_ConstraintArm& b, float limit) {
    const float speed1 = Speed(a, b, axes.tangent1, a.crossTangent1, b.crossTangent1);
    const float total1 = std::clamp(axes.tangent1Impulse - speed1 * axes.tangent1Mass, -limit, limit);
    Apply(a, b, axes.tangent1, a.turnTangent1, b.turnTangent1, total1 - axes.tangent1Impulse);
    axes.tangent1Impulse = total1;
    const float speed2 = Speed(a, b, axes.tangent2, a.crossTangent2, b.crossTangent2);
    const float total2 = std::clamp(axes.tangent2Impulse - speed2 * axes.tangent2Mass, -limit, limit);
    Apply(a, b, axes.tangent2, a.turnTangent2, b.turnTangent2, total2 - axes.tangent2Impulse);
    axes.tangent2Impulse = total2;
  }

  static void Velocity(Kovan_Physics_ConstraintAxes& axes, Kovan_Physics_ConstraintArm& a,
                       Kovan_Physics_ConstraintArm& b, float frictionProduct) {
    const float speed = Speed(a, b, axes.normal, a.crossNormal, b.crossNormal);
    const float bias = axes.bias < kKovanSolverPositionBias ? axes.bias : 0.0f;
    const float total =
        std::max(axes.normalImpulse + (axes.bounceTarget - speed + bias) * axes.normalMass, 0.0f);
    Apply(a, b, axes.normal, a.turnNormal, b.turnNormal, total - axes.normalImpulse);
    axes.normalImpulse = total;
    if (total > 0.0f) Friction(axes, a, b, frictionProduct * total);
  }

  static void Position(Kovan_Physics_ConstraintAxes& axes, Kovan_Physics_ConstraintArm& a,
                       Kovan_Physics_ConstraintArm& b) {
    Kovan_Physics_SolverBody& bodyA = *a.body;
    float speed = Kovan_Dot3(axes.normal, bodyA.pseudoVelocity) +
                  Kovan_Dot3(a.crossNormal, bodyA.pseudoAngularVelocity);
    if (kTwoBodies) {
      speed -= Kovan_Dot3(axes.normal, b.body->pseudoVelocity) +
               Kovan_Dot3(b.crossNormal, b.body->pseudoAngularVelocity);
    }
    const float target = std::max(axes.bias, axes.bounceTarget);
    const float total = std::max(axes.positionImpulse + (target - speed) * axes.normalMass, 0.0f);
    const float change = total - axes.positionImpulse;
    axes.positionImpulse = total;
    bodyA.pseudoVelocity = bodyA.pseudoVelocity + axes.normal * (change * bodyA.inverseMass);
    bodyA.pseudoAngularVelocity = bodyA.pseudoAngularVelocity + a.turnNormal * change;
    if (!kTwoBodies) return;
    Kovan_Physics_SolverBody& bodyB = *b.body;
    bodyB.pseudoVelocity = bodyB.pseudoVelocity - axes.normal * (change * bodyB.inverseMass);
    bodyB.pseudoAngularVelocity = bodyB.pseudoAngularVelocity - b.turnNormal * change;
  }
};

using PairSolve = ConstraintSolve<true>;
using EnvironmentSolve = ConstraintSolve<false>;

// Runs `solve` over the constraints face by face (a face: consecutive records for which
// `sameFace` holds), the points of each face forwards or backwards.
template <typename Constraint, typename SameFace, typename Solve>
void SweepFaces(Constraint* constraints, uint32_t count, bool backwards, SameFace sameFace, Solve solve) {
  for (uint32_t first = 0; first < count;) {
    uint32_t end = first + 1;
    while (end < count && sameFace(constraints[first], constraints[end])) ++end;
    for (uint32_t k = 0; k < end - first; ++k) solve(constraints[backwards ? end - 1 - k : first + k]);
    first = end;
  }
}

}  // namespace

void Kovan_Physics_RunSolveSet(const Kovan_Physics_SolveSet& s) {
  if (s.contactCount == 0 && s.environmentCount == 0) return;
  BuildConstraints(s);
  const auto samePair = [](const Kovan_Physics_ContactConstraint& x,
                           const Kovan_Physics_ContactConstraint& y) {
    return x.a.body == y.a.body && x.b.body == y.b.body;
  };
  const auto sameBody = [](const Kovan_Physics_EnvironmentConstraint& x,
                           const Kovan_Physics_EnvironmentConstraint& y) { return x.arm.body == y.arm.body; };
  const auto solvePair = [](Kovan_Physics_ContactConstraint& c) {
    const float friction = c.a.body->friction * c.b.body->friction;
    if (c.bHoldsStill) {
      EnvironmentSolve::Velocity(c.axes, c.a, c.a, friction);
    } else {
      PairSolve::Velocity(c.axes, c.a, c.b, friction);
    }
  };
  const auto solveEnvironment = [](Kovan_Physics_EnvironmentConstraint& c) {
    EnvironmentSolve::Velocity(c.axes, c.arm, c.arm, c.arm.body->friction);
  };
  for (int iteration = 0; iteration < kKovanSolverIterations; ++iteration) {
    // Every other iteration takes the points of each face backwards: a one-way sweep
    // leaves its order in the result (the first corner of a face always takes the
    // largest share), which turns resting boxes and walks tall columns sideways. The
    // faces themselves keep their order, so the impulses still run through a column the
    // same way every iteration.
    const bool backwards = (iteration & 1) != 0;
    SweepFaces(s.contacts, s.contactCount, backwards, samePair, solvePair);
    SweepFaces(s.environment, s.environmentCount, backwards, sameBody, solveEnvironment);
    for (uint32_t i = 0; i < s.contactCount; ++i) {
      Kovan_Physics_ContactConstraint& c = s.contacts[i];
      if (c.axes.bias < kKovanSolverPositionBias) continue;
      if (c.bHoldsStill) {
        EnvironmentSolve::Position(c.axes, c.a, c.a);
      } else {
        PairSolve::Position(c.axes, c.a, c.b);
      }
    }
    for (uint32_t i = 0; i < s.environmentCount; ++i) {
      Kovan_Physics_EnvironmentConstraint& c = s.environment[i];
      if (c.axes.bias >= kKovanSolverPositionBias) EnvironmentSolve::Position(c.axes, c.arm, c.arm);
    }
  }
  for (uint32_t i = 0; i < s.bodyCount; ++i) {
    const Kovan_Physics_SolverBody& solved = s.bodies[i];
    if (solved.inverseMass == 0.0f) continue;
    solved.body->m_xVelocity = solved.velocity;
    solved.body->m_xAngularVelocity = solved.angularVelocity;
    Kovan_Physics_ApplyPseudoVelocity(solved.body, solved.pseudoVelocity, solved.pseudoAngularVelocity);
  }
}

namespace {

void SolveConstraints() { Kovan_Physics_RunSolveSet(g_xScratch.set); }

void BeginSolve() {
  Scratch& s = g_xScratch;
  s.realUsed = s.budgetUsed = 0;
  s.set = {};
  s.set.bodies = reinterpret_cast<Kovan_Physics_SolverBody*>(s.block + s.base);
  if (++s.solveStamp == 0) {
    std::fill(std::begin(s.handleStamp), std::end(s.handleStamp), 0u);
    s.solveStamp = 1;
  }
}

bool AllAsleep(const Kovan_Physics_Group& group) {
  for (const Kovan_Physics_BodyNode* node = group.bodies; node != nullptr; node = node->next) {
    if (!node->body->IsAsleep()) return false;
  }
  return true;
}

// The environment constraints of one body: its contact clusters are generated once per
// group solve (a character is pushed out instead and gets no constraints).
void AddBodyEnvironmentConstraints(Kovan_Physics_RigidBody* body) {
  if (body->IsFixed() || body->IsAsleep()) return;
  Scratch& s = g_xScratch;
  if (s.handleClusterSerial[body->m_iIndex] != s.groupSerial) {
    s.handleClusterSerial[body->m_iIndex] = s.groupSerial;
    Kovan_Physics_FreeContactClusters(&body->m_pClusters);
    Kovan_Physics_GenerateEnvironmentContacts(*body);
    if (body->IsCharacter()) Kovan_Physics_PushOut(*body);
  }
  if (body->IsCharacter()) return;
  Kovan_Physics_SolverBody* solverBody = Kovan_Physics_FindSolverBody(body, false);
  if (solverBody == nullptr) return;
  for (const Kovan_Physics_ContactCluster* cluster = body->m_pClusters; cluster != nullptr;
       cluster = cluster->m_pNext) {
    Kovan_Physics_AddClusterConstraints(body, solverBody, *cluster);
  }
}

// Tests contacts from `node` up to `end` or until the budget is spent; the first
// contact not tested.
const Kovan_Physics_ContactNode* TestContacts(const Kovan_Physics_ContactNode* node,
                                              const Kovan_Physics_ContactNode* end) {
  for (; node != end && !OverBudget(); node = node->next) node->contact->Test();
  return node;
}

// The whole group gathered for one solve, as long as its bodies fit; the contacts that do
// not fit are returned for the batches.
const Kovan_Physics_ContactNode* GatherWhole(const Kovan_Physics_Group& group) {
  BeginSolve();
  for (const Kovan_Physics_BodyNode* node = group.bodies; node != nullptr; node = node->next) {
    Kovan_Physics_FindSolverBody(node->body, true);
  }
  for (const Kovan_Physics_ContactNode* node = group.contacts; node != nullptr; node = node->next) {
    Kovan_Physics_FindSolverBody(node->contact->m_pBodyA, true);
    Kovan_Physics_FindSolverBody(node->contact->m_pBodyB, true);
  }
  const Kovan_Physics_ContactNode* rest = TestContacts(group.contacts, nullptr);
  for (const Kovan_Physics_BodyNode* node = group.bodies; node != nullptr && !OverBudget();
       node = node->next) {
    AddBodyEnvironmentConstraints(node->body);
  }
  return rest;
}

// What a batch expects a contact to add: the constraints of a face of four points, and
// for each new body its record and four environment constraints.
constexpr uint32_t kBatchContactBudget = 4 * kKovanContactConstraintBudget;
constexpr uint32_t kBatchBodyBudget = kKovanSolverBodyBudget + 4 * kKovanEnvironmentConstraintBudget;

// Sets up the solver bodies of the contacts from `node` on while the expected budget of
// the batch lasts, so the bodies lie side by side before any constraint; the first
// contact left for the next batch.
const Kovan_Physics_ContactNode* GatherBatch(const Kovan_Physics_ContactNode* node) {
  uint32_t expected = 0;
  for (; node != nullptr; node = node->next) {
    Kovan_Physics_Contact* contact = node->contact;
    const uint32_t before = g_xScratch.set.bodyCount;
    const bool hasA = Kovan_Physics_FindSolverBody(contact->m_pBodyA, false) != nullptr;
    const bool hasB = Kovan_Physics_FindSolverBody(contact->m_pBodyB, false) != nullptr;
    const uint32_t cost = kBatchContactBudget + (hasA ? 0 : kBatchBodyBudget) + (hasB ? 0 : kBatchBodyBudget);
    if (before > 0 && expected + cost > kKovanSolverBudget) break;
    if (Kovan_Physics_FindSolverBody(contact->m_pBodyA, true) == nullptr ||
        Kovan_Physics_FindSolverBody(contact->m_pBodyB, true) == nullptr) {
      break;
    }
    expected += cost;
  }
  return node;
}

// A group too large for one solve goes in batches of contacts, each solved with the
// bodies it touches and their environment constraints; a body shared by two batches
// starts the second from what the first wrote back.
void SolveInBatches(const Kovan_Physics_ContactNode* rest) {
  while (rest != nullptr) {
    BeginSolve();
    const Kovan_Physics_ContactNode* end = GatherBatch(rest);
    if (end == rest) return;  // not even one contact fits the block
    const uint32_t bodyCount = g_xScratch.set.bodyCount;
    rest = TestContacts(rest, end);
    for (uint32_t i = 0; i < bodyCount; ++i) AddBodyEnvironmentConstraints(g_xScratch.set.bodies[i].body);
    SolveConstraints();
  }
}

uint32_t CountBodies(const Kovan_Physics_Group& group) {
  uint32_t count = 0;
  for (const Kovan_Physics_BodyNode* node = group.bodies; node != nullptr; node = node->next) ++count;
  return count;
}

bool WrittenByDeferredSolve(const Kovan_Physics_RigidBody* body) {
  return g_xScratch.handleDeferredSerial[body->m_iIndex] == g_xScratch.flushSerial;
}

// Whether the group would read a body that a deferred solve has yet to write back. The
// groups share only fixed bodies, which no solve writes, so this stays false while the
// grouping holds; should a moving body ever reach two groups' solves, the later one
// waits instead of reading it half written. A solve reads only the group's members and
// its contacts' bodies.
bool ReadsDeferredBody(const Kovan_Physics_Group& group) {
  for (const Kovan_Physics_BodyNode* node = group.bodies; node != nullptr; node = node->next) {
    if (WrittenByDeferredSolve(node->body)) return true;
  }
  for (const Kovan_Physics_ContactNode* node = group.contacts; node != nullptr; node = node->next) {
    if (WrittenByDeferredSolve(node->contact->m_pBodyA) || WrittenByDeferredSolve(node->contact->m_pBodyB)) {
      return true;
    }
  }
  return false;
}

void FinishDeferredSolves() {
  Scratch& s = g_xScratch;
  Kovan_Physics_SolverJobs_Flush();
  s.base = 0;
  if (++s.flushSerial == 0) {
    std::fill(std::begin(s.handleDeferredSerial), std::end(s.handleDeferredSerial), 0u);
    s.flushSerial = 1;
  }
}

// Keeps the gathered set for the workers and moves the next solve past its records;
// false when it has to be solved here.
bool DeferSolve() {
  Scratch& s = g_xScratch;
  if (!Kovan_Physics_SolverJobs_Defer(s.set)) return false;
  for (uint32_t i = 0; i < s.set.bodyCount; ++i) {
    const Kovan_Physics_SolverBody& solverBody = s.set.bodies[i];
    if (solverBody.inverseMass != 0.0f) s.handleDeferredSerial[solverBody.body->m_iIndex] = s.flushSerial;
  }
  s.base += s.realUsed;
  return true;
}

// Before a group starts: the deferred solves finish when the group reads one of their
// bodies or when the block has no whole solve's room left.
void MakeRoomForGroup(const Kovan_Physics_Group& group) {
  if (Kovan_Physics_SolverJobs_GetDeferredCount() == 0) return;
  if (g_xScratch.base + kRealScratchBytes > kBlockBytes || ReadsDeferredBody(group)) FinishDeferredSolves();
}

}  // namespace

namespace {

bool g_bFailNextAllocation = false;
uint32_t g_uSkippedSolves = 0;

// False when there is no block to solve on; the first refusal is logged.
bool HasBlock() {
  if (g_xScratch.block != nullptr) return true;
  if (g_uSkippedSolves++ == 0) std::fprintf(stderr, "Physics: no solver scratch block; bodies are not solved\n");
  return false;
}

}  // namespace

void Kovan_Physics_SolverScratch_Create() {
  if (g_xScratch.block == nullptr) {
    g_uSkippedSolves = 0;
    g_xScratch.block =
        g_bFailNextAllocation ? nullptr : static_cast<uint8_t*>(Kovan_AlignedAlloc16(kBlockBytes));
    g_bFailNextAllocation = false;
    if (g_xScratch.block == nullptr) {
      std::fprintf(stderr, "Physics: the solver scratch block (%u bytes) could not be allocated\n", kBlockBytes);
    }
  }
  Kovan_Physics_SolverJobs_Create();
}

void Kovan_Physics_SolverScratch_FailNextAllocation() { g_bFailNextAllocation = true; }

bool Kovan_Physics_SolverScratch_TryOffloadJob(const uint8_t* block) {
  (void)block;
  return false;
}

uint32_t Kovan_Physics_SolverScratch_SkippedSolves() { return g_uSkippedSolves; }

void Kovan_Physics_SolverScratch_Free() {
  Kovan_Physics_SolverJobs_Destroy();
  g_xScratch.base = 0;
  Kovan_AlignedFree16(g_xScratch.block);
  g_xScratch.block = nullptr;
}

bool Kovan_Physics_SolverScratch_Exists() { return g_xScratch.block != nullptr; }

uint32_t Kovan_Physics_SolverScratch_Size() { return kKovanSolverScratchBytes; }

uint8_t* Kovan_Physics_SolverScratch_Block() { return g_xScratch.block; }

uint32_t Kovan_Physics_SolverScratch_RealSize() { return kRealScratchBytes; }

Kovan_Physics_SolverBody* Kovan_Physics_FindSolverBody(Kovan_Physics_RigidBody* body, bool add) {
  Scratch& s = g_xScratch;
  const int32_t handle = body->m_iIndex;
  if (s.handleStamp[handle] == s.solveStamp) return &s.set.bodies[s.handleSolverIndex[handle]];
  if (!add) return nullptr;
  void* memory = TakeRecord(sizeof(Kovan_Physics_SolverBody), kKovanSolverBodyBudget);
  if (memory == nullptr) return nullptr;
  Kovan_Physics_SolverBody* solverBody = static_cast<Kovan_Physics_SolverBody*>(memory);
  // A sleeping body holds still in the solve: it supports what rests on it without
  // being moved or woken (an impact has woken it before the solve).
  const bool holdsStill = body->IsAsleep();
  if (holdsStill) {
    for (Kovan_Vector4& row : solverBody->inverseInertia) row = {};
  } else {
    Kovan_Physics_Basis::Copy(body->m_axWorldInvInertia, solverBody->inverseInertia);
  }
  solverBody->velocity = body->m_xVelocity;
  solverBody->angularVelocity = body->m_xAngularVelocity;
  solverBody->pseudoVelocity = solverBody->pseudoAngularVelocity = {};
  solverBody->inverseMass = holdsStill ? 0.0f : body->EffectiveInverseMass();
  solverBody->restitution = body->m_fRestitution;
  solverBody->friction = body->m_fFriction;
  solverBody->body = body;
  s.handleStamp[handle] = s.solveStamp;
  s.handleSolverIndex[handle] = s.set.bodyCount++;
  return solverBody;
}

void Kovan_Physics_AddContactConstraint(Kovan_Physics_RigidBody* a, const Kovan_Vector4& rA,
                                        Kovan_Physics_RigidBody* b, const Kovan_Vector4& rB,
                                        const Kovan_Vector4& normal, float depth) {
  Kovan_Physics_SolverBody* bodyA = Kovan_Physics_FindSolverBody(a, false);
  Kovan_Physics_SolverBody* bodyB = Kovan_Physics_FindSolverBody(b, false);
  if (bodyA == nullptr || bodyB == nullptr) return;
  // Seen from the other side the constraint is the same with the normal turned; a still
  // body goes to side B so the iterations can leave it out.
  const bool stillA = HoldsStill(*bodyA), stillB = HoldsStill(*bodyB);
  if (stillA && !stillB) {
    Kovan_Physics_AddContactConstraint(b, rB, a, rA, -normal, depth);
    return;
  }
  void* memory = TakeRecord(sizeof(Kovan_Physics_ContactConstraint), kKovanContactConstraintBudget);
  if (memory == nullptr) return;
  Kovan_Physics_ContactConstraint* constraint = static_cast<Kovan_Physics_ContactConstraint*>(memory);
  if (g_xScratch.set.contactCount == 0) g_xScratch.set.contacts = constraint;
  ++g_xScratch.set.contactCount;
  constraint->bHoldsStill = stillB;
  constraint->a.body = bodyA;
  constraint->a.offset = rA;
  constraint->b.body = bodyB;
  constraint->b.offset = rB;
  HoldForBuild(constraint->axes, normal, depth);
}

void Kovan_Physics_AddClusterConstraints(Kovan_Physics_RigidBody* body, Kovan_Physics_SolverBody* solverBody,
                                         const Kovan_Physics_ContactCluster& cluster) {
  Kovan_Vector4 reference = body->m_xCentre;
  if (body->IsCharacter() && body->Has(kCharacterRotates)) {
    body->UpdateOrigin();
    reference = body->m_xOrigin;
  }
  const float depth = cluster.m_fPlaneOffset - Kovan_Dot3(body->m_xCentre, cluster.m_xNormal);
  for (uint32_t i = 0; i < cluster.m_uPointCount; ++i) {
    void* memory = TakeRecord(sizeof(Kovan_Physics_EnvironmentConstraint), kKovanEnvironmentConstraintBudget);
    if (memory == nullptr) return;
    Kovan_Physics_EnvironmentConstraint* constraint =
        static_cast<Kovan_Physics_EnvironmentConstraint*>(memory);
    if (g_xScratch.set.environmentCount == 0) g_xScratch.set.environment = constraint;
    ++g_xScratch.set.environmentCount;
    constraint->arm.body = solverBody;
    constraint->arm.offset = cluster.m_axPoints[i] - reference;
    HoldForBuild(constraint->axes, cluster.m_xNormal, depth);
  }
}

void Kovan_Physics_SolveGroup(Kovan_Physics_Group* group, bool threaded) {
  if (group->bodies == nullptr) return;
  if (group->contacts == nullptr && AllAsleep(*group)) return;
  if (!HasBlock()) return;
  MakeRoomForGroup(*group);
  for (const Kovan_Physics_ContactNode* node = group->contacts; node != nullptr; node = node->next) {
    node->contact->WakeOnImpact();
  }
  if (++g_xScratch.groupSerial == 0) {
    std::fill(std::begin(g_xScratch.handleClusterSerial), std::end(g_xScratch.handleClusterSerial), 0u);
    g_xScratch.groupSerial = 1;
  }
  const bool bodiesFit = CountBodies(*group) * kKovanSolverBodyBudget <= kKovanSolverBudget / 2;
  if (!bodiesFit) {
    SolveInBatches(group->contacts);
    return;
  }
  const Kovan_Physics_ContactNode* rest = GatherWhole(*group);
  if (threaded && rest == nullptr && DeferSolve()) return;
  if (Kovan_Physics_SolverScratch_TryOffloadJob(g_xScratch.block)) return;
  SolveConstraints();
  SolveInBatches(rest);
}

void Kovan_Physics_FinishGroupSolves() { FinishDeferredSolves(); }

void Kovan_Physics_ApplyPseudoVelocity(Kovan_Physics_RigidBody* body, const Kovan_Vector4& pseudoVelocity,
                                       const Kovan_Vector4& pseudoAngularVelocity) {
  body->m_xCentre = body->m_xCentre + pseudoVelocity;
  Kovan_Physics_Basis::Turn(body->m_axOrientation, pseudoAngularVelocity);
}

Kovan_Physics_SolverCounts Kovan_Physics_GetSolverCounts() {
  return {g_xScratch.set.bodyCount, g_xScratch.set.contactCount, g_xScratch.set.environmentCount,
          g_xScratch.budgetUsed};
}

namespace {
Kovan_Physics_StepHookCounts g_xStepHooks = {0, 0};
}

void Kovan_Physics_SolverScratch_StepBegin() { ++g_xStepHooks.begins; }
void Kovan_Physics_SolverScratch_StepEnd() { ++g_xStepHooks.ends; }
Kovan_Physics_StepHookCounts Kovan_Physics_GetStepHookCounts() { return g_xStepHooks; }
void Kovan_Physics_ResetStepHookCounts() { g_xStepHooks = {0, 0}; }
