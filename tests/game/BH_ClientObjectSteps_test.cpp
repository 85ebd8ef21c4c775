// What a client object does each drawn frame and on the way out: its model's pose is
// stepped at random intervals of half a period to a period (drawn from the global
// generator), a joined machine gives the object a body of its own that moves with its place, the linked set of its kind
// answers for it, and a local player's character killed in single player leaves its
// fall in the player's record.
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/characters/BH_ActorClient.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_PlayerRecordMap.h"
#include "game/flow/BH_Seams.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_Pickup.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/game/BH_WireTestSupport.h"

namespace {

constexpr uint32_t kGuid = 104450;
const Kovan_Net_MessageHandler kAccept = [](Kovan_Message*) { return true; };
constexpr double kFrame = 0.02;

class Client : public BH_ClientObject {
 public:
  explicit Client(uint32_t guid) : Kovan_Entity(guid) {}
};

class ClientObjectStepsTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_ModelRender_Install(&kKovanTestModelLink);
    m_pxClient = new Client(kGuid);
  }
  // The client's model, playing `animation` (0: none).
  Kovan_TestModelInstance* GiveModel(uint32_t animation) {
    m_pxClient->SetAnimationTimed(0x77, animation, 0, 0.0f, 0.0f);
    auto* model = dynamic_cast<Kovan_TestModelInstance*>(m_pxClient->GetModelInstance());
    if (model != nullptr && animation != 0) model->Play(animation, 0, 0.0f);
    return model;
  }
  // The frames (from 0) at which the model stepped, over `frames` drawn frames.
  std::vector<int> DrawnSteps(Kovan_TestModelInstance* model, int frames) {
    std::vector<int> steps;
    for (int frame = 0; frame < frames; ++frame) {
      StepClock(kFrame);
      const int before = model->m_iSteps;
      m_pxClient->Render();
      if (model->m_iSteps != before) steps.push_back(frame);
    }
    return steps;
  }
  Client* m_pxClient = nullptr;
};

// The steps the same generator gives: the first on the first frame (the timer starts at
// 0), then each after 0.33 + r x 0.33 seconds of frames.
std::vector<int> ExpectedSteps(Kovan_Random generator, int frames) {
  std::vector<int> steps;
  float timer = 0.0f;
  for (int frame = 0; frame < frames; ++frame) {
    timer -= static_cast<float>(kFrame);
    if (timer >= 0.0f) continue;
    timer = 0.33f + generator.NextUnit() * 0.33f;
    steps.push_back(frame);
  }
  return steps;
}

TEST_F(ClientObjectStepsTest, TheModelStepsHalfAPeriodToAPeriodApartAndEachStepEvaluatesThePose) {
  Kovan_TestModelInstance* model = GiveModel(5);
  ASSERT_NE(model, nullptr);
  m_pxClient->SetTransform({1, 2, 3}, Kovan_Matrix33::Identity());
  Kovan_Random_Global().Seed(2718);
  const Kovan_Random seeded = Kovan_Random_Global();
  const std::vector<int> steps = DrawnSteps(model, 300);
  EXPECT_EQ(steps, ExpectedSteps(seeded, 300));
  ASSERT_GE(steps.size(), 9u) << "six seconds of frames";
  for (size_t i = 1; i < steps.size(); ++i) {
    const double gap = (steps[i] - steps[i - 1]) * kFrame;
    EXPECT_GE(gap, 0.33 - 1e-6);
    EXPECT_LE(gap, 0.66 + kFrame) << "the frame that crosses the timer steps";
  }
  EXPECT_EQ(model->m_iEvaluations, model->m_iSteps) << "every step evaluates the pose over all bones";
  EXPECT_TRUE(model->m_bPoseEvaluated);
  EXPECT_FLOAT_EQ(model->m_xSteppedAt.y, 2.0f) << "posed where the object stands";
  EXPECT_FLOAT_EQ(model->m_xSteppedAt.z, 3.0f);
}

// The timer runs on without an animation (one draw each time it runs out); while the game
// clock is paused it stands.
TEST_F(ClientObjectStepsTest, WithoutAPlayingAnimationOrWhilePausedNothingSteps) {
  struct Case {
    const char* what;
    uint32_t animation;
    bool paused;
  };
  for (const Case& c : {Case{"no animation plays", 0, false}, Case{"the game clock is paused", 5, true}}) {
    SCOPED_TRACE(c.what);
    Kovan_TestModelInstance* model = GiveModel(c.animation);
    ASSERT_NE(model, nullptr);
    Kovan_Time_SetPaused(c.paused);
    Kovan_Random_Global().Seed(7);
    Kovan_Random expected = Kovan_Random_Global();
    const size_t runOuts = c.paused ? 0 : ExpectedSteps(expected, 40).size();
    EXPECT_TRUE(DrawnSteps(model, 40).empty());
    Kovan_Time_SetPaused(false);
    EXPECT_EQ(model->m_iEvaluations, 0);
    for (size_t i = 0; i < runOuts; ++i) expected.NextUnit();
    EXPECT_EQ(Kovan_Random_Global().GetS0(), expected.GetS0());
    m_pxClient->Delete();
    Kovan_Entity_DeleteSweep();
    m_pxClient = new Client(kGuid);
  }
}

