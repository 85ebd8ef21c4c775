/*
 * Advances the physics in fixed steps: frame time goes into an accumulator, and each whole step
 * length in it runs one pass over the bodies, from moving them through pair finding and solving to
 * sleeping. The state sits in one World object, whose body lists and static-changed flag the grids
 * read too. Init must come before the first update, since it sets up the pools, the grids and the
 * ragdoll phase; Reset empties the world and restarts its timing, and Shutdown releases it.
 * Settling works outside the steps, on the bodies and contacts it is given.
 */
#include "engine/physics/world/Kovan_Physics_World.h"

#include "engine/physics/affectors/Kovan_Physics_Affector.h"
#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"

#include <cmath>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/physics/character/Kovan_Physics_CharacterSweep.h"
#include "engine/physics/collision/Kovan_Physics_ChainLink.h"
#include "engine/physics/shapes/Kovan_Physics_SkeletonMeshLink.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/physics/dynamics/Kovan_Physics_BodyPool.h"
#include "engine/physics/dynamics/Kovan_Physics_CarrierFrame.h"
#include "engine/physics/dynamics/Kovan_Physics_CollisionFX_Report.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactRecords.h"
#include "engine/physics/dynamics/Kovan_Physics_EnvironmentContacts.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/dynamics/Kovan_Physics_Solver.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollStep.h"
#include "engine/physics/world/Kovan_Physics_Group.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"
#include "engine/physics/world/Kovan_Physics_SpatialGrid.h"
#include "engine/physics/world/Kovan_Physics_StepPool.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

// Takes the place of an unset phase, so a step can call both phases without a null check.
void NoPhase() {}

// The step length, the accumulator and the flags are shared by the steps, the console and the
// accessors below. staticChanged starts true so that the first rebuild call fills the static grid.
struct World {
  Kovan_Vector4 gravityDirection = {0.0f, 1.0f, 0.0f, 0.0f};
  float accumulator = 0.0f;
  float stepLength = kKovanPhysicsStep;
  uint32_t stepCounter = 0;
  int32_t frameCounter = 0;
  bool firstStep = false;
  bool staticChanged = true;
  bool threadedSolve = true;
  Kovan_Physics_BodyLists lists;
  Kovan_Physics_PhaseFn ragdollPhase = NoPhase;
  Kovan_Physics_PhaseFn affectorPhase = NoPhase;
};

World g_xWorld;

// The static set is marked changed as well, so the next step builds the static grid anew. The
// frame counter, the gravity direction and the phases keep their values.
void ResetTiming() {
  g_xWorld.accumulator = 0.0f;
  g_xWorld.stepLength = kKovanPhysicsStep;
  g_xWorld.stepCounter = 0;
  g_xWorld.staticChanged = true;
}

// Gives a kinematic or dynamic body without shape the disabled bit; true when the body
// takes part in this step.
bool TakesPart(Kovan_Physics_RigidBody* body) {
  // The bit is set on the body itself, and nothing in the step takes it off again if a shape
  // arrives later.
  if (body->m_pShape == nullptr) body->Set(kDisabled, true);
  if (body->IsDisabled()) return false;
  // Groups live for one step only. FindPairs reads null as "not grouped yet", so a pointer left
  // from the last step would keep the body from getting a group.
  body->m_pGroup = nullptr;
  return true;
}

void StepKinematicBodies() {
  for (Kovan_Physics_RigidBody* body = g_xWorld.lists.kinematic; body != nullptr; body = body->m_pNext) {
    // These two run for disabled bodies as well, since they come before the check. Kinematic
    // bodies drop their contact records in each step, dynamic ones once per stepped frame in
    // PrepareSteppedFrame.
    body->BeginStep();
    body->ClearContactRecords();
    if (!TakesPart(body)) continue;
    // Stored without a search: the dynamic bodies look for the kinematic ones later, in FindPairs.
    if (!body->Has(kIgnoreBodies)) Kovan_Physics_MovingGridInsert(body, false, true);
  }
}

// Characters keep gravity as a velocity, so the increment holds the step length once. A character
// without gravity that has kCharacterRotates loses its external velocity in each step.
void MoveCharacter(Kovan_Physics_RigidBody* body, float gravityPerStep) {
  if (body->Has(kGravity)) {
    body->m_xExternalVelocity =
        body->m_xExternalVelocity + body->GetGravityDirection() * (body->m_fGravityScale * gravityPerStep);
  } else if (body->Has(kCharacterRotates)) {
    body->m_xExternalVelocity = {};
  }
  Kovan_Physics_MoveCharacter(*body);
}

