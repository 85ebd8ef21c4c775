// A soldier ordered onto a sentry gun (0x8046 to his agent): he walks to the standing
// marker of the gun's model, faces along the gun, takes it and mans it until his use of it
// ends, then lets it go; a gun without that marker ends the order at once. Manning it, he
// gets off (0x8047) when his threat stands level with or behind the gun's facing, checked
// first after 4 s and then every 0.5 s, unless the order said to stay.
#include "game/ai/BH_Behaviour_MountSentryGun.h"

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_SentryGun.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_RouteLineTestSupport.h"
#include "tools/characters/Kovan_SentryRecordWriter.h"

namespace {

// Follows a soldier's use of a sentry gun from the order to the release. An order message to his
// agent pushes the mount behaviour, whose updates walk him there, take the gun, man it through a
// child behaviour and let it go. Nothing here simulates movement: the tests place the soldier and
// set the arrival and finished flags themselves. The second fixture seats him at once and times
// the manning behaviour alone. Gun and soldier each record the other, so the tests check both
// sides of the link.
constexpr uint32_t kMountSoldier = 101280;
constexpr uint32_t kMountGun = 101281;
constexpr uint32_t kMountThreat = 101282;
constexpr float kMountTick = 0.1f;

// The gun's client twin with the test model: every marker one unit above the model's place.
class MountGunModel : public BH_ActorClient {
 public:
  MountGunModel() : BH_ActorClient(kBHTypeSentryGun) {}
};

// A human that counts the 0x8047 it is sent.
class LeaveCountingHuman : public BH_TestHuman {
 public:
  // Kovan_ServerEntity is a virtual base, so the most derived class must construct it; the guid is
  // therefore passed here as well as to BH_TestHuman.
  explicit LeaveCountingHuman(uint32_t guid) : Kovan_ServerEntity(guid), BH_TestHuman(guid) {}
  // The message is counted and then passed on, so the human still acts on it and really gets off
  // the gun.
  bool HandleMessage(Kovan_Message* message) override {
    if (message->m_uId == kBHMsgLeaveSentryGun) ++m_iLeaves;
    return BH_TestHuman::HandleMessage(message);
  }
  int32_t m_iLeaves = 0;
};

class MountSentryGunTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    BH_Test_PublishRouteLine(6);
    Load(BH_Test_SoldierLevel(kMountSoldier));
    m_pxSoldier = BH_ServerActor_Find(kMountSoldier);
    ASSERT_NE(m_pxSoldier, nullptr);
    // The agent is the one the loaded soldier already has, so orders go through the same object
    // the actor uses.
    m_pxAgent = dynamic_cast<BH_AIAgent_Human*>(m_pxSoldier->GetAgent());
    ASSERT_NE(m_pxAgent, nullptr);
    Kovan_SentryRecordDesc record;
    record.m_xActor.m_xServer = BH_Test_ServerRecord(6.0f, 100.0f);
    record.m_uGunFlags = kBHSentryFlagOn | kBHSentryFlagTakeable;
    m_pxGun = Make<BH_SentryGun>(kMountGun, Kovan_SentryRecord_Write(record));
    // Post-loading runs once both the soldier and the gun exist.
    Kovan_Entity_PostLoadAll();
  }
  void TearDown() override {
    // The behaviours go first, while the soldier and the gun they refer to still exist; the
    // entities follow, and the route line after them.
    m_pxAgent->DestroyBehaviours();
    Kovan_Entity_DestroyAll();
    BH_Test_RemoveRouteLine();
    BH_HumanTest::TearDown();
  }
  // Kept out of SetUp because one test needs the gun without a model, and so without a standing
  // marker.
  static void GiveGunAModel() {
    Kovan_ModelRender_Install(&kKovanTestModelLink);
    // The pending guid goes to the next entity made, which ties this model to the gun. The test
    // model link has to be installed before that, since the cast below expects an instance of the
    // test type.
    Kovan_Entity_SetPendingGuid(kMountGun);
    auto* model = new MountGunModel();
    model->SetAnimationTimed(0x77, 0, 0, 0.0f, 0.0f);
    dynamic_cast<Kovan_TestModelInstance*>(model->GetModelInstance())->m_xPosition = {5.0f, 0.0f, 0.0f};
  }
  // The order as the level's logic sends it to the soldier's agent.
  bool Order(uint32_t length, int32_t machine, uint32_t leaveWhenEmpty = 1) {
    // The payload is two little-endian words, the gun's guid and then the leave flag. Both are
    // written every time; a test shortens the order by the announced length alone, so 4 leaves the
    // flag out.
    uint8_t payload[8];
    Kovan_StoreLittleEndian32(kMountGun, payload);
    Kovan_StoreLittleEndian32(leaveWhenEmpty, payload + 4);
    Kovan_Message message{};
    message.m_uId = kBHMsgUseSentryGun;
    message.m_uDestination = kMountSoldier;
    message.m_pPayload = payload;
    message.m_uLength = length;
    message.m_iSenderMachine = machine;
    m_pxAgent->HandleMessage(&message);
    // Success is judged by the mount being on top of the agent's behaviours, not by what
    // HandleMessage returns.
    return Mount() != nullptr;
  }
  BH_Behaviour_MountSentryGun* Mount() const {
    // The type is compared before the static_cast, so an empty agent or another behaviour on top
    // gives null instead of a wrongly typed pointer.
    Zell_Behaviour* top = m_pxAgent->GetTopBehaviour();
    return top != nullptr && top->GetType() == kBHBehaviourMountSentryGun ? static_cast<BH_Behaviour_MountSentryGun*>(top)
                                                                           : nullptr;
  }

  BH_Actor* m_pxSoldier = nullptr;
  BH_AIAgent_Human* m_pxAgent = nullptr;
  BH_SentryGun* m_pxGun = nullptr;
};

