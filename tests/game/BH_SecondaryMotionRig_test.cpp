// The secondary-motion rig: which turn animation fits an angle and at what rate, the
// local player's turn that only marks it as turned for two thirds of a second, the turn
// message's 4 bytes, the look layers' times, and look directions with a coordinate that
// is not a number ignored (an infinite one is taken).
#include "game/characters/BH_SecondaryMotionRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

// Checks the rig's free functions for picking a turn and for look times with tables of inputs,
// then drives rig objects through turns, frame updates and cover looks and reads the result from
// their getters. Turn slots come in left and right pairs for an eighth, a quarter and a half turn,
// and a zero slot means that turn has no animation. A rig built with true is the local player's,
// which reports turning without naming an animation. Most cases build a fresh rig, because timers,
// the chosen turn and eased yaws carry over from call to call.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kAll[kBHRigTurnSlots] = {11, 12, 21, 22, 31, 32};
// With the small and large pairs empty, a test can tell falling back to the quarter turn from
// finding no turn.
constexpr uint32_t kMediumOnly[kBHRigTurnSlots] = {0, 0, 21, 22, 0, 0};

// The sizes change halfway between spans: 67.5 degrees, midway between 45 and 90, is already a
// quarter turn, and 135 a half turn, while 134.9 is still a quarter. A negative angle takes the
// left slot of the pair.
TEST(SecondaryMotionRigTest, TurnAnimationsBySizeAndSide) {
  const struct {
    const uint32_t* animations;
    float degrees;
    uint32_t animation;
    float span;
  } cases[] = {
      {kAll, -30.0f, 11, kPi / 4},       {kAll, 30.0f, 12, kPi / 4},
      {kAll, 67.5f, 22, kPi / 2},        {kAll, -134.9f, 21, kPi / 2},
      {kAll, 135.0f, 32, kPi},           {kAll, -180.0f, 31, kPi},
      {kMediumOnly, 30.0f, 22, kPi / 2}, {kMediumOnly, 170.0f, 22, kPi / 2},
  };
  for (const auto& c : cases) {
    uint32_t animations[kBHRigTurnSlots];
    std::copy(c.animations, c.animations + kBHRigTurnSlots, animations);
    const float angle = c.degrees * kPi / 180.0f;
    const BH_RigTurnChoice choice = BH_Rig_ChooseTurn(animations, angle);
    EXPECT_EQ(choice.m_uAnimation, c.animation) << c.degrees;
    EXPECT_FLOAT_EQ(choice.m_fSpan, c.span) << c.degrees;
    // The rate is the unsigned angle over the span the animation covers, so 30 degrees on an
    // eighth turn gives 30 / 45 = 0.667, and the same angle on the quarter-turn fallback 30 / 90 =
    // 0.333.
    EXPECT_FLOAT_EQ(choice.m_fRate, std::fabs(angle) / c.span) << c.degrees;
  }
  constexpr uint32_t kNone[kBHRigTurnSlots] = {};
  EXPECT_EQ(BH_Rig_ChooseTurn(kNone, 1.0f).m_uAnimation, 0u);
}

// One radian is about 57.3 degrees, which would be an eighth turn; as that pair is empty the
// quarter turn serves, at a rate of 1 / 1.5708 = 0.637. The angle kept is the one asked for, not
// the animation's span.
TEST(SecondaryMotionRigTest, TurnByOneRadianWithOnlyMediumAnimations) {
  BH_SecondaryMotionRig rig(false);
  rig.SetTurnAnimations(kMediumOnly);
  const BH_RigTurnChoice choice = rig.TurnBy(1.0f);
  EXPECT_EQ(choice.m_uAnimation, 22u);
  EXPECT_FLOAT_EQ(rig.GetTurnRate(), 1.0f / (kPi / 2.0f));
  EXPECT_FLOAT_EQ(rig.GetTurnAngle(), 1.0f);
  // For a character that is not the local player's, choosing an animation does not set the turning
  // mark.
  EXPECT_FALSE(rig.IsTurning());
}