void StepDynamicBodies(const Kovan_Vector4& gravityIncrement) {
  const float step = g_xWorld.stepLength;
  const float gravityPerStep = step * kKovanPhysicsGravity;
  for (Kovan_Physics_RigidBody* body = g_xWorld.lists.dynamic; body != nullptr; body = body->m_pNext) {
    if (!TakesPart(body)) continue;
    if (body->IsCharacter()) {
      MoveCharacter(body, gravityPerStep);
      continue;
    }
    // Cleared before the sleep check, so the bit has to be set anew in each step, for sleeping
    // bodies too.
    body->Set(kKeepAwake, false);
    if (body->IsAsleep()) continue;
    if (body->Has(kGravity)) {
      // gravityIncrement already holds the world direction times the same factor; a body with its
      // own direction needs the product worked out here.
      const Kovan_Vector4 increment = body->Has(kCustomGravity)
                                          ? body->m_xGravityDirection * (step * step * kKovanPhysicsGravity)
                                          : gravityIncrement;
      body->m_xStepDelta = body->m_xStepDelta + increment * body->m_fGravityScale;
    }
    body->Integrate();
    // Integrate has run with the delta, so it must not count again in the next step. A sleeping
    // body skips this and keeps whatever delta it has.
    body->m_xStepDelta = {};
  }
}

// Takes the bodies with kIgnoreBodies when environmentOnly is true, and the others when it is
// false. The first kind search the grids but are not stored, so other bodies do not find them.
void FindPairs(bool environmentOnly) {
  for (Kovan_Physics_RigidBody* body = g_xWorld.lists.dynamic; body != nullptr; body = body->m_pNext) {
    if (body->IsDisabled() || body->Has(kIgnoreBodies) != environmentOnly) continue;
    Kovan_Physics_StaticGridInsert(body, true, false);
    if (!environmentOnly) {
      // Search comes before storing, so each body meets those entered before it and a pair is
      // found from one side only: of A, B and C, B finds A, and C finds A and B.
      Kovan_Physics_MovingGridInsert(body, true, true);
    } else if (!body->Has(kIgnoreKinematic)) {
      Kovan_Physics_MovingGridInsert(body, true, false);
    }
    // An awake body still without a group gets one of its own, as SolveGroups walks groups and
    // would pass it by.
    if (body->m_pGroup == nullptr && !body->IsAsleep()) Kovan_Physics_CreateSingleGroup(body);
  }
}

void SolveGroups() {
  for (Kovan_Physics_Group* group = Kovan_Physics_FirstGroup(); group != nullptr; group = group->next) {
    Kovan_Physics_SolveGroup(group, g_xWorld.threadedSolve);
  }
  // Called once after the last group, and before RunFixedStep ends the solver scratch and lets
  // bodies sleep.
  Kovan_Physics_FinishGroupSolves();
}

void SleepBodies() {
  for (Kovan_Physics_RigidBody* body = g_xWorld.lists.dynamic; body != nullptr; body = body->m_pNext) {
    if (body->IsDisabled() || body->IsFixed() || body->IsCharacter()) continue;
    body->CheckSleep();
  }
}

void RunFixedStep(const Kovan_Vector4& gravityIncrement) {
  ++g_xWorld.stepCounter;
  // Taken off before the work, so code that asks for the time remainder during a step gets what is
  // left after it.
  g_xWorld.accumulator -= g_xWorld.stepLength;
  Kovan_Physics_UpdateCarrierFrames();
  Kovan_Physics_SolverScratch_StepBegin();
  // The phases run before the moving grid is cleared, so they still see the grid of the step
  // before.
  g_xWorld.ragdollPhase();
  g_xWorld.affectorPhase();
  Kovan_Physics_ClearMovingGrid();
  // The rewind gives the memory of the old groups back for reuse, so the group list is cleared
  // with it and bodies drop their group pointers before new groups are made.
  Kovan_Physics_StepPool_Rewind();
  Kovan_Physics_ClearGroups();
  Kovan_Physics_RebuildStaticGrid();
  StepKinematicBodies();
  StepDynamicBodies(gravityIncrement);
  // This pass must come first: the moving grid then holds kinematic bodies only, so bodies with
  // kIgnoreBodies meet no dynamic ones. After the other pass they would find them all.
  FindPairs(true);
  FindPairs(false);
  Kovan_Physics_ExpireContacts();
  SolveGroups();
  Kovan_Physics_SolverScratch_StepEnd();
  SleepBodies();
  g_xWorld.firstStep = false;
}

// Runs once for all steps of a frame, and not at all in a frame without a step, so the reports of
// the last stepped frame stay readable until then.
void PrepareSteppedFrame() {
  Kovan_Physics_FreeImpactReports();
  Kovan_Physics_FreeContactRecords();
  for (Kovan_Physics_RigidBody* body = g_xWorld.lists.dynamic; body != nullptr; body = body->m_pNext) {
    body->ClearContactRecords();
  }
}

