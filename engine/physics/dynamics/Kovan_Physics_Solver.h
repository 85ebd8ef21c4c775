#pragma once
// The group solver: copies of the bodies' velocities (solver bodies) and their contact
// and environment constraints are gathered into one preallocated scratch block, a fixed
// number of sequential-impulse iterations changes velocities and position-correcting
// pseudo velocities, and the results are written back. Nothing is allocated per solve.

#include <cstdint>

#include "engine/physics/dynamics/Kovan_Physics_Basis.h"

struct Kovan_Physics_RigidBody;
struct Kovan_Physics_Group;
struct Kovan_Physics_ContactCluster;

inline constexpr uint32_t kKovanSolverScratchBytes = 131072;
// A solve stops taking constraints once its budget passes three quarters of the block.
inline constexpr uint32_t kKovanSolverBudget = 98304;
// Budget bytes per record: the sizes of the records in 32-bit units.
inline constexpr uint32_t kKovanSolverBodyBudget = 128;
inline constexpr uint32_t kKovanContactConstraintBudget = 224;
inline constexpr uint32_t kKovanEnvironmentConstraintBudget = 160;
inline constexpr int kKovanSolverIterations = 20;
inline constexpr float kKovanSolverBiasFactor = 0.4f;
// Bias below this is dropped from the velocity solve; at or above it the position solve
// corrects it through pseudo velocities.
inline constexpr float kKovanSolverPositionBias = 0.02f;

struct alignas(16) Kovan_Physics_SolverBody {
  Kovan_Physics_Rows inverseInertia;
  Kovan_Vector4 velocity;
  Kovan_Vector4 angularVelocity;
  Kovan_Vector4 pseudoVelocity;
  Kovan_Vector4 pseudoAngularVelocity;
  float inverseMass;
  float restitution;
  float friction;
  Kovan_Physics_RigidBody* body;
};

// The impulse data shared by the one-body and the two-body constraints.
struct alignas(16) Kovan_Physics_ConstraintAxes {
  Kovan_Vector4 normal;  // from B toward A
  Kovan_Vector4 tangent1;
  Kovan_Vector4 tangent2;
  float normalImpulse;
  float positionImpulse;
  float normalMass;
  float tangent1Impulse;
  float tangent1Mass;
  float tangent2Impulse;
  float tangent2Mass;
  float bias;
  float bounceTarget;
};

// One side of a constraint: the offset from the body's reference point, the offset
// crossed with the three axes (so a speed along an axis is two dot products) and the
// inverse-inertia products along them.
struct alignas(16) Kovan_Physics_ConstraintArm {
  Kovan_Vector4 offset;
  Kovan_Vector4 crossNormal;  // r x n
  Kovan_Vector4 crossTangent1;
  Kovan_Vector4 crossTangent2;
  Kovan_Vector4 turnNormal;  // I (r x n)
  Kovan_Vector4 turnTangent1;
  Kovan_Vector4 turnTangent2;
  Kovan_Physics_SolverBody* body;
};

struct alignas(16) Kovan_Physics_ContactConstraint {
  Kovan_Physics_ConstraintAxes axes;
  Kovan_Physics_ConstraintArm a;
  Kovan_Physics_ConstraintArm b;
  // B neither moves nor can be moved (a static, or a sleeping, body): the constraint is
  // solved as A against the world. A still body always sits on side B.
  bool bHoldsStill;
};

struct alignas(16) Kovan_Physics_EnvironmentConstraint {
  Kovan_Physics_ConstraintAxes axes;
  Kovan_Physics_ConstraintArm arm;
};

// The records of one solve, side by side in the scratch block: its solver bodies and its
// two-body and environment constraints.
struct Kovan_Physics_SolveSet {
  Kovan_Physics_SolverBody* bodies;
  uint32_t bodyCount;
  Kovan_Physics_ContactConstraint* contacts;
  uint32_t contactCount;
  Kovan_Physics_EnvironmentConstraint* environment;
  uint32_t environmentCount;
};

// The iterations over a gathered set and the write-back to its bodies. It touches only
// the set's records and the bodies it moves, so sets of different groups may run on
// different threads at once.
void Kovan_Physics_RunSolveSet(const Kovan_Physics_SolveSet& set);

// Finishes the group solves still running; the world step calls it after its group loop.
void Kovan_Physics_FinishGroupSolves();

// Made by the physics init, freed by its shutdown, kept across resets. A block that
// cannot be allocated is reported once at start-up; every solve is then skipped (bodies
// move unsolved) and the first skipped solve says so once more.
void Kovan_Physics_SolverScratch_Create();
void Kovan_Physics_SolverScratch_Free();
// The next Create fails as an exhausted heap would, for tests.
void Kovan_Physics_SolverScratch_FailNextAllocation();
// Asked with every filled job whether another processor takes it over; none does here,
// so the answer is false and the block is left as it is.
bool Kovan_Physics_SolverScratch_TryOffloadJob(const uint8_t* block);
// Solves skipped for want of a block since the last Create.
uint32_t Kovan_Physics_SolverScratch_SkippedSolves();
bool Kovan_Physics_SolverScratch_Exists();
uint32_t Kovan_Physics_SolverScratch_Size();
// The block itself and its real size, for the ragdoll solve, which lays its own records
// in it between group solves; null before the physics init.
uint8_t* Kovan_Physics_SolverScratch_Block();
uint32_t Kovan_Physics_SolverScratch_RealSize();

// With `threaded` a group gathered in one solve leaves its iterations to the job
// workers (finished by Kovan_Physics_FinishGroupSolves); otherwise it is solved here.
void Kovan_Physics_SolveGroup(Kovan_Physics_Group* group, bool threaded);
// Called by the contact tests while a group solve runs them.
void Kovan_Physics_AddContactConstraint(Kovan_Physics_RigidBody* a, const Kovan_Vector4& rA,
                                        Kovan_Physics_RigidBody* b, const Kovan_Vector4& rB,
                                        const Kovan_Vector4& normal, float depth);
void Kovan_Physics_AddClusterConstraints(Kovan_Physics_RigidBody* body, Kovan_Physics_SolverBody* solverBody,
                                         const Kovan_Physics_ContactCluster& cluster);
// The solver body of a body among those set up; with `add` a new one is appended when
// absent. Null when absent (or when the scratch block is full).
Kovan_Physics_SolverBody* Kovan_Physics_FindSolverBody(Kovan_Physics_RigidBody* body, bool add);
void Kovan_Physics_ApplyPseudoVelocity(Kovan_Physics_RigidBody* body, const Kovan_Vector4& pseudoVelocity,
                                       const Kovan_Vector4& pseudoAngularVelocity);

// Hooks around the solves where a build could hand the scratch block to another
// processor; this one solves inline, so they only count their calls. The world step
// opens each fixed step with StepBegin and closes its group solves with StepEnd; the
// ragdoll pass runs both between two sub-steps that simulated a ragdoll.
void Kovan_Physics_SolverScratch_StepBegin();
void Kovan_Physics_SolverScratch_StepEnd();
struct Kovan_Physics_StepHookCounts {
  uint32_t begins;
  uint32_t ends;
};
Kovan_Physics_StepHookCounts Kovan_Physics_GetStepHookCounts();
void Kovan_Physics_ResetStepHookCounts();

// Counts of the last solve, for tests.
struct Kovan_Physics_SolverCounts {
  uint32_t bodies;
  uint32_t contactConstraints;
  uint32_t environmentConstraints;
  uint32_t budgetUsed;
};
Kovan_Physics_SolverCounts Kovan_Physics_GetSolverCounts();