TEST(SecondaryMotionRigTest, TheLocalPlayersTurnOnlyMarksItForTwoThirdsOfASecond) {
  BH_SecondaryMotionRig rig(true);
  rig.SetTurnAnimations(kAll);
  rig.TurnBy(1.0f);
  EXPECT_TRUE(rig.IsTurning());
  EXPECT_EQ(rig.GetTurnAnimation(), 0u) << "no animation is asked for";
  EXPECT_EQ(rig.GetTurnRate(), 0.0f);
  rig.Update(0.6f);
  EXPECT_TRUE(rig.IsTurning());
  // 0.6 + 0.0666667 reaches two thirds of a second, and the mark must be gone on that very update.
  rig.Update(0.0666667f);
  EXPECT_FALSE(rig.IsTurning());
  rig.TurnBy(-1.0f);
  rig.CancelTurn();
  EXPECT_FALSE(rig.IsTurning());
}

TEST(SecondaryMotionRigTest, TheTurnMessageNeedsFourBytes) {
  BH_SecondaryMotionRig rig(false);
  rig.SetTurnAnimations(kAll);
  uint8_t payload[4];
  // 2.5 radians is about 143 degrees, past the 135 degree border, so an accepted message has to
  // pick the right half turn, 32.
  Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(2.5f), payload);
  EXPECT_FALSE(rig.HandleTurnMessage(payload, 3));
  // A refused message must leave the rig as it was, so no turn is chosen from the three bytes.
  EXPECT_EQ(rig.GetTurnAnimation(), 0u);
  EXPECT_FALSE(rig.HandleTurnMessage(nullptr, 4));
  EXPECT_TRUE(rig.HandleTurnMessage(payload, 4));
  EXPECT_EQ(rig.GetTurnAnimation(), 32u);
}

// Each time is 0.5 less the angle over twice the limit, held to 0.999 at the top. Looking 30
// degrees down with a 90 degree limit gives 0.5 - 30 / 180 = 1/3. A zero limit would divide by
// zero, so it has to yield the neutral 0.5.
TEST(SecondaryMotionRigTest, LookLayerTimes) {
  const float half = kPi / 2.0f;
  const struct {
    Kovan_Vector3 local;
    float limit, pitch, yaw;
  } cases[] = {
      {{0, 0, 1}, half, 0.5f, 0.5f},     // ahead
      {{-1, 0, 0}, half, 0.5f, 0.999f},  // 90 degrees left: the layer's end
      {{1, 0, 0}, half, 0.5f, 0.0f},     // right
      {{0, -1, 0}, half, 0.999f, 0.5f},  // straight up (y points down)
      {{0, 0.5f, 0.8660254f}, half, 1.0f / 3.0f, 0.5f},
      {{1, 0, 0}, 0.0f, 0.5f, 0.5f},  // no limit: neutral
  };
  for (const auto& c : cases) {
    // Starting outside the range of layer times shows that both outputs are written in every case,
    // the zero limit included.
    float pitch = -1.0f, yaw = -1.0f;
    BH_Rig_LookParameters(c.local, c.limit, c.limit, &pitch, &yaw);
    EXPECT_NEAR(pitch, c.pitch, 1e-5f) << c.local.x << " " << c.local.y;
    EXPECT_NEAR(yaw, c.yaw, 1e-5f) << c.local.x << " " << c.local.y;
  }
}

TEST(SecondaryMotionRigTest, NotANumberIsIgnoredInfinityTaken) {
  BH_SecondaryMotionRig rig(false);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(rig.SetLookDirection({nan, 0, 1}));
  EXPECT_EQ(rig.GetLookDirection().z, 1.0f);
  EXPECT_TRUE(rig.SetLookDirection({inf, 0, 0}));
  EXPECT_EQ(rig.GetLookDirection().x, inf);
  EXPECT_FALSE(rig.SetLookTargetPoint({0, nan, 0}));
  EXPECT_TRUE(rig.SetLookTargetPoint({1, 2, 3}));
  EXPECT_EQ(rig.GetLookTargetPoint().z, 3.0f);
}

}  // namespace