void Step() {
  World& w = g_xWorld;
  Kovan_Physics_SetCacheRefreshCount(0);
  // Time beyond the limit is dropped in whole steps, which keeps the fraction. With a limit of 4
  // steps, 6.5 steps of time fall to 3.5: three steps run and half a step is carried over. After a
  // long frame the simulation thus lags instead of catching up.
  const float most = kKovanPhysicsMostStepsPerFrame * w.stepLength;
  while (w.accumulator > most) w.accumulator -= w.stepLength;
  const Kovan_Vector4 gravityIncrement =
      w.gravityDirection * (w.stepLength * w.stepLength * kKovanPhysicsGravity);
  // Raised even when no step runs, and lowered at the end of the first step.
  w.firstStep = true;
  if (w.accumulator >= w.stepLength) {
    Kovan_Physics_PoolLog_NewFrame();
    Kovan_Physics_SetReportFrame(++w.frameCounter);
    PrepareSteppedFrame();
  }
  while (w.accumulator >= w.stepLength) RunFixedStep(gravityIncrement);
}

}  // namespace

void Kovan_Physics_Init() {
  g_xWorld.gravityDirection = {0.0f, 1.0f, 0.0f, 0.0f};
  Kovan_Physics_SolverScratch_Create();
  Kovan_Physics_CreateSideRecordPool();
  // The body lists come before the grids, as a grid reads the body count to size its pool.
  Kovan_Physics_InitBodyLists();
  Kovan_Physics_ResetLiveContactCount();
  Kovan_Physics_FreeCarrierFrames();
  Kovan_Physics_ClearImpactReportList();
  Kovan_Console_RegisterCommandNoArg({u"Physics.WakeAllObjects", Kovan_Physics_WakeAllObjects, 0, 0});
  // The console is given the address of the flag that Kovan_Physics_SetThreadedSolve writes, so
  // both reach the same value.
  Kovan_Console_RegisterBoolVar(u"CPU.MultiThreading.Physics.ThreadedSolve", &g_xWorld.threadedSolve, 0, 0);
  Kovan_Physics_InitGrids();
  ResetTiming();
  Kovan_PhysicsChunkLoaders_Install();
  Kovan_Physics_InstallChainLink();
  Kovan_Physics_InstallSkeletonMeshLink();
  Kovan_Physics_SetRagdollPhase(Kovan_Physics_StepRagdolls);
}

// Ragdolls, affectors and contacts go before the bodies. The threaded-solve flag, the gravity
// direction and both phases survive.
void Kovan_Physics_Reset() {
  Kovan_Physics_ResetRagdolls();
  Kovan_Physics_DestroyAffectors();
  Kovan_Physics_GetEnvironment().Free();
  Kovan_Physics_ReleaseContacts();
  Kovan_Physics_ReleaseBodies();
  Kovan_Physics_ResetLiveContactCount();
  Kovan_Physics_ReleaseSideRecordPool();
  Kovan_Physics_ReleaseContactClusters();
  Kovan_Physics_ResetObjects();
  Kovan_Physics_FreeCarrierFrames();
  Kovan_Physics_ReleaseImpactReports();
  ResetTiming();
  // Comes after the bodies are released, because the grid entries hold plain body pointers that
  // must not be followed any more.
  Kovan_Physics_ClearGrids();
}

void Kovan_Physics_Shutdown() {
  // Null puts the empty phase in place before the ragdolls are taken down.
  Kovan_Physics_SetRagdollPhase(nullptr);
  Kovan_Physics_ShutdownRagdolls();
  Kovan_Physics_DestroyAffectors();
  Kovan_Physics_GetEnvironment().Free();
  Kovan_Physics_ReleaseContacts();
  Kovan_Physics_ReleaseBodies();
  Kovan_Physics_ReleaseContactClusters();
  Kovan_Physics_FreeSideRecordPool();
  Kovan_Physics_ResetObjects();
  Kovan_Physics_FreeCarrierFrames();
  Kovan_Physics_ReleaseImpactReports();
  Kovan_Physics_SolverScratch_Free();
  Kovan_Physics_RemoveChainLink();
  Kovan_Physics_RemoveSkeletonMeshLink();
}

void Kovan_Physics_Update() { Kovan_Physics_UpdateWithFrameTime(Kovan_Time_GetClock().gameDelta); }

void Kovan_Physics_UpdateWithFrameTime(float frameTime) {
  // Written as a negated comparison so that NaN is turned away too. A frame that is too short adds
  // nothing to the accumulator; its time is lost, not saved up.
  if (!(frameTime >= kKovanPhysicsSmallestFrameTime)) return;
  g_xWorld.accumulator += frameTime;
  g_xWorld.stepLength = kKovanPhysicsStep;
  Step();
}