TEST_F(MountSentryGunTest, OnlyAWholeOrderOfThisMachinePushesTheMount) {
  // The counter is static and keeps its value between tests, so it is compared with where it
  // stood. Of the two refused orders only the one from another machine adds to it; the short one
  // does not.
  const uint32_t refused = BH_AIAgent::GetRefusedRemoteChanges();
  EXPECT_FALSE(Order(4, 0)) << "the flag missing";
  EXPECT_FALSE(Order(8, 3)) << "another machine";
  EXPECT_EQ(BH_AIAgent::GetRefusedRemoteChanges(), refused + 1);
  // A leave flag of 0 differs from the helper's default of 1, which shows that the mount takes the
  // flag from the message.
  ASSERT_TRUE(Order(8, 0, 0));
  EXPECT_EQ(Mount()->GetGun(), kMountGun);
  EXPECT_FALSE(Mount()->GetLeaveWhenEmpty());
}

TEST_F(MountSentryGunTest, AGunWithoutItsStandingMarkerEndsTheMountAtItsFirstUpdate) {
  // No model was given to the gun, so the order is accepted but the first update has no marker to
  // walk to and ends the mount before the gun is taken.
  ASSERT_TRUE(Order(8, 0));
  Mount()->PerFrameUpdate(kMountTick);
  EXPECT_TRUE(Mount()->HasFlags(kZellBehaviourFinished));
  EXPECT_EQ(m_pxGun->GetUser(), kBHSentryNoUser);
}

// Walk, take, man, leave: each state as the gun and the soldier see it.
TEST_F(MountSentryGunTest, TheSoldierWalksToTheMarkerTakesTheGunMansItAndLetsItGo) {
  GiveGunAModel();
  ASSERT_TRUE(Order(8, 0));
  BH_Behaviour_MountSentryGun* mount = Mount();
  mount->PerFrameUpdate(kMountTick);
  ASSERT_EQ(mount->GetState(), BH_MountState::kWalk);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // The model stands at x = 5 and its markers one unit above it, which makes the move target (5,
  // 1, 0).
  EXPECT_EQ(controller.m_xMoveTarget.x, 5.0f);
  EXPECT_EQ(controller.m_xMoveTarget.y, 1.0f) << "the marker above the model";
  EXPECT_EQ(controller.m_fArrivalRadius, kBHMountArrivalRadius);
  EXPECT_NE(mount->FindChildByType(kBHBehaviourNavigate, false), nullptr);
  EXPECT_GT(m_pxAgent->GetChannels().Aim().m_xDesired.x, 0.0f) << "looking at the gun";

  // He is put half a metre from the marker along x and arrival is set by hand, since the
  // navigation child is not updated here to bring him there.
  m_pxSoldier->SetPosition({5.5f, 0.0f, 0.0f});
  controller.m_bArrived = true;
  // This one update drops the navigation child, asks for a stop, turns him along the gun and moves
  // to the next state. The gun itself is not taken until the update after it.
  mount->PerFrameUpdate(kMountTick);
  EXPECT_NE(m_pxGun->GetPhysicsFlags() & kKovanPhysNoCollisions, 0u) << "within 1 m";
  EXPECT_EQ(mount->FindChildByType(kBHBehaviourNavigate, false), nullptr);
  EXPECT_TRUE(controller.m_bStopRequest);
  EXPECT_EQ(controller.m_axFacePoints[0].z, 1.0f) << "ahead along the gun";
  ASSERT_EQ(mount->GetState(), BH_MountState::kTakeGun);

  mount->PerFrameUpdate(kMountTick);
  EXPECT_EQ(m_pxGun->GetUser(), kMountSoldier);
  EXPECT_EQ(m_pxSoldier->GetLinkedActor(), kMountGun);
  // Taking the gun and starting to man it are separate updates: the link is made in the one
  // before, the child appears in this one.
  mount->PerFrameUpdate(kMountTick);
  auto* use = static_cast<BH_Behaviour_UseSentryGun*>(mount->FindChildByType(kBHBehaviourUseSentryGun, false));
  ASSERT_NE(use, nullptr);
  EXPECT_TRUE(use->IsWatching());

  // The child is ended by hand so that the test need not wait for a threat. The flag is added to
  // those already set, leaving the others as they are.
  use->SetFlags(use->GetFlags() | kZellBehaviourFinished);
  // The mount notices the finished child in this update and only changes state; the next one
  // clears both sides of the link and finishes.
  mount->PerFrameUpdate(kMountTick);
  EXPECT_EQ(mount->GetState(), BH_MountState::kLeave);
  mount->PerFrameUpdate(kMountTick);
  EXPECT_TRUE(mount->HasFlags(kZellBehaviourFinished));
  EXPECT_EQ(m_pxGun->GetUser(), kBHSentryNoUser);
  EXPECT_EQ(m_pxSoldier->GetLinkedActor(), kBHSentryNoUser);
}

