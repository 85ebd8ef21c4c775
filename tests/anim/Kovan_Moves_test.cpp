/*
 * Runs moves through motion controllers and checks which move is current, where the mover ends up
 * and what is sent to other machines. The message tests keep a server and a client controller in
 * one process, joined by a bus that delivers at once, so a send has reached both by the time it
 * returns. The animation tests use a single controller without a bus. Further tests exercise
 * deferred batch updates and the position and orientation blends on their own.
 */
#include "engine/anim/moves/Kovan_MotionController.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/anim/Kovan_MoveTestBus.h"

namespace {

using namespace kovan_move_test;

uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

using Owner = StillOwner<>;

// Stands for the character's controller on one machine. The guid is a player's on both machines,
// but it is the local player's only on the client, so only that controller gets authority.
class Controller : public Kovan_MotionController {
 public:
  Controller(Owner* owner, int32_t machine) : Kovan_MotionController(owner), m_iMachine(machine) {
    m_bAuthority = IsLocalPlayerEntity(kCharacter);
  }
  bool IsPlayerEntity(uint32_t guid) const override { return guid == kCharacter; }
  bool IsLocalPlayerEntity(uint32_t guid) const override { return guid == kCharacter && m_iMachine == kClient; }

 private:
  int32_t m_iMachine;
};

// A move that can refuse interruptions and can send messages from inside its update.
class TestMove : public Kovan_Move {
 public:
  TestMove(Kovan_MotionController* controller, const char* name) : Kovan_Move(controller, Hash(name)) {}
  bool CanBeInterruptedBy(uint32_t) const override { return m_bInterruptible; }
  Kovan_Move* Update(float dt) override {
    // The sends go out while the controller is still inside its own Update, which is the case
    // under test. The list is then emptied so that they go out once, not on each frame.
    for (uint32_t move : m_auSendDuringUpdate) g_pxBus->SendAs(kServer, kKovanMsgStartMove, move, 0);
    m_auSendDuringUpdate.clear();
    Kovan_Move* next = Kovan_Move::Update(dt);
    // The base update still runs, but its answer is dropped while m_bStay is set, which keeps a
    // move without components current.
    return m_bStay ? this : next;
  }
  bool m_bInterruptible = true;
  bool m_bStay = true;
  std::vector<uint32_t> m_auSendDuringUpdate;
};

// One controller per machine, with the same three moves on each. A move is tied to its controller
// through its constructor, and messages then name it by hash. The bus is declared first and so
// destroyed last, after the controllers that send through it.
class Kovan_MoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t machine : {kServer, kClient}) {
      m_apxControllers[machine] = std::make_unique<Controller>(&m_xOwner, machine);
      Controller* controller = m_apxControllers[machine].get();
      for (const char* name : {"Step", "Guard", "Climb"}) m_xMoves[machine][name] = new TestMove(controller, name);
      m_xBus.m_xControllers[machine] = controller;
    }
  }
  TestMove* Move(int32_t machine, const char* name) { return m_xMoves[machine][name]; }
  Controller& On(int32_t machine) { return *m_apxControllers[machine]; }

  Kovan_MoveBus m_xBus;
  Owner m_xOwner;
  std::unique_ptr<Controller> m_apxControllers[2];
  std::map<std::string, TestMove*> m_xMoves[2];
};

TEST_F(Kovan_MoveTest, ALocalStartSendsItsEchoWhichOnlyTheOtherMachinesApply) {
  // A direct call on a controller needs the current machine set first, because the link answers
  // from it who is local and who is the server.
  m_xBus.m_iCurrent = kClient;
  ASSERT_TRUE(On(kClient).StartMove(Move(kClient, "Step"), nullptr));
  const std::vector<const SentMessage*> starts = m_xBus.Sent(kKovanMsgStartMove);
  ASSERT_EQ(starts.size(), 1u);
  const uint32_t hash = Hash("Step");
  EXPECT_EQ(starts[0]->m_auPayload,
            std::vector<uint8_t>({static_cast<uint8_t>(hash), static_cast<uint8_t>(hash >> 8),
                                  static_cast<uint8_t>(hash >> 16), static_cast<uint8_t>(hash >> 24), 1, 0, 0, 0}));
  EXPECT_EQ(On(kClient).GetCurrentMove(), Move(kClient, "Step"));
  EXPECT_EQ(On(kServer).GetCurrentMove(), Move(kServer, "Step"));
  // The same echo arriving again on the client is ignored there.
  m_xBus.SendAs(kClient, kKovanMsgStartMove, Hash("Climb"), kKovanMoveEcho);
  EXPECT_EQ(On(kClient).GetCurrentMove(), Move(kClient, "Step"));
  EXPECT_EQ(On(kServer).GetCurrentMove(), Move(kServer, "Climb"));
}

