// The sentry gun's own agent on a fake clock of 0.1 s ticks: its gun behaviour sweeps,
// engages, fires at most 5 s, pauses 0.25 s and fires again only while its muzzle points
// within 5 degrees of where it looks, turns to no target behind it, searches and sweeps
// again, telling its client each change; its control takes the mode messages from this
// machine alone, and its record restores the mode.
#include "game/ai/BH_Behaviour_SentryGun.h"

#include <cmath>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_Behaviour_SentryControl.h"
#include "game/characters/BH_SentryGun.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/characters/Kovan_SentryRecordWriter.h"

namespace {

constexpr uint32_t kAgentGun = 101260;
constexpr uint32_t kAgentTarget = 101261;
constexpr float kAgentTick = 0.1f;

class SentryAgentTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize()));
    m_pxTarget = Place(kAgentTarget, Record());
    m_pxTarget->SetPosition({0.0f, 0.0f, 10.0f});
    Kovan_SentryRecordDesc record;
    record.m_xActor.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
    record.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uCategoryHash = kBHActorCategory;
    m_pxGun = Make<BH_SentryGun>(kAgentGun, Kovan_SentryRecord_Write(record));
    m_pxTwin = new Kovan_RecordingClient(kAgentGun);
    Kovan_Entity_PostLoadAll();
    // The gun looks straight ahead (its forward axis, +z).
    m_xAgent.GetChannels().SetAim({0.0f, 0.0f, 1.0f});
  }
  void TearDown() override {
    m_xAgent.DestroyBehaviours();
    Kovan_Entity_DestroyAll();
    BH_AIBehaviourPool_Destroy();
    BH_HumanTest::TearDown();
  }
  void See(bool seen) { m_xAgent.GetPerception().m_xCurrentTarget.m_uSourceId = seen ? kAgentTarget : kBHNoTarget; }
  void Tick(BH_Behaviour_SentryGun& gun) {
    gun.PerFrameUpdate(kAgentTick);
    gun.TimedUpdate(kAgentTick);
    m_fClock += kAgentTick;
  }
  std::vector<uint32_t> Sounds() const {
    std::vector<uint32_t> out;
    for (const auto& payload : TwinGot(kBHMsgSentrySound)) out.push_back(Kovan_LoadLittleEndian32(payload.data()));
    return out;
  }

  BH_AIAgent_Stationary m_xAgent{kAgentGun};
  BH_SentryGun* m_pxGun = nullptr;
  BH_TestHuman* m_pxTarget = nullptr;
  float m_fClock = 0.0f;
};

// Aim 1 s, fire at most 5 s, pause 0.25 s, fire again; out of line the pause holds.
TEST_F(SentryAgentTest, FiringStopsAfterFiveSecondsPausesAndResumesOnlyInLine) {
  BH_Behaviour_SentryGun gun(&m_xAgent);
  See(true);
  Tick(gun);
  Tick(gun);
  ASSERT_EQ(gun.GetSubMode(), BH_SentrySubMode::kEngage);
  ASSERT_EQ(gun.GetWeaponMode(), BH_SentryWeaponMode::kAiming);
  float firedAt = -1.0f, pausedAt = -1.0f;
  m_xServices.m_bWeaponBusy = false;
  while (m_fClock < 10.0f && pausedAt < 0.0f) {
    Tick(gun);
    if (firedAt < 0.0f && gun.GetWeaponMode() == BH_SentryWeaponMode::kFiring) {
      firedAt = m_fClock;
      m_xServices.m_bWeaponBusy = true;
    }
    if (firedAt >= 0.0f && gun.GetWeaponMode() == BH_SentryWeaponMode::kPausing) pausedAt = m_fClock;
  }
  ASSERT_GE(firedAt, 0.0f);
  EXPECT_NEAR(firedAt, 0.2f + 1.1f, 0.11f) << "after more than the 1 s aim";
  EXPECT_GT(pausedAt - firedAt, 4.9f);
  EXPECT_LE(pausedAt - firedAt, 5.15f) << "at most 5 s of fire";
  EXPECT_EQ(m_xServices.m_aiWeaponActions, (std::vector<int32_t>{kBHSentryWeaponFire, kBHSentryWeaponStop}));

  // Out of line by 6 degrees the pause holds however long it lasts.
  m_xServices.m_bWeaponBusy = false;
  const float off = 6.0f * 3.14159265f / 180.0f;
  m_xAgent.GetChannels().SetAim({std::sin(off), 0.0f, std::cos(off)});
  for (int i = 0; i < 20; ++i) Tick(gun);
  EXPECT_EQ(gun.GetWeaponMode(), BH_SentryWeaponMode::kPausing);
  // Within 4 degrees it fires again on the next tick past the 0.25 s pause.
  const float near = 4.0f * 3.14159265f / 180.0f;
  m_xAgent.GetChannels().SetAim({std::sin(near), 0.0f, std::cos(near)});
  Tick(gun);
  EXPECT_EQ(gun.GetWeaponMode(), BH_SentryWeaponMode::kFiring);
  EXPECT_EQ(m_xServices.m_aiWeaponActions.back(), kBHSentryWeaponFire);
}