namespace {

// Only the look yaw is set, in radians, so the given degrees are the whole gap between look and
// body.
BH_RigBody Apart(float degrees) {
  BH_RigBody body;
  body.m_fLookYaw = degrees * kPi / 180.0f;
  return body;
}

// Unlike TurnBy, the turn's angle is the full signed span and not the gap: 150 degrees gives a
// half turn of pi. The quarter turn also starts earlier, as 56 degrees already takes it, and an
// empty half-turn pair is not replaced by the quarter turn.
TEST(SecondaryMotionRigTest, TheBodyTurnsTowardTheLookByHowFarApartTheyAre) {
  const struct {
    const uint32_t* animations;
    float degrees;
    uint32_t animation;
    float angle;
  } cases[] = {
      {kAll, 150.0f, 32, kPi},      {kAll, -150.0f, 31, -kPi},      {kAll, 100.0f, 22, kPi / 2},
      {kAll, -56.0f, 21, -kPi / 2}, {kMediumOnly, 150.0f, 0, 0.0f}, {kAll, 30.0f, 0, 0.0f},
  };
  for (const auto& c : cases) {
    BH_SecondaryMotionRig rig(false);
    uint32_t animations[kBHRigTurnSlots];
    std::copy(c.animations, c.animations + kBHRigTurnSlots, animations);
    rig.SetTurnAnimations(animations);
    rig.AutoTurn(0.05f, Apart(c.degrees));
    EXPECT_EQ(rig.GetTurnAnimation(), c.animation) << c.degrees;
    EXPECT_FLOAT_EQ(rig.GetTurnAngle(), c.angle) << c.degrees;
  }
}

TEST(SecondaryMotionRigTest, AnEighthTurnWaitsForTheDriftToHoldAFifthOfASecond) {
  BH_SecondaryMotionRig rig(false);
  constexpr uint32_t kRightOnly[kBHRigTurnSlots] = {0, 12, 21, 22, 31, 32};
  rig.SetTurnAnimations(kRightOnly);
  // Four frames of 0.05 s make 0.2 s, and the delay has to be exceeded, so only the fifth frame
  // turns.
  for (int32_t frame = 0; frame < 4; ++frame) rig.AutoTurn(0.05f, Apart(-50.0f));
  EXPECT_EQ(rig.GetTurnAnimation(), 0u) << "0.2 s is not yet past the delay";
  rig.AutoTurn(0.05f, Apart(-50.0f));
  EXPECT_EQ(rig.GetTurnAnimation(), 12u) << "a left drift without a small left turn turns right";
  // The angle follows the animation really played, so it is positive although the drift is to the
  // left.
  EXPECT_FLOAT_EQ(rig.GetTurnAngle(), kPi / 4);
  EXPECT_EQ(rig.GetTurnTimer(), 0.0f);
}

// 170 degrees would start a half turn on the first frame; while turns are held the two frames only
// add up, 2 x 0.05 = 0.1 s.
TEST(SecondaryMotionRigTest, HeldTurnsKeepTheTimerRunningBeyondAHalfTurn) {
  BH_SecondaryMotionRig rig(false);
  rig.SetTurnAnimations(kAll);
  BH_RigBody body = Apart(170.0f);
  body.m_bHoldTurns = true;
  rig.AutoTurn(0.05f, body);
  rig.AutoTurn(0.05f, body);
  EXPECT_EQ(rig.GetTurnAnimation(), 0u);
  EXPECT_FLOAT_EQ(rig.GetTurnTimer(), 0.1f);
  // The hold is still set here, so cancelling has to win over it and clear the timer.
  body.m_bCancel = true;
  rig.AutoTurn(0.05f, body);
  EXPECT_EQ(rig.GetTurnTimer(), 0.0f);
  // The local player's character is only marked as turned.
  BH_SecondaryMotionRig local(true);
  local.SetTurnAnimations(kAll);
  local.AutoTurn(0.05f, Apart(100.0f));
  EXPECT_TRUE(local.IsTurning());
  EXPECT_EQ(local.GetTurnAnimation(), 0u);
}

// The local player's look in cover by the cover view its move asks for, looking 45 degrees
// off the cover's forward axis (q = 0.25) and a little down (l = 0.2); the eased yaws start
// from 0.5 and take a twentieth of a second.
TEST(SecondaryMotionRigTest, TheCoverLookFollowsTheCoverViewOfTheCurrentMove) {
  struct Case {
    const char* what;
    BH_RigCoverLook look;
    float pitch, yaw;
    bool side;
  };
  // The change runs last so that a case can replace any of the shared values, such as the 45
  // degree angle with a half turn.
  const auto with = [](int32_t state, auto&& change) {
    BH_RigCoverLook look;
    look.m_bHasMove = true;
    look.m_iCoverState = state;
    look.m_fAngle = kPi / 4.0f;
    look.m_fHeight = 0.2f;
    change(look);
    return look;
  };
  const auto same = [](BH_RigCoverLook&) {};
  // A left peek's yaw is 1 - angle / 180, so 45 degrees gives 0.75, and a half turn cut to 85
  // degrees gives 95 / 180. Facing right the angle is raised to at least 90, hence 0.5. The pitch
  // is 0.5 - 0.2 = 0.3 or, at half weight, 0.4. Eased yaws get halfway in this one step: from 0.5
  // toward 0.55 is 0.525.
  const Case cases[] = {
      {"no move", with(0, [](BH_RigCoverLook& l) { l.m_bHasMove = false; }), 0.5f, 0.5f, false},
      {"idling: across the cover", with(0, [](BH_RigCoverLook& l) { l.m_bIdleInCover = true; }), 0.3f, 0.75f,
       false},
      {"idling, tracking the shunted side",
       with(0, [](BH_RigCoverLook& l) { l.m_bIdleInCover = l.m_bSideTracking = l.m_bShunting = true; }), 0.3f,
       0.7f, true},
      {"idling, tracking without a shunt",
       with(0, [](BH_RigCoverLook& l) { l.m_bIdleInCover = l.m_bSideTracking = true; }), 0.3f, 0.3f, false},
      {"another move, blind firing", with(0, [](BH_RigCoverLook& l) { l.m_bBlindFiring = true; }), 0.4f, 0.25f,
       false},
      {"another move eases toward the left's 0.55", with(0, same), 0.3f, 0.525f, false},
      {"another move eases toward the shunt's q", with(0, [](BH_RigCoverLook& l) { l.m_bShunting = true; }), 0.3f,
       0.375f, false},
      {"blind fire facing right", with(2, [](BH_RigCoverLook& l) { l.m_bBlindFiring = l.m_bFacingRight = true; }),
       0.4f, 0.25f, false},
      {"blind fire facing left", with(2, [](BH_RigCoverLook& l) { l.m_bBlindFiring = true; }), 0.4f, 0.75f, false},
      {"state 2 without blind fire", with(2, same), 0.5f, 0.5f, false},
      {"peeking left", with(4, same), 0.4f, 0.75f, false},
      {"peeking right: kept within 90 degrees", with(4, [](BH_RigCoverLook& l) { l.m_bFacingRight = true; }), 0.4f,
       0.5f, false},
      {"entering a peek crouched: within 85",
       with(3, [](BH_RigCoverLook& l) { l.m_fAngle = kPi; l.m_bCrouchRequested = true; }), 0.4f, 95.0f / 180.0f,
       false},
      {"stepping out over the top: the whole half turn",
       with(7, [](BH_RigCoverLook& l) { l.m_fAngle = kPi; l.m_bPeekingOverTop = true; }), 0.4f, 0.0f, false},
      {"aiming", with(8, same), 0.4f, 0.25f, false},
      {"aiming over the top", with(8, [](BH_RigCoverLook& l) { l.m_bPeekingOverTop = true; }), 0.4f, 0.75f, false},
      {"aiming with the weapon unready", with(8, [](BH_RigCoverLook& l) { l.m_bWeaponUnready = true; }), 0.5f, 0.5f,
       false},
      {"a view the table does not name", with(5, same), 0.5f, 0.5f, false},
      {"in a kill move", with(4, [](BH_RigCoverLook& l) { l.m_bInKillMove = true; }), 0.5f, 0.5f, false},
  };
  for (const Case& c : cases) {
    // A new rig for each case puts the yaw back at 0.5, which the eased results depend on.
    BH_SecondaryMotionRig rig(true);
    rig.UpdateCoverLook(c.look, 0.05f);
    EXPECT_NEAR(rig.GetPitchParameter(), c.pitch, 1e-5f) << c.what;
    EXPECT_NEAR(rig.GetYawParameter(), c.yaw, 1e-5f) << c.what;
    EXPECT_EQ(rig.GetCoverSide(), c.side) << c.what;
  }
}

}  // namespace
