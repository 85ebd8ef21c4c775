/*
 * Tests the physics world from the outside: frame times go in, and whole steps, contacts, sleep
 * states and body positions are read back. The fixture supplies a running world, while the
 * lifecycle test brings its own up and down to see the states on either side. In these scenes y
 * grows downwards and the floor's surface lies at y = 0, so a box with half height 0.5 rests at y
 * = -0.5. Clock, step counter, contacts and bodies are shared by the whole world, which is why a
 * test that builds two scenes has to reset in between.
 */
#include "engine/physics/world/Kovan_Physics_World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/physics/dynamics/Kovan_Physics_BodyPool.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/world/Kovan_Physics_Group.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

struct AccumulatorCase {
  const char* name;
  std::vector<float> frames;
  uint32_t steps;
  float remainder;
};

class AccumulatorTest : public PhysicsSceneTest, public ::testing::WithParamInterface<AccumulatorCase> {};

TEST_P(AccumulatorTest, RunsWholeStepsAndKeepsTheRest) {
  for (float frame : GetParam().frames) Kovan_Physics_UpdateWithFrameTime(frame);
  EXPECT_EQ(Kovan_Physics_GetStepCounter(), GetParam().steps);
  // The rest is a difference of floats, so it is compared with a tolerance. That tolerance is
  // tighter than the 5e-6 frame, which proves that such a frame is thrown away and not saved up.
  EXPECT_NEAR(Kovan_Physics_GetTimeRemainder(), GetParam().remainder, 1e-6f);
}

// A step is 0.02 s. In the carried case 0.019 runs nothing, then 0.019 + 0.002 = 0.021 runs one
// step and leaves 0.001. Exactly 0.08 still runs all four steps, while 0.085 loses one and runs
// three.
INSTANTIATE_TEST_SUITE_P(
    Frames, AccumulatorTest,
    ::testing::Values(AccumulatorCase{"Paused", {0.0f}, 0, 0.0f},
                      AccumulatorCase{"BelowTheSmallestFrame", {5e-6f}, 0, 0.0f},
                      AccumulatorCase{"CarriedIntoTheNextFrame", {0.019f, 0.002f}, 1, 0.001f},
                      AccumulatorCase{"ThreeStepsAndARest", {0.079f}, 3, 0.019f},
                      AccumulatorCase{"ExactlyFourSteps", {0.08f}, 4, 0.0f},
                      // Above four steps whole steps are dropped first: 0.085 becomes 0.065.
                      AccumulatorCase{"OverflowDropsWholeSteps", {0.085f}, 3, 0.005f}),
    [](const ::testing::TestParamInfo<AccumulatorCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsSceneTest, LongFrameRunsThreeStepsAndLeavesLessThanOneStep) {
  Kovan_Physics_UpdateWithFrameTime(0.5f);
  EXPECT_EQ(Kovan_Physics_GetStepCounter(), 3u);
  // Half a second is worth 25 steps; the time beyond the three that run is lost, not owed to later
  // frames. The rest has no exact expected value because 0.5 is a multiple of the step, and
  // rounding can put the remainder near 0 or near a full step.
  EXPECT_LT(Kovan_Physics_GetTimeRemainder(), kKovanPhysicsStep);
}

TEST_F(PhysicsSceneTest, ResetStartsTheClockAndCounterAgain) {
  AddFloor();
  // The box's underside is at y = 0.05, already inside the floor, so the two steps below are sure
  // to have a contact for the reset to remove.
  AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.45f, 0.0f});
  // 0.05 s gives two steps and a rest of 0.01, so the clock also holds something that the reset
  // must clear.
  Kovan_Physics_UpdateWithFrameTime(0.05f);
  ASSERT_EQ(Kovan_Physics_GetStepCounter(), 2u);
  ASSERT_GT(Kovan_Physics_GetLiveContactCount(), 0);
  Kovan_Physics_Reset();
  EXPECT_EQ(Kovan_Physics_GetStepCounter(), 0u);
  EXPECT_EQ(Kovan_Physics_GetTimeRemainder(), 0.0f);
  EXPECT_EQ(Kovan_Physics_GetLiveContactCount(), 0);
  EXPECT_EQ(Kovan_Physics_GetBodyCount(), 0);
  EXPECT_EQ(Kovan_Physics_GetBodyLists().dynamic, nullptr);
}