// A target behind the gun is engaged but not turned to: the look stays where it was.
TEST_F(SentryAgentTest, ATargetBehindTheGunIsNotTurnedTo) {
  BH_Behaviour_SentryGun gun(&m_xAgent);
  const Kovan_Vector3 side{1.0f, 0.0f, 0.0f};
  m_xAgent.GetChannels().SetAim(side);
  m_pxTarget->SetPosition({0.0f, 0.0f, -10.0f});
  See(true);
  for (int i = 0; i < 5; ++i) Tick(gun);
  EXPECT_EQ(gun.GetSubMode(), BH_SentrySubMode::kEngage);
  EXPECT_EQ(m_xAgent.GetChannels().Aim().m_xDesired.x, 1.0f) << "the last look kept";
  m_pxTarget->SetPosition({0.0f, 0.0f, 10.0f});
  Tick(gun);
  EXPECT_NEAR(m_xAgent.GetChannels().Aim().m_xDesired.z, 1.0f, 1e-5f) << "turned to once in front";
}

// Its client hears 0 entering the aim, 1 leaving it for fire, 2 entering the search and
// 3 leaving the search for the sweep once more than 1 s has passed.
TEST_F(SentryAgentTest, TheClientHearsEachModeChangeInOrder) {
  BH_Behaviour_SentryGun gun(&m_xAgent);
  See(true);
  for (int i = 0; i < 15; ++i) Tick(gun);
  ASSERT_EQ(gun.GetWeaponMode(), BH_SentryWeaponMode::kFiring);
  See(false);
  Tick(gun);
  ASSERT_EQ(gun.GetSubMode(), BH_SentrySubMode::kSearch);
  EXPECT_EQ(gun.GetWeaponMode(), BH_SentryWeaponMode::kStopped);
  for (int i = 0; i < 9; ++i) Tick(gun);
  EXPECT_EQ(gun.GetSubMode(), BH_SentrySubMode::kSearch) << "within the 1 s search";
  Tick(gun);
  Tick(gun);
  EXPECT_EQ(gun.GetSubMode(), BH_SentrySubMode::kSweep);
  EXPECT_EQ(Sounds(), (std::vector<uint32_t>{kBHSentrySoundAimOn, kBHSentrySoundAimOff, kBHSentrySoundSearchOn,
                                             kBHSentrySoundSearchOff}));
}

// A stop asked while the weapon was not yet firing is carried out once it fires.
TEST_F(SentryAgentTest, AStopBeforeTheWeaponFiresWaitsForIt) {
  BH_Behaviour_SentryGun gun(&m_xAgent);
  See(true);
  for (int i = 0; i < 15; ++i) Tick(gun);
  ASSERT_EQ(gun.GetWeaponMode(), BH_SentryWeaponMode::kFiring);
  gun.SetWeaponMode(BH_SentryWeaponMode::kPausing);
  EXPECT_TRUE(gun.IsStopPending());
  gun.SetWeaponMode(BH_SentryWeaponMode::kFiring);
  m_xServices.m_aiWeaponActions.clear();
  m_xServices.m_bWeaponBusy = true;
  gun.TimedUpdate(kAgentTick);
  EXPECT_FALSE(gun.IsStopPending());
  EXPECT_EQ(m_xServices.m_aiWeaponActions, (std::vector<int32_t>{kBHSentryWeaponStop}));
}

Kovan_Message SentryModeMessage(uint16_t id, int32_t machine) {
  Kovan_Message message{};
  message.m_uId = id;
  message.m_uDestination = kAgentGun;
  message.m_iSenderMachine = machine;
  return message;
}

