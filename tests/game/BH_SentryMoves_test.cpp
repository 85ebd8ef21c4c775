// The sentry gun moves on client humans' controllers: getting on names the gun the
// character is mounted on and goes on to staying there; two characters on two guns keep
// their own; getting off forgets the gun, also when there was none to play from. Getting
// on and staying on put the character at the gun model's two markers.
#include "game/characters/moves/BH_SentryMoves.h"

#include <gtest/gtest.h>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/moves/Kovan_Move.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/player/BH_PlayerController.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_CoverTestSupport.h"

namespace {

constexpr uint32_t kGuid = 101270;
constexpr uint32_t kWall = 101271;
constexpr uint32_t kOther = 101272;
constexpr uint32_t kFirstGun = 101273;
constexpr uint32_t kSecondGun = 101274;
constexpr uint32_t kMarkedGun = 102501;

class SentryMovesTest : public BH_CoverTest {
 protected:
  SentryMovesTest() : BH_CoverTest(kGuid, kWall) {}
  static uint32_t GunOf(BH_HumanClient& human) {
    const auto* mount =
        dynamic_cast<const BH_Move_Human*>(human.GetMoves()->GetController().FindMove(kBHMoveMountSentrygun));
    return mount != nullptr ? mount->GetTargetId() : 0;
  }
  static uint32_t CurrentOf(BH_HumanClient& human) {
    const Kovan_Move* move = human.GetMoves()->GetController().GetCurrentMove();
    return move != nullptr ? move->GetNameHash() : 0;
  }
};

TEST_F(SentryMovesTest, EachCharacterKeepsItsOwnGunUntilItGetsOff) {
  Kovan_Entity_SetPendingGuid(kOther);
  BH_HumanClient other(kBHTypeHuman);
  other.SetHealthValue(100.0f);
  m_pxHuman->SetMountedObject(kFirstGun);
  other.SetMountedObject(kSecondGun);
  EXPECT_EQ(Current(), kBHMoveMountSentrygun);
  EXPECT_EQ(CurrentOf(other), kBHMoveMountSentrygun);
  EXPECT_EQ(GunOf(*m_pxHuman), kFirstGun);
  EXPECT_EQ(GunOf(other), kSecondGun);
  // No gun to play from: the mount has no animation, so it goes on to staying at once.
  Controller().Update(0.05f);
  EXPECT_EQ(Current(), kBHMoveStillSentrygun);
  EXPECT_EQ(GunOf(*m_pxHuman), kFirstGun);

  m_pxHuman->SetMountedObject(kBHNotMounted);
  EXPECT_EQ(Current(), kBHMoveDismountSentrygun);
  for (int i = 0; i < 3; ++i) Controller().Update(0.05f);
  EXPECT_NE(Current(), kBHMoveDismountSentrygun);
  EXPECT_EQ(GunOf(*m_pxHuman), kBHNoSentryGun);
  EXPECT_EQ(GunOf(other), kSecondGun);
}

TEST_F(SentryMovesTest, AGunWithoutAWeaponGivesNoTurretAnimation) {
  for (int32_t entry : {kBHTurretRifleMount, kBHTurretStill, kBHTurretRifleDismount}) {
    EXPECT_EQ(BH_SentryMoves_TurretAnimation(kGuid, entry), 0u) << entry;
    EXPECT_EQ(BH_SentryMoves_TurretAnimation(kFirstGun, entry), 0u) << entry;
  }
}

// A gun whose model (bone 1 one unit above bone 0, both unturned, at the origin) holds
// the mount markers.
class MarkedGun : public BH_ActorClient {
 public:
  MarkedGun() : BH_ActorClient(kBHTypeHuman) {}
  Kovan_Animation_HierarchyInstance* GetAnimatedInstance() const override { return &m_xModel; }
  mutable Kovan_Animation_HierarchyInstance m_xModel{"Gun"};
};

class SentryMarkerTest : public SentryMovesTest {
 protected:
  void SetUp() override {
    SentryMovesTest::SetUp();
    Kovan_Animation_SetLoadLogQuiet(true);
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ToolMarker start{"characterstart", {1, 2, 3}, {}, 1};
    Kovan_ToolMarker attach{"characterattach", {4, 5, 6}, {}, 0};
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Gun"));
    Kovan_AnimWriter_AddHmpt(chunks, "Gun", {start, attach});
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
    Kovan_Entity_SetPendingGuid(kMarkedGun);
    m_pxGun = std::make_unique<MarkedGun>();
    Kovan_Animation_HierarchyInstance& model = m_pxGun->m_xModel;
    model.SetHierarchyByName("Gun", 0);
    model.m_bAdvanceBeforePlace = true;
    model.Update(model.m_xPosition, model.m_xOrientation.ToMatrix33(), 0.0f,
                 kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  }
  void TearDown() override {
    m_pxGun.reset();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Animation_SetLoadLogQuiet(false);
    SentryMovesTest::TearDown();
  }
  void ExpectAt(const Kovan_Vector3& expected, const char* what) {
    const Kovan_Vector3& at = Controller().GetPosition();
    EXPECT_NEAR(at.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(at.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(at.z, expected.z, 1e-5f) << what;
  }
  std::unique_ptr<MarkedGun> m_pxGun;
};

TEST_F(SentryMarkerTest, GettingOnAndStayingOnPutTheCharacterAtTheGunsMarkers) {
  m_pxHuman->SetMountedObject(kMarkedGun);
  ASSERT_EQ(Current(), kBHMoveMountSentrygun);
  ExpectAt({1, 3, 3}, "getting on: the start marker on bone 1");
  Controller().Update(0.05f);
  ASSERT_EQ(Current(), kBHMoveStillSentrygun);
  ExpectAt({4, 5, 6}, "staying on: the attach marker on bone 0");
}

bool IsLocalCharacter(uint32_t guid) { return guid == kGuid; }
bool Never() { return false; }

// The local player's own character under its control sees through the gun's view (mode
// 5) from getting on until it has got off (mode 1 again); any other character's mount
// leaves the player's view as it is.
TEST_F(SentryMarkerTest, TheLocalPlayersCharacterTakesTheGunsViewUntilItGetsOff) {
  static const BH_ActorRules local{Never, Never, Never, Never, nullptr, nullptr, nullptr, IsLocalCharacter};
  BH_ActorRules_Set(&local);
  BH_SetViewMode(1);
  m_pxHuman->SetMountedObject(kMarkedGun);
  EXPECT_EQ(BH_ViewMode_Get(), 1) << "not under the player's control";
  m_pxHuman->SetMountedObject(kBHNotMounted);
  for (int i = 0; i < 3; ++i) Controller().Update(0.05f);
  m_pxHuman->SetStateFlags(m_pxHuman->GetStateFlags() | kBHClientPlayerControlled);
  m_pxHuman->SetMountedObject(kMarkedGun);
  EXPECT_EQ(BH_ViewMode_Get(), 5);
  Controller().Update(0.05f);
  EXPECT_EQ(BH_ViewMode_Get(), 5) << "staying on keeps the gun's view";
  // The gun's weapon has no dismount animation: getting off ends as it starts.
  m_pxHuman->SetMountedObject(kBHNotMounted);
  EXPECT_EQ(BH_ViewMode_Get(), 1);
  EXPECT_EQ(GunOf(*m_pxHuman), kBHNoSentryGun);
}

// A gun that is not there or has no model leaves the character where it stands.
TEST_F(SentryMarkerTest, AGunWithoutItsModelLeavesTheCharacterWhereItIs) {
  const Kovan_Vector3 standing = m_pxHuman->GetLatestPosition();
  m_pxHuman->SetMountedObject(kFirstGun);  // no such gun
  ExpectAt(standing, "no gun");
  m_pxHuman->SetMountedObject(kBHNotMounted);
  for (int i = 0; i < 3; ++i) Controller().Update(0.05f);
  m_pxGun->m_xModel.SetHierarchyByName("Missing", 0);
  m_pxHuman->SetMountedObject(kMarkedGun);
  ExpectAt(standing, "no model");
}

}  // namespace
