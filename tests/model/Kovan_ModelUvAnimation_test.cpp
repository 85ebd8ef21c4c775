// The material tables reach the texture-coordinate animations through the table the
// model layer's start-up installs: by name hash, at the animation's own playback or at
// the one an instance carries, the offset and flag bits of the key the time falls on;
// nothing for a hash that names no animation, and nothing once the layer is shut down.

#include <gtest/gtest.h>

#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/model/Kovan_ModelLifecycle.h"
#include "engine/render/Kovan_Render_UvAnimation.h"

namespace {

constexpr char kName[] = "Water.Scroll";

class ModelUvAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Animation_UvAnimation* animation = Kovan_Animation_GetUvAnimations().Load(kName);
    ASSERT_NE(animation, nullptr);
    Kovan_Animation_UvState state;
    state.m_fPeriod = 2.0f;
    state.m_uMode = kKovanUvLoop | kKovanUvInterpolate;
    state.m_axKeys = {{0.0f, 0.0f, 0.0f, 0x10u, 0x1u}, {0.5f, 0.25f, 1.0f, 0x10u, 0x1u}};
    animation->m_axStates = {state};
    Kovan_Model_Init();
  }
  void TearDown() override {
    Kovan_Model_Shutdown();
    Kovan_Animation_GetUvAnimations().Clear();
  }
  const uint32_t hash_ = Kovan_Hash_NameNoCase(kName);
};

TEST_F(ModelUvAnimationTest, MaterialsReadTheOffsetAndFlagsOfTheAnimationsPlayback) {
  float offset[2] = {9.0f, 9.0f};
  ASSERT_TRUE(Kovan_Render_GetUvOffset(hash_, nullptr, offset));  // its own playback, at 0
  EXPECT_FLOAT_EQ(offset[0], 0.0f);
  EXPECT_FLOAT_EQ(offset[1], 0.0f);
  Kovan_Animation_UvPlayback carried;
  carried.m_fTime = 1.0f;  // half the period: halfway between the keys
  ASSERT_TRUE(Kovan_Render_GetUvOffset(hash_, &carried, offset));
  EXPECT_FLOAT_EQ(offset[0], 0.25f);
  EXPECT_FLOAT_EQ(offset[1], 0.125f);
  EXPECT_EQ(Kovan_Render_EvaluateUvFlags(hash_, nullptr, 0x3u), 0x12u);
  uint32_t set = 0, clear = 0;
  ASSERT_TRUE(Kovan_Render_GetUvFlagMasks(hash_, &carried, &set, &clear));
  EXPECT_EQ(set, 0x10u);
  EXPECT_EQ(clear, 0x1u);
}

TEST_F(ModelUvAnimationTest, AnUnknownHashOrAShutDownLayerAnswersNothing) {
  float offset[2] = {};
  EXPECT_FALSE(Kovan_Render_GetUvOffset(hash_ + 1, nullptr, offset));
  EXPECT_EQ(Kovan_Render_EvaluateUvFlags(hash_ + 1, nullptr, 0x3u), 0x3u);
  Kovan_Model_Shutdown();
  EXPECT_FALSE(Kovan_Render_GetUvOffset(hash_, nullptr, offset));
  EXPECT_EQ(Kovan_Render_EvaluateUvFlags(hash_, nullptr, 0x3u), 0x3u);
  Kovan_Model_Init();
}

}  // namespace
