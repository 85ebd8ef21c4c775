#pragma once
// The ragdoll phase of the fixed step: four sub-steps of 0.005 s in which every awake
// ragdoll integrates its parts, meets the level and is solved with its joint limits;
// ragdolls that stop moving, or slide in contact too long, go to sleep. Velocities are
// per sub-step. Nothing is allocated: the solve lays its records in the group solver's
// scratch block.

class Kovan_Physics_Ragdoll;
struct Kovan_Physics_RagdollPart;

inline constexpr int kKovanRagdollSubSteps = 4;
// A part moved when its centre went at least 0.002 in a sub-step (squared).
inline constexpr float kKovanRagdollMovedSq = 4.0000004e-6f;
inline constexpr float kKovanRagdollStillSleep = 0.5f;
inline constexpr float kKovanRagdollContactSleep = 10.0f;

// The world step's ragdoll phase; the physics init installs it.
void Kovan_Physics_StepRagdolls();
// One sub-step's integration of a part: damping, gravity, the move and turn, inertia
// and world box.
void Kovan_Physics_IntegrateRagdollPart(Kovan_Physics_RagdollPart& part);
// The joints and level contacts of one ragdoll solved with sequential impulses; nothing
// without the physics init's scratch block.
void Kovan_Physics_SolveRagdoll(Kovan_Physics_Ragdoll& ragdoll);
