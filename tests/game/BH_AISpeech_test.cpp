// The soldiers' shared speech cool-down as the game frame's world services age it.
#include "game/ai/BH_AISpeech.h"

#include <gtest/gtest.h>

#include "engine/core/math/Kovan_Random.h"
#include "game/world/BH_EngineWorldServices.h"

namespace {

TEST(BH_AISpeech, ALineHoldsOthersBackUntilTheGameFramesHaveAgedTheCooldownAway) {
  Kovan_Random_ResetGlobal();
  EXPECT_TRUE(BH_AISpeech_IsGlobalReady(14)) << "nothing said yet";
  BH_AISpeech_StartGlobalCooldown();
  const float cooldown = BH_AISpeech_GetCooldown();
  EXPECT_GE(cooldown, 2.5f);
  EXPECT_LE(cooldown, 5.0f);
  struct Case {
    int32_t category;
    bool ready;
  };
  const Case whileCooling[] = {
      {0, false}, {kBHSpeechDeath, true}, {kBHSpeechInjured, true}, {14, false}, {17, false}};
  for (const Case& c : whileCooling) EXPECT_EQ(BH_AISpeech_IsGlobalReady(c.category), c.ready) << c.category;

  BH_WorldServices& world = BH_EngineWorldServices_Get();
  world.AgeSpeechCooldown(0.0f);
  EXPECT_FLOAT_EQ(BH_AISpeech_GetCooldown(), cooldown) << "a paused game ages nothing";
  float aged = 0.0f;
  while (aged + 0.5f < cooldown) {
    world.AgeSpeechCooldown(0.5f);
    aged += 0.5f;
    EXPECT_FALSE(BH_AISpeech_IsGlobalReady(14)) << "after " << aged << " s";
  }
  world.AgeSpeechCooldown(0.5f);
  EXPECT_TRUE(BH_AISpeech_IsGlobalReady(14));
  const float spent = BH_AISpeech_GetCooldown();
  world.AgeSpeechCooldown(1.0f);
  EXPECT_FLOAT_EQ(BH_AISpeech_GetCooldown(), spent) << "no further below zero";
}

}  // namespace