float Kovan_Physics_GetGravity() { return kKovanPhysicsGravity; }
float Kovan_Physics_GetStepLength() { return g_xWorld.stepLength; }
// After an update that got past the frame-time check, this is less than one step length.
float Kovan_Physics_GetTimeRemainder() { return g_xWorld.accumulator; }
uint32_t Kovan_Physics_GetStepCounter() { return g_xWorld.stepCounter; }
bool Kovan_Physics_IsFirstStep() { return g_xWorld.firstStep; }
const Kovan_Vector4* Kovan_Physics_GetGravityDirection() { return &g_xWorld.gravityDirection; }

void Kovan_Physics_SetGravityDirection(const Kovan_Vector4& direction) {
  Kovan_Vector4 unit = direction;
  const float length = unit.Normalise3();
  // A zero, NaN or infinite length leaves the old direction in force, so the stored one stays
  // usable as a unit vector.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  g_xWorld.gravityDirection = unit;
}

void Kovan_Physics_DrawDebug() {}

void Kovan_Physics_SetThreadedSolve(bool threaded) { g_xWorld.threadedSolve = threaded; }
bool Kovan_Physics_IsThreadedSolve() { return g_xWorld.threadedSolve; }

Kovan_Physics_BodyLists& Kovan_Physics_GetBodyLists() { return g_xWorld.lists; }
// Only raises the flag; the rebuild waits for the next step or static query, so many changes in a
// row cost one rebuild.
void Kovan_Physics_MarkStaticChanged() { g_xWorld.staticChanged = true; }
bool Kovan_Physics_IsStaticChanged() { return g_xWorld.staticChanged; }
void Kovan_Physics_ClearStaticChanged() { g_xWorld.staticChanged = false; }

namespace {

// Settling gives up after this many passes, even if some contacts still hold.
constexpr int kMostSettlePasses = 5;

// One settling pass; true when every listed contact that is still set came apart.
bool SettlePass(Kovan_Physics_BodyNode* bodies, Kovan_Physics_ContactNode* contacts) {
  // Clusters of awake bodies are freed first, as the last loop generates environment contacts for
  // them again.
  for (Kovan_Physics_BodyNode* node = bodies; node != nullptr; node = node->next) {
    if (!node->body->IsAsleep()) Kovan_Physics_FreeContactClusters(&node->body->m_pClusters);
  }
  bool resolved = true;
  for (Kovan_Physics_ContactNode* node = contacts; node != nullptr; node = node->next) {
    // Set to null by an earlier pass, so the node no longer counts against the result.
    if (node->contact == nullptr) continue;
    if (!node->contact->Test()) {
      resolved = false;
      continue;
    }
    Kovan_Physics_RemoveContact(node->contact);
    // The contact is gone after its removal, and the node must not lead a later pass back to it.
    node->contact = nullptr;
  }
  for (Kovan_Physics_BodyNode* node = bodies; node != nullptr; node = node->next) {
    Kovan_Physics_RigidBody* body = node->body;
    if (!body->IsFixed() && !body->IsAsleep()) Kovan_Physics_GenerateEnvironmentContacts(*body);
  }
  return resolved;
}

}  // namespace

// With no contacts the first pass already reports success, yet it still renews the environment
// contacts once. The sleep check waits until the passes are over, since a body that fell asleep
// between them would be skipped by the next one.
void Kovan_Physics_SettleBodies(Kovan_Physics_BodyNode* bodies, Kovan_Physics_ContactNode* contacts) {
  for (int pass = 0; pass < kMostSettlePasses; ++pass) {
    if (SettlePass(bodies, contacts)) break;
  }
  for (Kovan_Physics_BodyNode* node = bodies; node != nullptr; node = node->next) {
    Kovan_Physics_RigidBody* body = node->body;
    if (!body->IsFixed() && !body->IsCharacter()) body->CheckSleep();
  }
}

bool Kovan_Physics_WakeAllObjects(bool help) {
  if (help) {
    Kovan_Console_Printf(u"Physics.WakeAllObjects");
    Kovan_Console_Printf(u"    Wakes all existing physics objects.");
    return true;
  }
  for (Kovan_Physics_RigidBody* body = g_xWorld.lists.dynamic; body != nullptr; body = body->m_pNext) {
    if (body->IsStatic()) continue;
    body->Set(kAsleep, false);
    // Reset along with the bit, so rest time gathered before the call does not count towards the
    // next sleep.
    body->m_fSleepTimer = 0.0f;
  }
  return true;
}

void Kovan_Physics_SetRagdollPhase(Kovan_Physics_PhaseFn phase) {
  g_xWorld.ragdollPhase = phase != nullptr ? phase : NoPhase;
}

void Kovan_Physics_SetAffectorPhase(Kovan_Physics_PhaseFn phase) {
  g_xWorld.affectorPhase = phase != nullptr ? phase : NoPhase;
}