// On a machine of a networked game that does not run the server side, the object gets a
// body of its own (static or kinematic by its record's flags, none where they ask for none,
// none in single player or on the host), kept once made; the place given moves it and the
// transform history answers the queries, so a body that physics moves on does not move the
// object.
TEST_F(ClientObjectStepsTest, AJoinedMachineGivesTheObjectABodyOfItsOwnThatFollowsItsPlace) {
  struct Case {
    const char* m_pszName;
    bool m_bNetworked;
    bool m_bHost;
    uint32_t m_uFlags;
    int32_t m_iMotion;  // -1: no body
  };
  const Case kCases[] = {{"kinematic", true, false, 0x0, kKovanMotionKinematic},
                         {"static", true, false, 0x2, kKovanMotionStatic},
                         {"flag 4 asks for none", true, false, 0x4, -1},
                         {"flag 0x10 asks for none", true, false, 0x10, -1},
                         {"single player", false, false, 0x0, -1},
                         {"the host", true, true, 0x0, -1}};
  const Kovan_Matrix33 turn = Kovan_TestModelInstance::QuarterTurnY();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.m_pszName);
    BH_Game_GetSetup().m_bNetworked = c.m_bNetworked;
    Kovan_Net_SessionEnd();
    ASSERT_TRUE(Kovan_Net_SessionStart(bh_wire::Settings(c.m_bHost, kAccept, kAccept, 2)));
    auto* client = new Client(kGuid + 1);
    client->SetTransform({4, 5, 6}, Kovan_Matrix33::Identity());
    client->CreateClientBody(c.m_uFlags);
    Kovan_Physics_Object* body = client->GetClientBody();
    if (c.m_iMotion < 0) {
      EXPECT_EQ(body, nullptr);
    } else {
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->GetMotionType(), c.m_iMotion);
      EXPECT_EQ(body->GetOwnerEntity(), kGuid + 1);
      EXPECT_FLOAT_EQ(body->GetPosition()->y, 5.0f) << "made where the object is";
      client->CreateClientBody(c.m_uFlags);
      EXPECT_EQ(client->GetClientBody(), body) << "kept";
      client->SetTransform({1, 2, 3}, turn);
      EXPECT_FLOAT_EQ(body->GetPosition()->x, 1.0f);
      EXPECT_FLOAT_EQ(body->GetPosition()->z, 3.0f);
      EXPECT_NEAR(body->GetOrientation()->m[0][2], 1.0f, 1e-6f);
      body->Teleport({9, 9, 9});
      StepClock(kFrame);
      EXPECT_FLOAT_EQ(client->GetPositionRef().x, 1.0f);
      EXPECT_NEAR(client->GetOrientationRef().m[0][2], 1.0f, 1e-6f);
    }
    // The body goes with the object (the leak check would tell otherwise).
    client->Delete();
    Frames(1);
  }
  BH_Game_SetSinglePlayer();
}