TEST_F(Kovan_MoveTest, TheForceBitOverridesARefusedInterruption) {
  m_xBus.SendAs(kServer, kKovanMsgStartMove, Hash("Guard"), 0);
  Move(kServer, "Guard")->m_bInterruptible = false;
  m_xBus.SendAs(kServer, kKovanMsgStartMove, Hash("Step"), 0);
  EXPECT_EQ(On(kServer).GetCurrentMove(), Move(kServer, "Guard"));
  m_xBus.SendAs(kServer, kKovanMsgStartMove, Hash("Step"), kKovanMoveForce);
  EXPECT_EQ(On(kServer).GetCurrentMove(), Move(kServer, "Step"));
}

TEST_F(Kovan_MoveTest, OfTwoStartsDuringOneUpdateOnlyTheSecondApplies) {
  m_xBus.SendAs(kServer, kKovanMsgStartMove, Hash("Step"), 0);
  // Both starts arrive during Step's update and are held until it ends. The later request replaces
  // the earlier one and wins even though Step returns itself.
  Move(kServer, "Step")->m_auSendDuringUpdate = {Hash("Guard"), Hash("Climb")};
  m_xBus.m_iCurrent = kServer;
  On(kServer).Update(0.1f);
  EXPECT_EQ(On(kServer).GetCurrentMove(), Move(kServer, "Climb"));
}

TEST_F(Kovan_MoveTest, AStopWhenIdleSendsNoMovesEndedButAStopWithAuthorityDoes) {
  m_xBus.SendAs(kClient, kKovanMsgStopMove, Hash("Step"), 0);
  EXPECT_TRUE(m_xBus.Sent(kKovanMsgMovesEnded).empty());
  m_xBus.m_iCurrent = kClient;
  On(kClient).StartMove(Move(kClient, "Step"), nullptr);
  On(kClient).StartMove(Move(kClient, "Guard"), nullptr);
  ASSERT_TRUE(On(kClient).StopCurrentMove(false, true));
  const std::vector<const SentMessage*> ended = m_xBus.Sent(kKovanMsgMovesEnded);
  ASSERT_EQ(ended.size(), 1u);
  Kovan_MoveMessage first, last;
  // This message carries two hashes, the first and the last move of the run, so Decode serves for
  // the first four bytes and the rest is read by hand.
  ASSERT_TRUE(Kovan_MoveMessage::Decode(ended[0]->m_auPayload.data(), 8, &first));
  EXPECT_EQ(first.m_uMove, Hash("Step"));
  const uint8_t* tail = ended[0]->m_auPayload.data() + 4;
  // The top byte is widened to unsigned before its shift, since as an int a value of 0x80 or more
  // would reach the sign bit.
  EXPECT_EQ(static_cast<uint32_t>(tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<uint32_t>(tail[3]) << 24),
            Hash("Guard"));
  EXPECT_EQ(On(kServer).GetCurrentMove(), Move(kServer, "Guard")) << "a quiet stop sends no 162";
}

TEST_F(Kovan_MoveTest, AStopFromAMachineNotControllingTheOwnerIsIgnored) {
  m_xBus.SendAs(kServer, kKovanMsgStartMove, Hash("Step"), 0);
  // Machine 2 has no controller on the bus but can still send. The link names machine 1 as
  // controlling the character, so the server drops this stop and obeys the next one.
  m_xBus.SendAs(kOtherClient, kKovanMsgStopMove, Hash("Step"), 0);
  EXPECT_EQ(On(kServer).GetCurrentMove(), Move(kServer, "Step"));
  m_xBus.SendAs(kClient, kKovanMsgStopMove, Hash("Step"), 0);
  EXPECT_EQ(On(kServer).GetCurrentMove(), nullptr);
}