// 0x802A while in mode 1 is handled and changes nothing (the gun goes on engaging); 0x802B
// rests the gun; another machine's copies never reach the control.
TEST_F(SentryAgentTest, TheModeMessagesComeFromThisMachineAndRepeatNothing) {
  auto* control = static_cast<BH_Behaviour_SentryControl*>(m_xAgent.PushBehaviour(kBHBehaviourSentryControl, nullptr));
  ASSERT_NE(control, nullptr);
  control->SetMode(BH_SentryControlMode::kOwnTargets);
  BH_Behaviour_SentryGun* gun = control->GetGunChild();
  ASSERT_NE(gun, nullptr);
  gun->SetSubMode(BH_SentrySubMode::kEngage);
  const Kovan_Message own = SentryModeMessage(kBHMsgSentryAgentFirst, 0);
  EXPECT_TRUE(control->HandleMessage(&own));
  EXPECT_EQ(gun->GetSubMode(), BH_SentrySubMode::kEngage) << "mode 1 again changes nothing";

  const uint32_t refused = BH_AIAgent::GetRefusedRemoteChanges();
  const Kovan_Message remote = SentryModeMessage(kBHMsgSentryAgentSecond, 2);
  m_xAgent.HandleMessage(&remote);
  EXPECT_EQ(control->GetMode(), BH_SentryControlMode::kOwnTargets);
  EXPECT_EQ(BH_AIAgent::GetRefusedRemoteChanges(), refused + 1);

  const Kovan_Message rest = SentryModeMessage(kBHMsgSentryAgentSecond, 0);
  m_xAgent.HandleMessage(&rest);
  EXPECT_EQ(control->GetMode(), BH_SentryControlMode::kUnmanned);
  EXPECT_EQ(gun->GetSubMode(), BH_SentrySubMode::kIdle);
}

// A usable gun follows its user: none rests it, a soldier gives it targets of its own.
TEST_F(SentryAgentTest, AUsableGunFollowsItsUser) {
  auto* control = static_cast<BH_Behaviour_SentryControl*>(m_xAgent.PushBehaviour(kBHBehaviourSentryControl, nullptr));
  ASSERT_NE(control, nullptr);
  control->PerFrameUpdate(kAgentTick);
  EXPECT_EQ(control->GetMode(), BH_SentryControlMode::kNone) << "not usable: nothing changes";
  Kovan_SentryRecordDesc record;
  record.m_xActor.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
  record.m_uGunFlags = kBHSentryFlagOn | kBHSentryFlagTakeable;
  m_pxGun->Delete();
  Kovan_Entity_DeleteSweep();
  m_pxGun = Make<BH_SentryGun>(kAgentGun, Kovan_SentryRecord_Write(record));
  control->PerFrameUpdate(kAgentTick);
  EXPECT_EQ(control->GetMode(), BH_SentryControlMode::kUnmanned);
  m_pxGun->TakeUser(kAgentTarget);
  control->PerFrameUpdate(kAgentTick);
  EXPECT_EQ(control->GetMode(), BH_SentryControlMode::kOwnTargets);
  ASSERT_NE(control->GetGunChild(), nullptr);
  EXPECT_EQ(control->GetGunChild()->GetSubMode(), BH_SentrySubMode::kSweep);
}

// The record: version 4097 restores its mode (and the gun child); an older one reads the
// behaviour record alone, one of another version above 4096 a single word.
TEST_F(SentryAgentTest, TheControlRecordRestoresItsModeByVersion) {
  BH_Behaviour_SentryControl saved(&m_xAgent);
  Kovan_BufferStream out(64);
  saved.Save(out);
  const uint8_t* data = static_cast<const uint8_t*>(out.GetData());
  std::vector<uint8_t> record(data, data + out.Tell());
  ASSERT_EQ(Kovan_LoadLittleEndian32(record.data()), 4097u);
  Kovan_StoreLittleEndian32(3, record.data() + record.size() - 4);
  struct Case {
    const char* name;
    uint32_t version;
    BH_SentryControlMode mode;
  };
  for (const Case& c : {Case{"current", 4097, BH_SentryControlMode::kPlayer},
                        Case{"older", 4096, BH_SentryControlMode::kNone},
                        Case{"unknown newer", 4098, BH_SentryControlMode::kNone}}) {
    std::vector<uint8_t> bytes = record;
    Kovan_StoreLittleEndian32(c.version, bytes.data());
    BH_Behaviour_SentryControl loaded(&m_xAgent);
    Kovan_BufferStream in(static_cast<const void*>(bytes.data()), bytes.size());
    loaded.Load(in);
    EXPECT_EQ(loaded.GetMode(), c.mode) << c.name;
    EXPECT_EQ(loaded.GetGunChild() != nullptr, c.mode != BH_SentryControlMode::kNone) << c.name;
    loaded.Stop();
    EXPECT_EQ(loaded.GetChildCount(), 0) << c.name;
  }
}

}  // namespace