// The counter tells how many cache refreshes the last frame cost, so every frame that
// enters the step starts it from 0, even one too short to run a step.
TEST_F(PhysicsSceneTest, FrameEntryZeroesTheCacheRefreshCounter) {
  // The 7 is a marker that no refresh in this empty scene would produce: it turns to 0 if the
  // frame entered the step and survives if it did not.
  Kovan_Physics_SetCacheRefreshCount(7);
  Kovan_Physics_UpdateWithFrameTime(0.01f);
  EXPECT_EQ(Kovan_Physics_GetStepCounter(), 0u);
  EXPECT_EQ(Kovan_Physics_GetCacheRefreshCount(), 0);
  Kovan_Physics_SetCacheRefreshCount(7);
  Kovan_Physics_UpdateWithFrameTime(0.0f);
  EXPECT_EQ(Kovan_Physics_GetCacheRefreshCount(), 7) << "a paused frame does not enter the step";
}

// A plain TEST, because the pool has to be seen before Init has made it.
TEST(PhysicsLifecycleTest, SideRecordPoolLivesFromInitToShutdown) {
  EXPECT_EQ(Kovan_Physics_SideRecordPool(), nullptr);
  Kovan_Console_Init();
  Kovan_Physics_Init();
  Kovan_BlockPool* pool = Kovan_Physics_SideRecordPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->ElementSize(), 112u);
  EXPECT_EQ(pool->ElementsPerBlock(), 8u);
  // Reset releases the storage only when the first block holds nothing in use.
  void* record = pool->Alloc();
  ASSERT_NE(record, nullptr);
  Kovan_Physics_Reset();
  EXPECT_NE(pool->FirstBlock(), nullptr);
  // Once the record is back, the next Reset can release the block. The pool object itself outlives
  // both resets and goes away with Shutdown.
  pool->Free(record);
  Kovan_Physics_Reset();
  EXPECT_EQ(pool->FirstBlock(), nullptr);
  EXPECT_EQ(Kovan_Physics_SideRecordPool(), pool);
  Kovan_Physics_Shutdown();
  Kovan_Console_Shutdown();
  EXPECT_EQ(Kovan_Physics_SideRecordPool(), nullptr);
}

TEST_F(PhysicsSceneTest, ZeroGravityDirectionKeepsThePreviousOne) {
  Kovan_Physics_SetGravityDirection({0.0f, 0.0f, 2.0f, 0.0f});
  // A zero vector has no direction to normalise, so this call must change nothing: the (0, 0, 2)
  // set before it stays in force as (0, 0, 1).
  Kovan_Physics_SetGravityDirection({});
  const Kovan_Vector4& direction = *Kovan_Physics_GetGravityDirection();
  EXPECT_EQ(direction.z, 1.0f);
  EXPECT_EQ(direction.y, 0.0f);
}

TEST_F(PhysicsSceneTest, BoxDroppedOnTheFloorComesToRestAndSleeps) {
  AddFloor();
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -2.0f, 0.0f});
  // Steps are counted from 1, so a value of -1 after the loop means that the box stayed awake for
  // all 400 steps, 8 seconds.
  int sleptAt = -1;
  for (int step = 1; step <= 400 && sleptAt < 0; ++step) {
    Step(1);
    if (box->IsAsleep()) sleptAt = step;
  }
  ASSERT_GT(sleptAt, 0) << "the box never fell asleep";
  const float bottom = box->GetPosition()->y + 0.5f;  // 0 when it just touches the floor
  // The two bounds allow a hover of less than 0.001 above the floor and a sink of less than 0.02
  // into it.
  EXPECT_GT(bottom, -0.001f);
  EXPECT_LT(bottom, 0.02f) << "penetration";
  EXPECT_NEAR(box->GetPosition()->x, 0.0f, 1e-3f);
  EXPECT_TRUE(box->IsOnGround());
  EXPECT_TRUE(box->HadBodyContact());
  // Asleep, it stays where it is.
  const float restingY = box->GetPosition()->y;
  Step(50);
  // The comparison is exact on purpose: a sleeping body must not be integrated or corrected at
  // all, not even by a rounding error.
  EXPECT_EQ(box->GetPosition()->y, restingY);
}