TEST_F(Kovan_MoveTest, ShortPayloadsAndUnknownMovesChangeNothing) {
  // Seven bytes is one short of a full payload, so even a known move does not start.
  m_xBus.SendAs(kServer, kKovanMsgStartMove, Hash("Step"), 0, 7);
  EXPECT_EQ(On(kServer).GetCurrentMove(), nullptr);
  On(kServer).HandleMessage({kKovanMsgStartMove, kCharacter, kCharacter, kServer, nullptr, 0});
  EXPECT_EQ(On(kServer).GetCurrentMove(), nullptr);
  uint8_t unknown[kKovanMovePayloadBytes] = {1, 2, 3, 4, 0, 0, 0, 0};
  EXPECT_FALSE(On(kServer).HandleMessage({kKovanMsgStartMove, kCharacter, kCharacter, kServer, unknown, 8}));
  EXPECT_FALSE(On(kServer).HandleMessage({151, kCharacter, kCharacter, kServer, unknown, 8}));
}

TEST_F(Kovan_MoveTest, ATimedPositionBlendMovesTheMoverAtTwoUnitsASecond) {
  Kovan_MovePositionBlend blend;
  // One unit in 0.5 seconds is 2 units a second, or 0.2 for each step of 0.1.
  blend.m_xTarget = {1, 0, 0};
  blend.m_fDuration = 0.5f;
  blend.m_uFlags = kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
  TestMove* move = Move(kServer, "Step");
  move->m_bStay = false;
  move->AttachPositionBlend(&blend);
  m_xBus.m_iCurrent = kServer;
  ASSERT_TRUE(On(kServer).StartMove(move, nullptr));
  std::vector<float> xs;
  for (int frame = 0; frame < 5; ++frame) {
    On(kServer).Update(0.1f);
    xs.push_back(On(kServer).GetPosition().x);
    // The fifth step reaches 0.5 seconds and ends the move, so the velocity is checked on the
    // first four.
    if (frame < 4) {
      EXPECT_NEAR(On(kServer).GetVelocity().x, 2.0f, 1e-4f);
    }
  }
  const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(xs[static_cast<size_t>(i)], expected[i], 1e-5f);
  EXPECT_EQ(On(kServer).GetCurrentMove(), nullptr) << "finished and left";
}

}  // namespace

namespace {

class Kovan_MoveAnimationTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Animation_Template still = Kovan_Test_Motion("Still");
    for (Kovan_Animation_Key& key : still.m_axTracks[2].m_axKeys) key.m_xRotation = Kovan_Test_AxisAngle(0.0005f, {0, 1, 0});
    Kovan_Animation_Template turn = Kovan_Test_Motion("Turn");
    Kovan_Test_LoadRigAnd({std::move(still), std::move(turn)});
  }
};

class LocalController : public Kovan_MotionController {
 public:
  explicit LocalController(Kovan_MoveOwner* owner) : Kovan_MotionController(owner) {}
  bool IsPlayerEntity(uint32_t) const override { return false; }
  bool IsLocalPlayerEntity(uint32_t) const override { return false; }
};

TEST_F(Kovan_MoveAnimationTest, TheTurnAxisSearchFindsTheRootAxisOrNone) {
  Owner owner;
  LocalController controller(&owner);
  Kovan_Move* move = new Kovan_Move(&controller, Hash("Look"));
  Kovan_MoveAnimation still(Hash("Still"), 0, 0x8000, 0);
  // Starts non-zero so that a zero result shows the search wrote it.
  Kovan_Vector3 axis{1, 1, 1};
  move->SetAnimation(&still, &axis);
  EXPECT_EQ(axis.LengthSquared(), 0.0f);
  Kovan_MoveAnimation turn(Hash("Turn"), 0, 0x8000, 0);
  move->SetAnimation(&turn, &axis);
  EXPECT_NEAR(axis.y, 1.0f, 1e-5f);
}