TEST_F(MountSentryGunTest, StopLeavesTheMountInactiveWithoutChildren) {
  GiveGunAModel();
  ASSERT_TRUE(Order(8, 0));
  BH_Behaviour_MountSentryGun* mount = Mount();
  mount->PerFrameUpdate(kMountTick);
  mount->Stop();
  EXPECT_FALSE(mount->IsRunning());
  EXPECT_EQ(mount->GetChildCount(), 0);
  // The state stays at the walk it had reached, so a stopped mount keeps its state but no longer
  // acts on it.
  mount->PerFrameUpdate(kMountTick);
  EXPECT_EQ(mount->GetState(), BH_MountState::kWalk) << "a stopped mount does nothing";
}

// The record keeps the order; one of version 0 ends after the state.
TEST_F(MountSentryGunTest, TheRecordKeepsTheOrderAndAnOlderOneReadsWithoutTheFlag) {
  BH_Behaviour_MountSentryGun saved(m_pxAgent);
  saved.SetOrder(kMountGun, true);
  Kovan_BufferStream out(64);
  saved.Save(out);
  const uint8_t* data = static_cast<const uint8_t*>(out.GetData());
  // The bytes are copied out so that the older record below can be cut and patched without
  // touching the stream.
  const std::vector<uint8_t> record(data, data + out.Tell());
  BH_Behaviour_MountSentryGun loaded(m_pxAgent);
  Kovan_BufferStream in(static_cast<const void*>(record.data()), record.size());
  loaded.Load(in);
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(loaded.GetGun(), kMountGun);
  EXPECT_TRUE(loaded.GetLeaveWhenEmpty());

  // The version is the first word and the leave flag the last. Cutting off the last word and
  // writing 0 as the version makes a record of the older form, which loads without failing and
  // leaves the flag false, although the saved behaviour had it true.
  std::vector<uint8_t> older(record.begin(), record.end() - 4);
  Kovan_StoreLittleEndian32(0, older.data());
  BH_Behaviour_MountSentryGun old(m_pxAgent);
  Kovan_BufferStream oldIn(static_cast<const void*>(older.data()), older.size());
  old.Load(oldIn);
  EXPECT_EQ(old.GetGun(), kMountGun);
  EXPECT_FALSE(old.GetLeaveWhenEmpty());
  EXPECT_FALSE(old.HasFlags(kZellBehaviourFailed));
}

