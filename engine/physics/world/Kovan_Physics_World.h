#pragma once
// The physics world: module-level state and the fixed-rate update. Once per frame
// Kovan_Physics_Update adds the game frame time to an accumulator and runs whole fixed
// steps of 0.02 s, at most four per frame. Everything here runs on the main thread.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_RigidBody;

inline constexpr float kKovanPhysicsGravity = 10.0f;
inline constexpr float kKovanPhysicsStep = 0.02f;
inline constexpr float kKovanPhysicsSmallestFrameTime = 1e-5f;
inline constexpr int kKovanPhysicsMostStepsPerFrame = 4;

// The three motion lists: heads of doubly linked lists through m_pNext / m_ppPrevLink,
// newest body first.
struct Kovan_Physics_BodyLists {
  Kovan_Physics_RigidBody* dynamic = nullptr;  // dynamic bodies and characters
  Kovan_Physics_RigidBody* kinematic = nullptr;
  Kovan_Physics_RigidBody* statics = nullptr;
};

// Lifecycle: late-init, reset (between levels) and shutdown lists.
void Kovan_Physics_Init();
void Kovan_Physics_Reset();
void Kovan_Physics_Shutdown();

// Frame entry: reads the game frame time of the frame clock and advances by it.
void Kovan_Physics_Update();
// The same with a given frame time (the frame entry's work; tests and tools drive it).
void Kovan_Physics_UpdateWithFrameTime(float frameTime);

float Kovan_Physics_GetGravity();
float Kovan_Physics_GetStepLength();
float Kovan_Physics_GetTimeRemainder();
uint32_t Kovan_Physics_GetStepCounter();
bool Kovan_Physics_IsFirstStep();
const Kovan_Vector4* Kovan_Physics_GetGravityDirection();
// Stores the vector divided by its length; a zero vector (or one that is not a number)
// keeps the previous direction.
void Kovan_Physics_SetGravityDirection(const Kovan_Vector4& direction);
void Kovan_Physics_DrawDebug();
// Whether the group loop runs the iterations of independent groups on the job workers
// (the default) or every group on the stepping thread, the reference for the threaded
// results, which are the same bit for bit. Console: "CPU.MultiThreading.Physics.ThreadedSolve".
void Kovan_Physics_SetThreadedSolve(bool threaded);
bool Kovan_Physics_IsThreadedSolve();

Kovan_Physics_BodyLists& Kovan_Physics_GetBodyLists();
void Kovan_Physics_MarkStaticChanged();
bool Kovan_Physics_IsStaticChanged();
void Kovan_Physics_ClearStaticChanged();

// Iterative separation of the listed bodies from each other and the level: up to five
// passes that drop the listed contacts whose bodies no longer touch (setting their list
// entries to null) and regenerate the bodies' environment contacts, then the sleep test.
// Each list is a singly linked list of nodes holding the element and the next node.
struct Kovan_Physics_Contact;
struct Kovan_Physics_BodyNode;
struct Kovan_Physics_ContactNode;
void Kovan_Physics_SettleBodies(Kovan_Physics_BodyNode* bodies, Kovan_Physics_ContactNode* contacts);

// The console command "Physics.WakeAllObjects".
bool Kovan_Physics_WakeAllObjects(bool help);

// The ragdoll and affector phases of the fixed step. Their modules install them; until
// then the phases do nothing.
using Kovan_Physics_PhaseFn = void (*)();
void Kovan_Physics_SetRagdollPhase(Kovan_Physics_PhaseFn phase);
void Kovan_Physics_SetAffectorPhase(Kovan_Physics_PhaseFn phase);