TEST_F(Kovan_MoveAnimationTest, AMoveWithoutHoldLeavesWhenItsComponentsFinishAndHandsOver) {
  Owner owner;
  LocalController controller(&owner);
  Kovan_MovePositionBlend blend;
  blend.m_xTarget = {0, 0, 2};
  blend.m_fDuration = 0.2f;
  blend.m_uFlags = kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
  Kovan_Move* step = new Kovan_Move(&controller, Hash("Step"));
  Kovan_Move* rest = new Kovan_Move(&controller, Hash("Rest"));
  rest->m_uFlags |= kKovanMoveHold;  // stays current once it has nothing left to do
  step->AttachPositionBlend(&blend);
  ASSERT_TRUE(step->AddLinkedMove(Hash("Rest")));
  // A link is refused if it is already there or if no move with that hash is registered, so Rest
  // had to be created first.
  EXPECT_FALSE(step->AddLinkedMove(Hash("Rest")));
  EXPECT_FALSE(step->AddLinkedMove(Hash("Nowhere")));
  ASSERT_TRUE(controller.StartMove(step, nullptr));
  controller.Update(0.1f);
  EXPECT_EQ(controller.GetCurrentMove(), step);
  EXPECT_NEAR(controller.GetPosition().z, 1.0f, 1e-5f);
  // The first step covered half of the 0.2 seconds and so 1 of the 2 units; this one finishes the
  // blend.
  controller.Update(0.1f);
  EXPECT_EQ(controller.GetCurrentMove(), rest) << "finished, then handed over to the linked move";
  controller.Update(0.1f);
  EXPECT_EQ(controller.GetCurrentMove(), rest);
  EXPECT_EQ(step->GetPositionBlend(), nullptr) << "finishing detaches the components";
}

TEST_F(Kovan_MoveAnimationTest, AStuckMoverEndsItsMoveAfterTheTimeout) {
  Owner owner;
  LocalController controller(&owner);
  class Pushing : public Kovan_Move {
   public:
    using Kovan_Move::Kovan_Move;
    bool IsFinished() const override { return false; }
    // The wanted velocity is not zero, so standing still counts as being stuck and not as resting.
    bool ComputeVelocity(float, Kovan_Vector3* velocity) override {
      *velocity = {1, 0, 0};
      return true;
    }
    void UpdateComponents(float dt) override {
      // The base runs first, so that the position it sets is the one put back.
      Kovan_Move::UpdateComponents(dt);
      // A wall: the mover wants to go, but stays where it was.
      GetController()->SetPosition(GetController()->GetPreviousPosition());
    }
  };
  Kovan_Move* push = new Pushing(&controller, Hash("Push"));
  push->m_fStuckTimeout = 0.25f;
  ASSERT_TRUE(controller.StartMove(push, nullptr));
  // Stuck time is 0.1 and then 0.2, both under 0.25; the third step brings it to 0.3 and the
  // controller drops the move.
  controller.Update(0.1f);
  controller.Update(0.1f);
  EXPECT_EQ(controller.GetCurrentMove(), push);
  controller.Update(0.1f);
  EXPECT_EQ(controller.GetCurrentMove(), nullptr);
}

}  // namespace

namespace {

// Notes the owner's guid on each Update call, whether the call only queues the controller or
// really runs it.
class Counting : public LocalController {
 public:
  Counting(Kovan_MoveOwner* owner, std::vector<uint32_t>* order) : LocalController(owner), m_pauOrder(order) {}
  void Update(float dt) override {
    Kovan_MotionController::Update(dt);
    m_pauOrder->push_back(GetOwnerGuid());
  }

 private:
  std::vector<uint32_t>* m_pauOrder;
};

class GuidOwner : public Owner {
 public:
  explicit GuidOwner(uint32_t guid) : m_uGuid(guid) {}
  uint32_t GetGuid() const override { return m_uGuid; }

 private:
  uint32_t m_uGuid;
};

TEST(Kovan_MoveBatch, DeferredUpdatesRunOnceEachInGuidOrderAndDestroyedControllersLeave) {
  std::vector<uint32_t> order;
  GuidOwner a(30), b(10), c(20);
  Counting first(&a, &order), second(&b, &order);
  auto third = std::make_unique<Counting>(&c, &order);
  // The switch is global to the process, so it is turned off again below, or later tests would
  // queue their updates too.
  Kovan_MotionController_SetDeferredUpdates(true);
  for (Kovan_MotionController* controller : {static_cast<Kovan_MotionController*>(&first),
                                             static_cast<Kovan_MotionController*>(&second),
                                             static_cast<Kovan_MotionController*>(third.get())}) {
    controller->Update(0.1f);
    controller->Update(0.1f);
  }
  // Destroying a queued controller takes it out of the queue, so the batch does not touch a dead
  // pointer and 20 is absent from the order.
  third.reset();
  order.clear();  // the queuing calls themselves
  Kovan_MotionController_RunBatchedUpdates(0.1f);
  Kovan_MotionController_SetDeferredUpdates(false);
  EXPECT_EQ(order, std::vector<uint32_t>({10, 30}));
  order.clear();
  Kovan_MotionController_RunBatchedUpdates(0.1f);
  EXPECT_TRUE(order.empty());
}

}  // namespace

