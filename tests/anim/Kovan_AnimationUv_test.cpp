/*
 * Checks the texture-offset animations: how a playback time becomes an offset and flags, and how
 * playbacks are advanced and restarted. The table test writes a time into the global playback,
 * evaluates once and looks at both the offset and the time written back. Other tests pass a
 * playback of their own or go through the registry by name hash. The last one covers the
 * per-instance state, which carries its own playback and an optional highlight.
 */
#include "engine/anim/Kovan_Animation_UvAnimations.h"

#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

struct UvCase {
  const char* m_pcName;
  uint32_t m_uMode;
  float m_fPeriod;
  float m_fTime;
  float m_fU;        // expected u
  float m_fStored;   // the global playback's time afterwards
};

// Key times are fractions of the period. With period 2, time 0.9 is 0.45 and still before the key
// at 0.5, while 1.1 is 0.55 and past it. A loop wraps at the period, so 2.1 is stored as 0.1.
// Ping-pong wraps at twice the period: 1.25 stays stored but reads as 0.75 on the way back, and
// 2.25 becomes 0.25. A one-shot is clamped between 0 and the period.
const UvCase kUvCases[] = {
    {"LoopBeforeTheSecondKey", kKovanUvLoop, 2.0f, 0.9f, 0.0f, 0.9f},
    {"LoopAfterTheSecondKey", kKovanUvLoop, 2.0f, 1.1f, 1.0f, 1.1f},
    {"LoopWraps", kKovanUvLoop, 2.0f, 2.1f, 0.0f, 0.1f},
    {"PingPongComesBack", kKovanUvPingPong | kKovanUvInterpolate, 1.0f, 1.25f, 0.75f, 1.25f},
    {"PingPongWraps", kKovanUvPingPong | kKovanUvInterpolate, 1.0f, 2.25f, 0.25f, 0.25f},
    {"OneShotClampsToTheEnd", kKovanUvInterpolate, 1.0f, 5.0f, 1.0f, 1.0f},
    {"NegativeOneShotStartsAtZero", kKovanUvInterpolate, 1.0f, -3.0f, 0.0f, 0.0f},
};

