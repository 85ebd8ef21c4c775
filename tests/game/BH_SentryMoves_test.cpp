// The sentry gun moves on client humans' controllers: getting on names the gun the
// character is mounted on and goes on to staying there; two characters on two guns keep
// their own; getting off forgets the gun, also when there was none to play from.
#include "game/characters/moves/BH_SentryMoves.h"

#include <gtest/gtest.h>

#include "engine/anim/moves/Kovan_Move.h"
#include "game/characters/BH_WeaponAnims.h"
#include "tests/game/BH_CoverTestSupport.h"

namespace {

constexpr uint32_t kGuid = 101270;
constexpr uint32_t kWall = 101271;
constexpr uint32_t kOther = 101272;
constexpr uint32_t kFirstGun = 101273;
constexpr uint32_t kSecondGun = 101274;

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

}  // namespace