TEST_F(PhysicsSceneTest, StillBoxFallsAsleepAfterOneSecondOfRest) {
  AddFloor();
  // Placed exactly on the floor with nothing to settle: still from the first step.
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.5f, 0.0f});
  // Without gravity nothing pushes the box into the floor, so no correction can restart its rest
  // time.
  box->SetGravityEnabled(false);
  // 50 steps of 0.02 s make one second, which is not yet enough; the next step puts the box to
  // sleep.
  Step(50);
  EXPECT_FALSE(box->IsAsleep());
  Step(1);
  EXPECT_TRUE(box->IsAsleep());
}

// CapturePrint is handed nothing but the text, so the lines gather in this global, and a test must
// clear it before redirecting the output.
std::vector<std::u16string> g_xPrinted;

void CapturePrint(const char16_t* text) { g_xPrinted.emplace_back(text); }

TEST_F(PhysicsSceneTest, WakeAllObjectsPrintsItsHelp) {
  g_xPrinted.clear();
  Kovan_Console_SetOutputRedirect(CapturePrint);
  bool result = false;
  // With true as the third argument the command prints its help; the test after this one passes
  // false to run it.
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Physics.WakeAllObjects", u"", true, &result));
  Kovan_Console_SetOutputRedirect(nullptr);
  EXPECT_TRUE(result);
  EXPECT_EQ(g_xPrinted, (std::vector<std::u16string>{u"Physics.WakeAllObjects",
                                                     u"    Wakes all existing physics objects."}));
  const Kovan_Console_Command* command = Kovan_Console_FindCommand(u"Physics.WakeAllObjects", false);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->type, Kovan_Console_Command::NoArg);
  EXPECT_EQ(command->scope, 0);
  EXPECT_EQ(command->access, 0);
}

TEST_F(PhysicsSceneTest, WakeAllObjectsWakesOnlyDynamicBodiesAndCharacters) {
  Kovan_Physics_Object* floor = AddFloor();
  Kovan_Physics_Object* kinematic = AddBox(kKovanMotionKinematic, {1.0f, 1.0f, 1.0f}, {5.0f, 0.0f, 0.0f});
  Kovan_Physics_Object* dynamic = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {-5.0f, 0.0f, 0.0f});
  Kovan_Physics_Object* character = AddBox(kKovanMotionCharacter, {1.0f, 1.0f, 1.0f}, {-9.0f, 0.0f, 0.0f});
  for (Kovan_Physics_Object* object : {kinematic, dynamic, character}) {
    object->Sleep();
    // A timer of 3 s is set by hand so that the wake has something to clear; a body woken with its
    // old timer could fall asleep again at once.
    object->GetBody()->m_fSleepTimer = 3.0f;
  }
  bool result = false;
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Physics.WakeAllObjects", u"", false, &result));
  EXPECT_TRUE(result);
  EXPECT_FALSE(dynamic->IsAsleep());
  EXPECT_EQ(dynamic->GetBody()->m_fSleepTimer, 0.0f);
  EXPECT_FALSE(character->IsAsleep());
  EXPECT_TRUE(kinematic->IsAsleep());
  // The floor was never put to sleep here: a static body counts as asleep from the start, and the
  // command leaves it so.
  EXPECT_TRUE(floor->IsAsleep());
}