class AnimUvTable : public Kovan_AnimRegistryTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(AnimUvTable, Evaluates) {
  const UvCase& c = GetParam();
  Kovan_Animation_UvAnimation& animation = *Kovan_Animation_GetUvAnimations().Load("Water");
  // Step mode keys at 0 and half the period; interpolation runs to a third key at 1.
  animation.m_axStates = {{{{0, 0, 0.0f, 0, 0}, {(c.m_uMode & kKovanUvInterpolate) ? 0.5f : 1.0f, 0, 0.5f, 0, 0},
                            {1, 0, 1.0f, 0, 0}},
                           c.m_fPeriod,
                           c.m_uMode}};
  animation.m_xGlobal.m_fTime = c.m_fTime;
  Kovan_Animation_UvResult result;
  // A null playback makes Evaluate use the animation's global one and write the wrapped or clamped
  // time back to it.
  ASSERT_TRUE(Kovan_Animation_UvAnimations::Evaluate(animation, nullptr, &result));
  EXPECT_NEAR(result.m_fU, c.m_fU, 1e-5f);
  EXPECT_NEAR(animation.m_xGlobal.m_fTime, c.m_fStored, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimUvTable, ::testing::ValuesIn(kUvCases),
                         [](const ::testing::TestParamInfo<UvCase>& info) { return info.param.m_pcName; });

TEST_F(Kovan_AnimRegistryTest, RandomOffsetsAreDrawnOncePerFrame) {
  Kovan_Animation_UvAnimations& animations = Kovan_Animation_GetUvAnimations();
  Kovan_Animation_UvAnimation& animation = *animations.Load("Sparkle");
  animation.m_axStates = {{{{1, 1, 0, 0x10, 0x1}}, 1.0f, kKovanUvRandom | kKovanUvLoop}};
  const uint32_t hash = Kovan_Hash_NameNoCase("Sparkle");
  float u1 = 0, v1 = 0, u2 = 0, v2 = 0, u3 = 0, v3 = 0;
  Kovan_Time_UpdateFrame();
  ASSERT_TRUE(animations.GetOffset(hash, nullptr, &u1, &v1));
  ASSERT_TRUE(animations.GetOffset(hash, nullptr, &u2, &v2));
  EXPECT_EQ(u1, u2);
  EXPECT_EQ(v1, v2);
  // The key sets 0x10 and clears 0x1, so 0x3 becomes 0x12.
  EXPECT_EQ(animations.ApplyFlags(hash, nullptr, 0x3), 0x12u);
  // A new frame is what permits a new draw; without it the third offset would equal the first two.
  Kovan_Time_UpdateFrame();
  ASSERT_TRUE(animations.GetOffset(hash, nullptr, &u3, &v3));
  EXPECT_NE(u1, u3);
}

TEST_F(Kovan_AnimRegistryTest, StatesWithoutKeysOrOutOfRangeGiveNoResult) {
  Kovan_Animation_UvAnimations& animations = Kovan_Animation_GetUvAnimations();
  Kovan_Animation_UvAnimation& animation = *animations.Load("Empty");
  animation.m_axStates.resize(1);
  Kovan_Animation_UvPlayback playback;
  Kovan_Animation_UvResult result;
  EXPECT_FALSE(Kovan_Animation_UvAnimations::Evaluate(animation, &playback, &result));
  // One state exists, so index 4 is out of range; flags then pass through unchanged.
  playback.m_iState = 4;
  EXPECT_FALSE(Kovan_Animation_UvAnimations::Evaluate(animation, &playback, &result));
  EXPECT_EQ(animations.ApplyFlags(Kovan_Hash_NameNoCase("Empty"), &playback, 0x5), 0x5u);
  EXPECT_EQ(animations.Load("empty"), nullptr) << "names are matched without case";
}

TEST_F(Kovan_AnimRegistryTest, StateMessageRestartsOnlyForAnotherState) {
  Kovan_Animation_UvAnimations& animations = Kovan_Animation_GetUvAnimations();
  Kovan_Animation_UvAnimation& animation = *animations.Load("Lava");
  animation.m_axStates.resize(2);
  animations.AdvanceAll(0.5f);
  const uint32_t hash = Kovan_Hash_NameNoCase("Lava");
  // The speed arrives as a percentage, so 200 becomes 2.0. State 0 is already current, so the time
  // of 0.5 survives; state 1 below sets it back to 0.
  ASSERT_EQ(animations.HandleStateMessage(hash, 200, 0), &animation);
  EXPECT_EQ(animation.m_xGlobal.m_fTime, 0.5f);
  EXPECT_EQ(animation.m_xGlobal.m_fSpeed, 2.0f);
  animations.HandleStateMessage(hash, 50, 1);
  EXPECT_EQ(animation.m_xGlobal.m_fTime, 0.0f);
  EXPECT_EQ(animation.m_xGlobal.m_iState, 1);
  EXPECT_EQ(animations.HandleStateMessage(hash + 1, 100, 0), nullptr);
}

}  // namespace

namespace {

TEST(AnimShaderState, AnInstancePlaybackAdvancesRestartsOnANewStateAndKeepsItsHighlight) {
  Kovan_Animation_InstanceShaderState state;
  state.m_xPlayback.m_fSpeed = 2.0f;
  state.Advance(0.25f);
  EXPECT_EQ(state.m_xPlayback.m_fTime, 0.5f);
  state.SetState(0);
  EXPECT_EQ(state.m_xPlayback.m_fTime, 0.5f);
  state.SetState(1);
  EXPECT_EQ(state.m_xPlayback.m_fTime, 0.0f);
  state.EnableHighlight(true);
  EXPECT_EQ(state.GetHighlight(), nullptr) << "enabling needs a record";
  // Setting the highlight creates the record and switches it on. Disabling it later keeps the
  // record, while Reset drops it and puts the speed back to 1.
  state.SetHighlight(0.5f, 0.1f, 1, 0, 0, 0.5f);
  ASSERT_NE(state.GetHighlight(), nullptr);
  EXPECT_TRUE(state.GetHighlight()->m_bEnabled);
  state.EnableHighlight(false);
  EXPECT_FALSE(state.GetHighlight()->m_bEnabled);
  state.Reset();
  EXPECT_EQ(state.GetHighlight(), nullptr);
  EXPECT_EQ(state.m_xPlayback.m_fSpeed, 1.0f);
}

}  // namespace