// A carried object is shown where its server object is on the machine that runs both,
// turned as itself, and its history starts again there; it has its own place otherwise.
TEST_F(ClientObjectStepsTest, ACarriedObjectTakesItsServerObjectsPlaceAndKeepsItsOwnTurn) {
  constexpr uint32_t kCarrier = kGuid + 1;
  ASSERT_NE(GiveModel(0), nullptr);
  auto* carrier = new Client(kCarrier);
  carrier->SetAnimationTimed(0x77, 0, 0, 0.0f, 0.0f);
  const Kovan_Matrix33 turn = Kovan_TestModelInstance::QuarterTurnY();
  m_pxClient->SetTransform({1, 2, 3}, turn);
  ASSERT_TRUE(m_pxClient->AttachToCarrier(kCarrier, 0, 0.0f, 0));
  EXPECT_FLOAT_EQ(m_pxClient->GetPositionRef().x, 1.0f) << "no server object on this machine";
  BH_Pickup* server = BH_SpawnPickup(kGuid, {7.0f, 1.4f, 9.0f}, Kovan_Matrix33::Identity(), {}, 0x5A0E0021, -1.0f);
  ASSERT_NE(server, nullptr);
  const Kovan_Vector3 shown = m_pxClient->GetPositionRef();
  EXPECT_FLOAT_EQ(shown.x, 7.0f);
  EXPECT_FLOAT_EQ(shown.y, 0.0f);
  EXPECT_FLOAT_EQ(shown.z, 9.0f);
  EXPECT_NEAR(m_pxClient->GetOrientationRef().m[0][2], 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(m_pxClient->GetLatestPosition().x, 7.0f);
  ASSERT_TRUE(m_pxClient->DetachFromCarrier(1.0f));
  m_pxClient->SetTransform({1, 2, 3}, turn);
  EXPECT_FLOAT_EQ(m_pxClient->GetPositionRef().x, 1.0f) << "let go, the object has its own place again";
}

// A carrier that moves along z at 4.
class MovingCarrier : public Client {
 public:
  explicit MovingCarrier(uint32_t guid) : Kovan_Entity(guid), Client(guid) {}
  void GetVelocity(Kovan_Vector3* velocity) override { *velocity = {0.0f, 0.0f, 4.0f}; }
};

// The carry's flag word hands the place and velocity to the carrier's hold when bits
// 13-16 hold 2, the turn when bits 9-12 hold 1; any other field leaves the object's own,
// and bits outside the two fields change nothing.
// The object stands at (1, 2, 3) unturned and still; the carrier's model holds its model
// at (5, 6, 7), turned a quarter about y.
TEST_F(ClientObjectStepsTest, TheCarrysFlagWordChoosesWhatTheCarriersHoldDrives) {
  constexpr uint32_t kCarrier = kGuid + 1;
  struct Row {
    uint32_t m_uFlags;
    bool m_bPlaceHeld;
    bool m_bTurnHeld;
  };
  const Row rows[] = {
      {0x0000, false, false}, {0x4000, true, false}, {0x0200, false, true},  {0x4200, true, true},
      {0x2000, false, false}, {0x6000, false, false}, {0x0400, false, false}, {0x24300, true, true},
  };
  ASSERT_NE(GiveModel(0), nullptr);
  auto* carrier = new MovingCarrier(kCarrier);
  carrier->SetAnimationTimed(0x77, 0, 0, 0.0f, 0.0f);
  auto* held = static_cast<Kovan_TestModelInstance*>(m_pxClient->GetModelInstance());
  held->m_xPosition = {5.0f, 6.0f, 7.0f};
  held->m_xRotation = Kovan_Quaternion::FromMatrix33(Kovan_TestModelInstance::QuarterTurnY());
  float time = 1.0f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m_uFlags);
    m_pxClient->SetTransform({1, 2, 3}, Kovan_Matrix33::Identity());
    ASSERT_TRUE(m_pxClient->AttachAtPoint(kCarrier, 1, row.m_uFlags, {}, time));
    Kovan_Vector3 velocity;
    m_pxClient->GetVelocity(&velocity);
    EXPECT_FLOAT_EQ(m_pxClient->GetPositionRef().x, row.m_bPlaceHeld ? 5.0f : 1.0f);
    EXPECT_FLOAT_EQ(velocity.z, row.m_bPlaceHeld ? 4.0f : 0.0f);
    EXPECT_NEAR(m_pxClient->GetOrientationRef().m[0][2], row.m_bTurnHeld ? 1.0f : 0.0f, 1e-6f);
    ASSERT_TRUE(m_pxClient->DetachFromCarrier(time + 0.5f));
    time += 1.0f;
  }
}

// A carrier that drives the place comes before the server object's place.
TEST_F(ClientObjectStepsTest, ACarrierThatDrivesThePlaceOutranksTheServerObject) {
  constexpr uint32_t kCarrier = kGuid + 1;
  ASSERT_NE(GiveModel(0), nullptr);
  auto* carrier = new Client(kCarrier);
  carrier->SetAnimationTimed(0x77, 0, 0, 0.0f, 0.0f);
  static_cast<Kovan_TestModelInstance*>(m_pxClient->GetModelInstance())->m_xPosition = {5.0f, 6.0f, 7.0f};
  ASSERT_NE(BH_SpawnPickup(kGuid, {7.0f, 1.4f, 9.0f}, Kovan_Matrix33::Identity(), {}, 0x5A0E0021, -1.0f), nullptr);
  ASSERT_TRUE(m_pxClient->AttachAtPoint(kCarrier, 1, 0x4000, {}, 1.0f));
  EXPECT_FLOAT_EQ(m_pxClient->GetPositionRef().x, 5.0f);
  ASSERT_TRUE(m_pxClient->DetachFromCarrier(2.0f));
  ASSERT_TRUE(m_pxClient->AttachAtPoint(kCarrier, 1, 0x2000, {}, 3.0f));
  EXPECT_FLOAT_EQ(m_pxClient->GetPositionRef().x, 7.0f) << "a carrier that does not drive it: the server's place";
}