namespace {

struct RootedCase {
  const char* m_pcName;
  uint32_t m_uMode;
  Kovan_Vector3 m_xEnd;
  float m_fHalfway;  // the output's x with the root halfway to its end
};

// The target is 4 and the root goes from 0 to 2, so halfway the root is at 1. Mode 1 gives 2 + 1 =
// 3. Mode 2 blends toward 4 - 2 = 2 and gives 1 + 1 = 2. Mode 3 takes half of 4, as half of the
// travel is done, and gives 2. Without travel there is no share to take, so the last row works as
// mode 2: 2 + 1 = 3.
const RootedCase kRootedCases[] = {
    {"AddsTheRootToTheBlend", 1, {2, 0, 0}, 3.0f},
    {"TakesTheRootOffTheTargetSoTheEndLandsOnIt", 2, {2, 0, 0}, 2.0f},
    {"FollowsTheShareOfTheRootTravel", 3, {2, 0, 0}, 2.0f},
    {"WithoutRootTravelBehavesAsMode2", 3, {0, 0, 0}, 3.0f},
};

class MoveRootedBlend : public ::testing::TestWithParam<RootedCase> {};

TEST_P(MoveRootedBlend, PlacesTheMover) {
  const RootedCase& c = GetParam();
  Kovan_MovePositionBlend blend;
  blend.m_xTarget = {4, 0, 0};
  blend.m_fDuration = 1.0f;
  blend.m_uFlags = kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
  blend.SetRootMode(c.m_uMode);
  blend.Begin({0, 0, 0});
  const Kovan_Vector3 halfway = c.m_xEnd * 0.5f;
  // A root that ends where it began is still moved aside halfway, so the last row shows whether
  // the root is added.
  const Kovan_Vector3 now = c.m_xEnd.LengthSquared() > 0.0f ? halfway : Kovan_Vector3{1, 0, 0};
  ASSERT_TRUE(blend.UpdateRooted(0.5f, now, c.m_xEnd, {}, {}));
  EXPECT_NEAR(blend.GetOutput().x, c.m_fHalfway, 1e-5f);
  EXPECT_FALSE(blend.UpdateRooted(0.5f, c.m_xEnd, c.m_xEnd, {}, {}));
  // Mode 1 adds the root to the full target and by the same sum would end at 4 + 2 = 6, so it is
  // left out.
  if (c.m_uMode != 1) {
    EXPECT_NEAR(blend.GetOutput().x, 4.0f, 1e-5f) << "the end lands on the target";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, MoveRootedBlend, ::testing::ValuesIn(kRootedCases),
                         [](const ::testing::TestParamInfo<RootedCase>& info) { return info.param.m_pcName; });

TEST(MoveOrientationBlend, TheLargeTurnGoesTheLongWayAboutItsAxis) {
  Kovan_MoveOrientationBlend blend;
  blend.m_xTarget = Kovan_Test_AxisAngle(3.141f, {0, 1, 0});
  // The target is just under half a turn about +y, so the short way is about +y; the flag and this
  // axis send the blend round the other side.
  blend.m_xLargeTurnAxis = {0, -1, 0};
  blend.m_fDuration = 1.0f;
  blend.m_uFlags = kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap | kKovanOrientationLargeTurn;
  blend.Begin({});
  blend.Update(0.5f);
  Kovan_Test_ExpectSameRotation(blend.GetOutput(), Kovan_Test_AxisAngle(1.5705f, {0, -1, 0}), 1e-4f);
  Kovan_MoveOrientationBlend rooted;
  rooted.m_xTarget = Kovan_Test_AxisAngle(1.0f, {0, 1, 0});
  rooted.m_fDuration = 1.0f;
  rooted.m_uFlags = kKovanBlendEnabled | kKovanBlendTimed | kKovanBlendSnap;
  rooted.SetRootMode(2);
  rooted.Begin({});
  const Kovan_Quaternion end = Kovan_Test_AxisAngle(0.4f, {0, 1, 0});
  // One step of the full duration finishes at once. The root supplies 0.4 of the 1.0 radian, and
  // the result must land on the target, not 0.4 beyond it.
  EXPECT_FALSE(rooted.UpdateRooted(1.0f, end, end));
  Kovan_Test_ExpectSameRotation(rooted.GetOutput(), rooted.m_xTarget, 1e-5f);
}

}  // namespace

namespace {

TEST_F(Kovan_MoveTest, ATableOfLinksIsTakenOnlyByAMoveWithoutLinks) {
  Kovan_Move* step = Move(kServer, "Step");
  step->AddLinkedMovesByHash({Hash("Guard"), Hash("Nowhere"), Hash("Climb")});
  // Step already has links from the first table, so this whole table is ignored; in the first, the
  // unknown hash was just skipped.
  step->AddLinkedMovesByHash({Hash("Step")});
  Move(kServer, "Guard")->m_bStay = true;
  // The hand-over walks the links in hash order; only the known two were taken.
  std::vector<uint32_t> linked;
  for (const char* name : {"Step", "Guard", "Climb"}) {
    // AddLinkedMove returns false for a link that exists, so it serves as a probe. It adds Step as
    // a side effect, which no longer matters here.
    if (!step->AddLinkedMove(Hash(name))) linked.push_back(Hash(name));
  }
  EXPECT_EQ(linked, std::vector<uint32_t>({Hash("Guard"), Hash("Climb")})) << "Step was never linked";
  Kovan_Move* guard = Move(kServer, "Guard");
  guard->AddLinkedMoves({Move(kServer, "Climb"), nullptr});
  EXPECT_FALSE(guard->AddLinkedMove(Hash("Climb")));
  // Without clearing, the next table would be ignored, because Climb is already linked.
  guard->ClearLinkedMoves();
  guard->AddLinkedMoves({Move(kServer, "Step")});
  EXPECT_FALSE(guard->AddLinkedMove(Hash("Step")));
}

// An owner whose model plays the moves' animations.
class RiggedOwner : public Owner {
 public:
  RiggedOwner() : m_xInstance("Rig") {}
  Kovan_Animation_HierarchyInstance* GetInstance() const override { return &m_xInstance; }
  // Mutable because GetInstance is const but hands out a pointer that can be written through.
  mutable Kovan_Animation_HierarchyInstance m_xInstance;
};

TEST_F(Kovan_MoveAnimationTest, AMoveReadsItsAnimationsTimeAndStateFromThePlayer) {
  RiggedOwner owner;
  LocalController controller(&owner);
  Kovan_Move* turn = new Kovan_Move(&controller, Hash("Turning"));
  EXPECT_EQ(turn->GetAnimationTime(), 0.0f);
  EXPECT_FALSE(turn->IsAnimationRunning());
  EXPECT_EQ(turn->GetAnimationEventFlags(), 0u);
  Kovan_MoveAnimation animation(Hash("Turn"), kKovanNodeEnabled, 0x8000, 0);
  animation.m_fFadeIn = 0.0f;
  turn->SetAnimation(&animation, nullptr);
  EXPECT_TRUE(animation.HasTemplate());
  ASSERT_TRUE(controller.StartMove(turn, nullptr));
  for (int frame = 0; frame < 2; ++frame) {
    Kovan_Time_UpdateFrame();
    controller.Update(0.5f);
  }
  EXPECT_TRUE(turn->IsAnimationRunning());
  EXPECT_EQ(animation.GetPlayerNode(), static_cast<Kovan_Animation_Node*>(animation.GetPlayer()));
  EXPECT_GT(turn->GetAnimationTime(), 0.0f);
  EXPECT_EQ(turn->GetAnimationTime(), animation.GetCurrentTime());
}

TEST_F(Kovan_MoveAnimationTest, AnAnimationWithoutAnyTemplateToPlayHasNone) {
  Kovan_MoveAnimation animation(Hash("Turn"), 0, 0x8000, 0);
  EXPECT_TRUE(animation.HasTemplate());
  // HasTemplate follows the new hash at once; this fixture loads only Still and Turn beside the
  // rig.
  animation.SetTemplateHash(Hash("Nothing"));
  EXPECT_FALSE(animation.HasTemplate()) << "no such template and no fallback loaded";
}

}  // namespace