// A small pile: two boxes on each other and one falling onto them, stepped 1000 times;
// the states of all bodies are hashed bit by bit.
uint64_t RunPileAndHash(PhysicsSceneTest& scene) {
  scene.m_xVolumes.clear();
  uint64_t hash = 1469598103934665603ull;
  // The bits are mixed, not the value, so even 0.0 and -0.0 give different hashes. Multiplying
  // after each xor makes the result depend on the order of the values too.
  const auto mix = [&hash](float value) {
    uint32_t bits;
    static_assert(sizeof(bits) == sizeof(value));
    __builtin_memcpy(&bits, &value, sizeof(bits));
    hash = (hash ^ bits) * 1099511628211ull;
  };
  std::vector<Kovan_Physics_Object*> boxes;
  boxes.push_back(scene.AddFloor());
  boxes.push_back(scene.AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.6f, 0.0f}));
  // This box is shifted sideways against the one below, and the last one also spins, so the
  // contacts are uneven and a change in solving order has a good chance of reaching the hash.
  boxes.push_back(scene.AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.1f, -1.8f, 0.05f}));
  boxes.push_back(scene.AddBox(kKovanMotionDynamic, {0.4f, 0.3f, 0.6f}, {-0.2f, -4.0f, 0.1f}));
  boxes.back()->SetAngularVelocity({0.5f, 1.0f, 0.2f});
  PhysicsSceneTest::Step(1000);
  for (Kovan_Physics_Object* box : boxes) {
    const Kovan_Physics_RigidBody& body = *box->GetBody();
    for (const Kovan_Vector4* v :
         {&body.m_xCentre, &body.m_xPrevCentre, &body.m_xVelocity, &body.m_xAngularVelocity,
          &body.m_axOrientation[0], &body.m_axOrientation[1], &body.m_axOrientation[2]}) {
      mix(v->x);
      mix(v->y);
      mix(v->z);
    }
    mix(static_cast<float>(body.m_uFlags));
  }
  return hash;
}

TEST_F(PhysicsSceneTest, SameSceneSteppedTwiceGivesIdenticalStates) {
  const uint64_t first = RunPileAndHash(*this);
  // Both the world and its objects go before the second pile is built. Anything that outlived the
  // two calls and influenced the solver would show up as a different hash.
  Kovan_Physics_Reset();
  Kovan_Physics_ResetObjects();
  const uint64_t second = RunPileAndHash(*this);
  EXPECT_EQ(first, second);
}

}  // namespace

namespace {

TEST_F(PhysicsSceneTest, SettlingDropsListedContactsWhoseBodiesCameApart) {
  Kovan_Physics_Object* a = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {});
  // The boxes overlap by 0.5 on x: one ends at 1.0, the other begins at 0.5.
  Kovan_Physics_Object* b = AddBox(kKovanMotionDynamic, {1.0f, 1.0f, 1.0f}, {1.5f, 0.0f, 0.0f});
  Kovan_Physics_Contact* contact = Kovan_Physics_Contact_HandlePair(a->GetBody(), b->GetBody(), false);
  ASSERT_NE(contact, nullptr);
  // Apart behind the interface's back: the contact is stale.
  Kovan_Physics_RigidBody& moved = *b->GetBody();
  // The previous centre moves along, so the body does not seem to have travelled there within a
  // step. The world box is derived from the centre and has to be updated by hand after such a
  // write.
  moved.m_xCentre.x = moved.m_xPrevCentre.x = 10.0f;
  moved.UpdateWorldBox(false);
  // Both lists are chains of nodes on the stack, ended by a null link. Settling clears the contact
  // pointer inside the node and gives the contact itself back, so the local pointer must not be
  // followed afterwards.
  Kovan_Physics_BodyNode bodies[2] = {{a->GetBody(), &bodies[1]}, {b->GetBody(), nullptr}};
  Kovan_Physics_ContactNode contacts[1] = {{contact, nullptr}};
  Kovan_Physics_SettleBodies(bodies, contacts);
  EXPECT_EQ(contacts[0].contact, nullptr);
  EXPECT_EQ(Kovan_Physics_GetLiveContactCount(), 0);
  EXPECT_EQ(Kovan_Physics_FirstContact(), nullptr);
}

}  // namespace