// Own set -> link key 0x41BAA264 -> set of category 0x2351E9CF -> the key's hash.
TEST_F(ClientObjectStepsTest, TheLinkedSetAnswersOnlyWhenEveryStepIsThere) {
  constexpr uint32_t kOwnSet = 0x104450, kUnlinkedSet = 0x104451, kDanglingSet = 0x104452, kKindSet = 0x104453;
  constexpr uint32_t kLinkKey = 0x41BAA264, kSwapSound = 0x7EE6BD49, kOtherKey = 0x12345678;
  auto hashSet = [](uint32_t setHash, std::vector<std::pair<uint32_t, uint32_t>> keys) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = setHash;
    for (const auto& [key, value] : keys)
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value)));
    return set;
  };
  Kovan_PropertyCategoryDesc objects;
  objects.m_uHash = kBHObjectCategory;
  objects.m_axSets = {hashSet(kOwnSet, {{kLinkKey, kKindSet}}), hashSet(kUnlinkedSet, {{kSwapSound, 5}}),
                      hashSet(kDanglingSet, {{kLinkKey, 0xBAD}})};
  Kovan_PropertyCategoryDesc kinds;
  kinds.m_uHash = 0x2351E9CF;
  kinds.m_axSets = {hashSet(kKindSet, {{kSwapSound, 0xC0FFEE}})};
  BH_Test_LoadProperties({objects, kinds});
  struct Case {
    const char* what;
    uint32_t set;
    uint32_t key;
    uint32_t expected;
  };
  for (const Case& c : {Case{"no set of its own", 0, kSwapSound, 0}, Case{"its set links nowhere", kUnlinkedSet, kSwapSound, 0},
                        Case{"the linked set is absent", kDanglingSet, kSwapSound, 0},
                        Case{"the linked set lacks the key", kOwnSet, kOtherKey, 0},
                        Case{"every step found", kOwnSet, kSwapSound, 0xC0FFEE}}) {
    SCOPED_TRACE(c.what);
    m_pxClient->SetPropertyHashes(c.set, kBHObjectCategory);
    EXPECT_EQ(m_pxClient->FindLinkedProperty(c.key), c.expected);
  }
  Kovan_PropertyDatabase_Clear();
}

// The local player's session: a player 1000 controlling character kCharacter.
class LocalPlayer : public BH_LocalPlayerSeam {
 public:
  static constexpr uint32_t kCharacter = 104460;
  bool Create() override { return true; }
  void Destroy() override {}
  uint32_t GetId() override { return 1000; }
  uint32_t GetCharacterId() override { return kCharacter; }
};

class Actor : public BH_ActorClient {
 public:
  explicit Actor(uint32_t guid) : Kovan_Entity(guid), BH_ActorClient(0x8032) {}
};

class ClientObjectFallTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_PlayerRecordMap_Clear();
    BH_Seams seams{};
    seams.m_pxLocalPlayer = &m_xPlayer;
    BH_Seams_Install(seams);
  }
  void TearDown() override {
    BH_Game_CloseSession(false);
    BH_Game_ResetSetup();
    BH_Seams_Reset();
    BH_PlayerRecordMap_Clear();
    BH_ObjectsTest::TearDown();
  }
  LocalPlayer m_xPlayer;
};

TEST_F(ClientObjectFallTest, TheLocalPlayersCharacterKilledInSinglePlayerLeavesItsFallInItsRecord) {
  struct Case {
    const char* what;
    uint32_t victim;
    bool networked;
    bool recorded;
  };
  for (const Case& c : {Case{"the local player's character", LocalPlayer::kCharacter, false, true},
                        Case{"in a networked game", LocalPlayer::kCharacter, true, false},
                        Case{"another character", LocalPlayer::kCharacter + 1, false, false}}) {
    SCOPED_TRACE(c.what);
    BH_PlayerRecordMap_Clear();
    BH_Game_GetSetup().m_bNetworked = c.networked;
    BH_Game_StartSession(false);
    auto* actor = new Actor(c.victim);
    actor->SetTransform({2, 3, 4}, Kovan_Matrix33::Identity());
    actor->Kill();
    const BH_PlayerRecord* record = BH_PlayerRecordMap_Find(c.victim);
    ASSERT_EQ(record != nullptr, c.recorded);
    if (record != nullptr) {
      EXPECT_FLOAT_EQ(record->m_xPosition.x, 2.0f);
      EXPECT_FLOAT_EQ(record->m_xPosition.y, 1.5f) << "1.5 below the actor";
      EXPECT_FLOAT_EQ(record->m_xPosition.z, 4.0f);
    }
    actor->Delete();
    Kovan_Entity_DeleteSweep();
    BH_Game_CloseSession(false);
  }
}

}  // namespace