class UseSentryGunTest : public MountSentryGunTest {
 protected:
  void SetUp() override {
    MountSentryGunTest::SetUp();
    m_pxThreat = new LeaveCountingHuman(kMountThreat);
    m_pxThreat->SetPosition({6.0f, 0.0f, 10.0f});
    // He is put on the gun directly, without an order or a walk, so these tests depend on the
    // manning behaviour alone.
    ASSERT_TRUE(m_pxSoldier->UseSentryGun(kMountGun));
    m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId = kMountThreat;
  }
  // The time the soldier got off within `seconds` (moving the threat to `after` at
  // `moveAt`), or -1.
  float LeftAt(BH_Behaviour_UseSentryGun& use, float seconds, float moveAt = 1e9f,
               const Kovan_Vector3& after = {}) {
    float clock = 0.0f;
    for (int32_t tick = 1; clock < seconds; ++tick) {
      // The move comes before the update, so the threat already stands in its new place in the
      // first tick that begins at or after moveAt. The default of 1e9 is never reached.
      if (clock >= moveAt) m_pxThreat->SetPosition(after);
      use.PerFrameUpdate(kMountTick);
      // The clock is computed from the tick count instead of adding 0.1 each time, so rounding
      // errors do not pile up against the narrow limits of the cases.
      clock = static_cast<float>(tick) * kMountTick;
      if (use.HasFlags(kZellBehaviourFinished)) return clock;
    }
    return -1.0f;
  }
  LeaveCountingHuman* m_pxThreat = nullptr;
};

TEST_F(UseSentryGunTest, AThreatLevelWithOrBehindTheGunSendsHimOffFirstAfterFourSeconds) {
  struct Case {
    const char* name;
    Kovan_Vector3 threat;
    bool watching;
    float moveAt;
    Kovan_Vector3 after;
    float leftFrom;
    float leftBy;
  };
  const Kovan_Vector3 ahead{6.0f, 0.0f, 10.0f};
  // The gun faces +z, so the threat's z decides: 10 keeps him on, while 0 and -10 send him off.
  // The upper limits leave room for the ticks. A threat behind from the start is caught just after
  // 4 s, by 4.25; one that moves at 6 s waits up to 0.5 s for the next check, which gives 6.65.
  const Case cases[] = {
      {"behind from the start", {6.0f, 0.0f, -10.0f}, true, 1e9f, {}, 4.0f, 4.25f},
      {"level with the facing", {16.0f, 0.0f, 0.0f}, true, 1e9f, {}, 4.0f, 4.25f},
      {"ahead, then behind at 6 s", ahead, true, 6.0f, {6.0f, 0.0f, -10.0f}, 6.0f, 6.65f},
      {"ahead all along", ahead, true, 1e9f, {}, -1.0f, -1.0f},
      {"behind, told to stay", {6.0f, 0.0f, -10.0f}, false, 1e9f, {}, -1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have sent him off, so he takes the gun again. After a case in which he
    // stayed, asking for the gun he already has must succeed too.
    ASSERT_TRUE(m_pxSoldier->UseSentryGun(kMountGun));
    m_pxThreat->SetPosition(c.threat);
    m_pxThreat->m_iLeaves = 0;
    BH_Behaviour_UseSentryGun use(m_pxAgent);
    use.SetGun(kMountGun);
    use.SetWatching(c.watching);
    const float left = LeftAt(use, 10.0f, c.moveAt, c.after);
    // A negative leftFrom marks the cases in which he must still be on the gun after the full 10
    // s.
    if (c.leftFrom < 0.0f) {
      EXPECT_EQ(left, -1.0f);
      EXPECT_EQ(m_pxGun->GetUser(), kMountSoldier);
      continue;
    }
    EXPECT_GT(left, c.leftFrom);
    EXPECT_LE(left, c.leftBy);
    EXPECT_EQ(m_pxGun->GetUser(), kBHSentryNoUser);
    EXPECT_EQ(m_pxSoldier->GetLinkedActor(), kBHSentryNoUser);
  }
}

// The focus counts as a threat when there is no target; the 0x8047 goes to the gunner.
TEST_F(UseSentryGunTest, GettingOffTellsTheGunnersOwnEntity) {
  // The roles are swapped: the counting human mans the gun and the soldier is the threat, because
  // only this human counts the messages it is sent.
  LeaveCountingHuman* gunner = m_pxThreat;
  BH_AIAgent_Human agent(kMountThreat);
  // Only the focus is set and the current target is left alone, so the threat has to be found
  // through the focus.
  agent.GetPerception().m_xFocus.m_uSourceId = kMountSoldier;
  ASSERT_TRUE(gunner->UseSentryGun(kMountGun));
  m_pxSoldier->SetPosition({6.0f, 0.0f, -10.0f});
  // SetWatching is not called, so his getting off also shows that a new behaviour watches by
  // default.
  BH_Behaviour_UseSentryGun use(&agent);
  use.SetGun(kMountGun);
  EXPECT_GT(LeftAt(use, 10.0f), 4.0f);
  // Exactly one message: getting off is not repeated, and the gunner gets it himself.
  EXPECT_EQ(gunner->m_iLeaves, 1);
  EXPECT_EQ(gunner->GetLinkedActor(), kBHSentryNoUser);
}

}  // namespace
