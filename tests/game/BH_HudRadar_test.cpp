// The player HUD's radar, damage directions and grenade warnings: blips placed in the
// view's yaw frame and clamped to the rim, at most 16; how they fade in single player and
// in a match (2 s of unbroken sight at most); a ninth hit taking the arrow with the least
// time left; the warnings' opacity at the ends of an explosive's reach.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/hud/BH_HudRadar.h"

namespace {

constexpr float kStep = 0.1f;
constexpr uint32_t kGrenade = 0x1CAC5928;
constexpr uint32_t kCloseGrenade = 0xBC5CA81A;

BH_RadarTarget At(uint32_t guid, float x, float y, float z) {
  BH_RadarTarget target;
  target.m_uGuid = guid;
  target.m_xPosition = {x, y, z};
  return target;
}

BH_RadarLayout Layout() {
  BH_RadarLayout layout;
  layout.m_fCentreX = 100.0f;
  layout.m_fCentreY = 200.0f;
  layout.m_fRadius = 50.0f;
  return layout;
}

TEST(BH_HudRadar, BlipsSitInTheViewsYawFrameAndBeyondTheRangeOnTheRim) {
  struct Case {
    const char* m_pName;
    Kovan_Vector3 m_xForward;
    Kovan_Vector3 m_xTarget;
    float m_fOffsetX, m_fOffsetY;
    bool m_bClose, m_bBelow, m_bAbove;
  };
  const Case cases[] = {
      {"ahead, 14 m: half way up", {0, 0, 1}, {0, 0, 14}, 0.0f, -25.0f, false, false, false},
      {"40 m to the right: on the rim", {0, 0, 1}, {40, 0, 0}, 50.0f, 0.0f, false, false, false},
      {"behind, 4 m: close", {0, 0, 1}, {0, 0, -4}, 0.0f, 50.0f * 4.0f / 28.0f, true, false, false},
      {"the view turned right: ahead is to the left", {1, -0.5f, 0}, {0, 0, 28}, -50.0f, 0.0f, false, false, false},
      {"2 m below", {0, 0, 1}, {0, -2, 0}, 0.0f, 0.0f, true, true, false},
      {"a little above", {0, 0, 1}, {0, 0.2f, 0}, 0.0f, 0.0f, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pName);
    BH_RadarView view;
    view.m_xForward = c.m_xForward;
    BH_HudRadar radar;
    radar.UpdateBlips(view, Layout(), {At(7, c.m_xTarget.x, c.m_xTarget.y, c.m_xTarget.z)}, kStep);
    ASSERT_EQ(radar.GetBlips().size(), 1u);
    const BH_RadarBlip& blip = radar.GetBlips()[0];
    // A target straight above or below has no flat direction: it stays on the centre.
    EXPECT_NEAR(blip.m_fOffsetX, c.m_fOffsetX, 1e-3f);
    EXPECT_NEAR(blip.m_fOffsetY, c.m_fOffsetY, 1e-3f);
    EXPECT_EQ(blip.m_bClose, c.m_bClose);
    EXPECT_EQ(blip.m_bBelow, c.m_bBelow);
    EXPECT_EQ(blip.m_bAbove, c.m_bAbove);
  }
}

TEST(BH_HudRadar, SixteenOfTwentyCharactersGetBlipsAndTheDeadNone) {
  std::vector<BH_RadarTarget> targets;
  for (uint32_t i = 0; i < 20; ++i) targets.push_back(At(100 + i, 1.0f + static_cast<float>(i), 0, 0));
  targets[2].m_bAlive = false;
  BH_HudRadar radar;
  radar.UpdateBlips(BH_RadarView{}, Layout(), targets, kStep);
  ASSERT_EQ(radar.GetBlips().size(), 16u);
  EXPECT_EQ(radar.GetBlips()[1].m_uGuid, 101u);
  EXPECT_EQ(radar.GetBlips()[2].m_uGuid, 103u) << "the dead one takes no blip";
  EXPECT_EQ(radar.GetBlips()[15].m_uGuid, 116u);
}

// Who counts as an enemy, and how the blip's alpha moves in one step from 1.
TEST(BH_HudRadar, EnemiesAndFadingBySinglePlayerAndMatchRules) {
  struct Case {
    const char* m_pName;
    bool m_bMultiplayer, m_bTeamGame;
    Kovan_Vector3 m_xTarget;
    int32_t m_iTeam, m_iAwareness;
    bool m_bSight, m_bFiring;
    bool m_bEnemy;
    float m_fAlpha;
  };
  const Case cases[] = {
      {"single player, ahead", false, false, {0, 0, 20}, 2, 0, false, false, true, 1.2f},
      {"single player, behind", false, false, {0, 0, -20}, 1, 0, false, false, false, 0.9f},
      {"single player, behind but close", false, false, {0, 0, -4}, 1, 0, false, false, false, 1.2f},
      {"single player, behind but alarmed", false, false, {0, 0, -20}, 2, 2, false, false, true, 1.2f},
      {"free-for-all, seen", true, false, {0, 0, 20}, 1, 0, true, false, true, 1.5f},
      {"free-for-all, ahead but hidden", true, false, {0, 0, 20}, 1, 0, false, false, true, 0.5f},
      {"free-for-all, seen beyond 50 m", true, false, {0, 0, 60}, 1, 0, true, false, true, 0.5f},
      {"free-for-all, behind but firing", true, false, {0, 0, -20}, 1, 0, false, true, true, 1.5f},
      {"team game, a team mate behind", true, true, {0, 0, -20}, 1, 0, false, false, false, 1.5f},
      {"team game, an enemy hidden", true, true, {0, 0, 20}, 2, 0, false, false, true, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pName);
    BH_RadarView view;
    view.m_bMultiplayer = c.m_bMultiplayer;
    view.m_bTeamGame = c.m_bTeamGame;
    BH_RadarTarget target = At(9, c.m_xTarget.x, c.m_xTarget.y, c.m_xTarget.z);
    target.m_iTeam = c.m_iTeam;
    target.m_iAwareness = c.m_iAwareness;
    BH_HudRadar radar;
    // A first step, seen close ahead, brings the alpha from 0 to 1 (5 a second in a match,
    // 2 in single player); the case's step starts from there.
    BH_RadarTarget seen = target;
    seen.m_bLineOfSight = true;
    seen.m_xPosition = {0, 0, 10};
    seen.m_iTeam = c.m_iTeam;
    radar.UpdateBlips(view, Layout(), {seen}, c.m_bMultiplayer ? 0.2f : 0.5f);
    ASSERT_NEAR(radar.GetBlips()[0].m_fAlpha, 1.0f, 1e-5f);
    target.m_bLineOfSight = c.m_bSight;
    target.m_bFiring = c.m_bFiring;
    radar.UpdateBlips(view, Layout(), {target}, kStep);
    const BH_RadarBlip& blip = radar.GetBlips()[0];
    EXPECT_EQ(blip.m_bEnemy, c.m_bEnemy);
    EXPECT_NEAR(blip.m_fAlpha, c.m_fAlpha, 1e-5f);
  }
}

TEST(BH_HudRadar, AnEnemyInSightShowsForTwoSecondsThenDropsOutForAFrame) {
  BH_RadarView view;
  view.m_bMultiplayer = true;
  BH_RadarTarget enemy = At(5, 0, 0, 10);
  enemy.m_bLineOfSight = true;
  BH_HudRadar radar;
  int32_t seenFrames = 0;
  for (; seenFrames < 30; ++seenFrames) {
    radar.UpdateBlips(view, Layout(), {enemy}, 0.5f);
    if (!radar.GetBlips()[0].m_bVisible) break;
  }
  EXPECT_EQ(seenFrames, 4) << "2 s of sight at 0.5 s a frame";
  radar.UpdateBlips(view, Layout(), {enemy}, 0.5f);
  EXPECT_TRUE(radar.GetBlips()[0].m_bVisible) << "the timer starts again";
}

TEST(BH_HudRadar, ANinthHitTakesTheArrowWithTheLeastTimeLeft) {
  BH_RadarView view;
  BH_HudRadar radar;
  BH_RadarLayout ring = Layout();
  ring.m_fMarkWidth = ring.m_fMarkHeight = 10.0f;
  // Eight hits, a step between each: slot 0 has the least time left.
  for (int32_t hit = 0; hit < kBHDamageDirections; ++hit) {
    radar.StartDamageDirection({0, 0, 0}, {0, 5, 10});
    radar.UpdateDamageDirections(view, ring, kStep);
  }
  // From the right: the arrow sits on the ring's right, turned a quarter to the right.
  radar.StartDamageDirection({0, 0, 0}, {3, 0, 0});
  EXPECT_FLOAT_EQ(radar.GetDamageTimeLeft(0), kBHDamageDirectionSeconds);
  radar.UpdateDamageDirections(view, ring, kStep);
  const BH_ScreenMark& mark = radar.GetDamageMarks()[0];
  EXPECT_TRUE(mark.m_bOn);
  EXPECT_NEAR(mark.m_fX, 100.0f + 50.0f - 5.0f, 1e-3f);
  EXPECT_NEAR(mark.m_fY, 200.0f - 5.0f, 1e-3f);
  EXPECT_NEAR(mark.m_fRotation, 1.5707964f, 1e-5f);
  const BH_ScreenMark& ahead = radar.GetDamageMarks()[1];
  EXPECT_NEAR(ahead.m_fY, 200.0f - 50.0f - 5.0f, 1e-3f) << "a hit from ahead points up";
  EXPECT_NEAR(ahead.m_fRotation, 0.0f, 1e-5f);
  for (int32_t frame = 0; frame < 40; ++frame) radar.UpdateDamageDirections(view, ring, kStep);
  for (const BH_ScreenMark& spent : radar.GetDamageMarks()) EXPECT_FALSE(spent.m_bOn);
}

TEST(BH_HudRadar, GrenadeWarningsAreOpaqueAtTheInnerRadiusAndGoneAtTheReach) {
  struct Case {
    const char* m_pName;
    uint32_t m_uResource;
    float m_fDistance;
    bool m_bArmed;
    bool m_bOn;
    float m_fAlpha;
  };
  // Inner radius 2, outer 6: the reach is 7.5.
  const Case cases[] = {
      {"at the inner radius", kGrenade, 2.0f, true, true, 1.0f},
      {"half way", kGrenade, 4.75f, true, true, 0.5f},
      {"the close grenade half way", kCloseGrenade, 4.75f, true, true, 0.8f},
      {"the close grenade near its inner radius", kCloseGrenade, 2.5f, true, true, 1.0f},
      {"the close grenade at its inner radius", kCloseGrenade, 2.0f, true, true, 1.0f},
      {"at the reach", kGrenade, 7.5f, true, false, 0.0f},
      {"not armed", kGrenade, 3.0f, false, false, 0.0f},
      {"no warned explosive", 0x12345678, 3.0f, true, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pName);
    BH_RadarExplosive explosive;
    explosive.m_uResource = c.m_uResource;
    explosive.m_xPosition = {-c.m_fDistance, 4.0f, 0.0f};
    explosive.m_fInnerRadius = 2.0f;
    explosive.m_fOuterRadius = 6.0f;
    explosive.m_bArmed = c.m_bArmed;
    BH_HudRadar radar;
    radar.UpdateGrenadeWarnings(BH_RadarView{}, Layout(), {explosive}, 8.0f, 4.0f);
    const BH_ScreenMark& mark = radar.GetGrenadeMarks()[0];
    EXPECT_EQ(mark.m_bOn, c.m_bOn);
    if (!c.m_bOn) continue;
    EXPECT_NEAR(mark.m_fAlpha, c.m_fAlpha, 1e-5f);
    // To the left: the warning on the ring's left, its arrow outside it pointing left.
    EXPECT_NEAR(mark.m_fX, 100.0f - 50.0f - 5.0f, 1e-3f);
    const BH_ScreenMark& arrow = radar.GetGrenadeArrows()[0];
    EXPECT_NEAR(arrow.m_fX, 100.0f - 58.0f - 4.0f, 1e-3f);
    EXPECT_NEAR(arrow.m_fY, 200.0f - 2.0f, 1e-3f);
    EXPECT_NEAR(arrow.m_fRotation, -1.5707964f, 1e-5f);
    EXPECT_FLOAT_EQ(arrow.m_fAlpha, mark.m_fAlpha);
  }
}

}  // namespace
