/*
 * Changes areas in a world whose calls are recorded, then checks which screen effects start or
 * fade and which lighting words end up in the two viewports. The fixture fills viewports and
 * defaults with recognisable values, LoadAreas supplies the property sets, and a test then calls
 * the area or lighting functions and compares the call list and the words. The property database
 * and render switches are shared global state, so the fixture resets them around the tests. Level
 * name parsing is checked on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/Kovan_Render.h"
#include "game/world/BH_AreaChange.h"
#include "tests/gameworld/BH_WorldTestSupport.h"

namespace {

using Variant = Kovan_PropertyVariant;
using world_test::Category;
using world_test::Flow;
using world_test::H;
using world_test::Set;

constexpr uint32_t kEffectKey = 0x7A1617D9;
constexpr uint32_t kStrengthKey = 0x705138B4;
constexpr uint32_t kFadeKey = 0xE839D6A8;
constexpr uint32_t kOverrideAllowedKey = 0x5AF8F095;
constexpr uint32_t kNoExtraLightingKey = 0x9580FDF4;
constexpr uint32_t kAreaLighting0 = 0x16A3E3C4;
constexpr uint32_t kAreaLighting11 = 0x8DE39090;
// The order matters: position i gets the value base + i, and the tests expect positions 0 and 10
// to land in lighting words 0 and 10.
constexpr uint32_t kLevelKeys[12] = {0x046E81FA, 0x046E81FB, 0x046EC646, 0x046EC647, 0xE08B4993, 0x098DDF86,
                                     0x96379AE6, 0x79F07014, 0x1056BB07, 0x9F4BECF1, 0xDE848004, 0xBD502E46};

// Each value is base + i, so a word read back tells both its set and its key. The default of -1
// matches no index and gives a complete set; 0 to 11 leaves out that one key.
std::vector<Kovan_PropertyEntryDesc> LevelLighting(uint32_t base, int32_t skipped = -1) {
  std::vector<Kovan_PropertyEntryDesc> entries;
  for (int32_t i = 0; i < 12; ++i) {
    if (i == skipped) continue;
    entries.push_back(Kovan_PropertyEntry_Make(kLevelKeys[i], Variant::FromInt(static_cast<int32_t>(base) + i)));
  }
  return entries;
}

class AreaChangeTest : public world_test::WorldFixture {
 protected:
  // Every block gets its own pattern, so a word shows where it was copied from: word 5 is 0x1005
  // in viewport 0, 0x2005 in viewport 1 and 0xD005 in the defaults.
  void SetUp() override {
    WorldFixture::SetUp();
    for (int32_t v = 0; v < 2; ++v) {
      for (int32_t w = 0; w < kBHLightingWords; ++w) world.viewports[v].m_auWords[w] = 0x1000u * (v + 1) + w;
    }
    for (int32_t w = 0; w < kBHLightingWords; ++w) world.defaults.m_auWords[w] = 0xD000u + w;
    Kovan_Render_GetSwitches() = {};
  }
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    Kovan_Render_GetSwitches() = {};
    WorldFixture::TearDown();
  }
  // True only with all four switches on, so a false result does not prove that each of them is
  // off.
  static bool ExtraLightingOn() {
    return Kovan_Render_IsSwitchOn(kKovanSwitchCoronas) && Kovan_Render_IsSwitchOn(kKovanSwitchLightShafts) &&
           Kovan_Render_IsSwitchOn(kKovanSwitchPhotons) && Kovan_Render_IsSwitchOn(kKovanSwitchShadows);
  }
  // The gaps are deliberate test cases: Cellar has no fade, Yard no strength, VisionMode exists
  // but is empty, and Broken lacks the key at position 7.
  void LoadAreas() {
    world_test::LoadProperties(
        {Category(kBHAreaCategory,
                  {Set(H("Cellar"), {Kovan_PropertyEntry_Make(kEffectKey, Variant::FromHash(H("Dusty"))),
                                     Kovan_PropertyEntry_Make(kStrengthKey, Variant::FromFloat(0.5f)),
                                     Kovan_PropertyEntry_Make(kAreaLighting0, Variant::FromInt(77)),
                                     Kovan_PropertyEntry_Make(kAreaLighting11, Variant::FromBool(true))}),
                   Set(H("Yard"), {Kovan_PropertyEntry_Make(kEffectKey, Variant::FromHash(H("Sunny"))),
                                   Kovan_PropertyEntry_Make(kFadeKey, Variant::FromFloat(2.0f)),
                                   Kovan_PropertyEntry_Make(kNoExtraLightingKey, Variant::FromBool(true)),
                                   Kovan_PropertyEntry_Make(kOverrideAllowedKey, Variant::FromBool(true))}),
                   Set(H("VisionMode"), {})}),
         Category(kBHLevelLightingCategory,
                  {Set(H("M03_Gnbn"), LevelLighting(500)), Set(H("Broken"), LevelLighting(600, 7)),
                   Set(kBHLevelLightingFallbackSet, LevelLighting(900))})});
  }
  // std::to_string prints six decimals (0.5 becomes 0.500000), and the recorded calls must match
  // this text exactly.
  static std::string Fsfx(const char* effect, float strength, float fade) {
    return "fsfx " + std::to_string(H(effect)) + " " + std::to_string(strength) + " " + std::to_string(fade);
  }
};

TEST_F(AreaChangeTest, SameAreaOrAMissingSetDoesNothing) {
  LoadAreas();
  struct Row {
    uint32_t next;
    uint32_t previous;
  };
  // In the third row Cellar does exist, yet the unknown previous area alone stops the change. The
  // last row counts as the same area, as both are 0.
  for (const Row row : {Row{H("Cellar"), H("Cellar")}, Row{H("Nowhere"), 0}, Row{H("Cellar"), H("Nowhere")},
                        Row{0, 0}}) {
    BH_Game_ChangeArea(row.next, row.previous, false);
  }
  EXPECT_TRUE(world.calls.empty());
  EXPECT_FALSE(ExtraLightingOn());
}

TEST_F(AreaChangeTest, EnteringAnAreaStartsItsEffectAndOverlaysItsLighting) {
  LoadAreas();
  BH_Game_ChangeArea(H("Cellar"), 0, false);
  // Strength 0.5 comes from the set; 0.35 is the fade used when the set has none.
  EXPECT_EQ(world.calls, (std::vector<std::string>{Fsfx("Dusty", 0.5f, 0.35f), "lighting 0"}));
  EXPECT_EQ(world.viewports[0].m_auWords[0], 77u);
  EXPECT_EQ(world.viewports[0].m_auWords[1], 0x1001u);
  // A bool key replaces only the low byte: 0x100B becomes 0x1001.
  EXPECT_EQ(world.viewports[0].m_auWords[11], (0x100Bu & ~0xFFu) | 1u);
  EXPECT_EQ(BH_Lighting_AreaStore().m_auWords[0], 77u);
  EXPECT_TRUE(ExtraLightingOn());
}

TEST_F(AreaChangeTest, LeavingFadesTheOldEffectAndWithoutFadingStartsAtOnce) {
  LoadAreas();
  // The old effect goes to strength 0 before the new one starts. Yard's own fade of 2.0 gives way
  // to 0, while the old effect still takes 0.1.
  BH_Game_ChangeArea(H("Yard"), H("Cellar"), true);
  EXPECT_EQ(world.calls, (std::vector<std::string>{Fsfx("Dusty", 0.0f, 0.1f), Fsfx("Sunny", 1.0f, 0.0f), "lighting 0"}));
  EXPECT_FALSE(ExtraLightingOn());
  world.calls.clear();
  BH_Game_ChangeArea(0, H("Yard"), false);
  EXPECT_EQ(world.calls, (std::vector<std::string>{Fsfx("Sunny", 0.0f, 0.1f)}));
}

TEST_F(AreaChangeTest, AnAllowedActiveOverrideReplacesTheAreaLighting) {
  LoadAreas();
  BH_Lighting_OverrideBlock().m_auWords[3] = 4242;
  BH_Lighting_OverrideActive() = true;
  BH_Game_ChangeArea(H("Yard"), 0, false);
  EXPECT_EQ(world.viewports[0].m_auWords[3], 4242u);
}

TEST_F(AreaChangeTest, VisionModeTakesTheLevelLightingIntoEveryViewport) {
  LoadAreas();
  // The path reduces to M03_Gnbn, whose values start at 500.
  Flow::levelPath = "Envs\\M03_Gnbn_SP.pc";
  BH_Game_ChangeArea(H("VisionMode"), 0, true);
  for (int32_t v = 0; v < 2; ++v) {
    EXPECT_EQ(world.viewports[v].m_auWords[0], 500u);
    EXPECT_EQ(world.viewports[v].m_auWords[10], 510u);
    // The set holds 511 (0x1FF) here, so a plain copy would leave 0xFF; read as a bool it gives 1.
    EXPECT_EQ(world.viewports[v].m_auWords[11] & 0xFFu, 1u);
    // Viewport 1 started with 0x200C, so finding 0x100C there shows that it received viewport 0's
    // whole block.
    EXPECT_EQ(world.viewports[v].m_auWords[12], 0x100Cu) << "words beyond the keys stay the current viewport's";
  }
}

TEST_F(AreaChangeTest, LevelLightingLackingOneKeyGivesTheDefaultsNotAMixture) {
  LoadAreas();
  struct Row {
    const char* level;
    uint32_t word0;
  };
  // Broken is found but incomplete, so its 600 is dropped for the defaults; an unknown or null
  // level uses the fallback set at 900.
  for (const Row row : {Row{"Envs\\Broken.pc", 0xD000u}, Row{"Envs\\Unknown.pc", 900u}, Row{nullptr, 900u}}) {
    SCOPED_TRACE(row.level != nullptr ? row.level : "no level");
    Flow::levelPath = row.level;
    BH_Lighting_ApplyLevelDefaults();
    for (int32_t v = 0; v < 2; ++v) EXPECT_EQ(world.viewports[v].m_auWords[0], row.word0);
  }
  // With the fallback set gone too, only the defaults remain.
  Kovan_PropertyDatabase_Clear();
  world.viewports[0].m_auWords[0] = 1;
  BH_Lighting_ApplyLevelDefaults();
  EXPECT_EQ(world.viewports[0].m_auWords[0], 0xD000u);
  EXPECT_EQ(world.viewports[1].m_auWords[5], 0xD005u);
}

// Only the last suffix goes, so Level_MP_SP keeps its _MP, and a dot in a folder name does not
// start an extension.
TEST(LevelBaseNameTest, DropsThePathTheExtensionAndAtMostOneSuffix) {
  struct Row {
    const char* path;
    const char* base;
  };
  const Row rows[] = {
      {"Envs\\M03_Gnbn.pc", "M03_Gnbn"},  {"Envs/Level_TD_MP.pc", "Level_TD"}, {"Level_MP_SP.pc", "Level_MP"},
      {"Envs\\x_test.PC", "x"},          {"Name_d", "Name"},                  {"_MP", ""},
      {"a.b\\Plain", "Plain"},           {nullptr, ""},
  };
  for (const Row& row : rows) {
    char base[kBHLevelBaseNameSize];
    BH_Level_BaseNameOf(row.path, base, sizeof(base));
    EXPECT_STREQ(base, row.base) << (row.path != nullptr ? row.path : "null");
  }
  const std::string longName(100, 'n');
  // Eight bytes hold seven characters and the terminator, so the long name is cut.
  char base[8];
  BH_Level_BaseNameOf(longName.c_str(), base, sizeof(base));
  EXPECT_STREQ(base, "nnnnnnn");
}

TEST_F(AreaChangeTest, EffectHelpersNeedAnEffect) {
  LoadAreas();
  const Kovan_PropertySet* cellar = Kovan_PropertySet_Find(kBHAreaCategory, H("Cellar"));
  const Kovan_PropertySet* vision = Kovan_PropertySet_Find(kBHAreaCategory, H("VisionMode"));
  EXPECT_FALSE(BH_Fsfx_StartFromKey(cellar, 0, 1.0f, 1.0f));
  EXPECT_FALSE(BH_Fsfx_StartFromKey(vision, kEffectKey, 1.0f, 1.0f));
  EXPECT_FALSE(BH_Fsfx_Start(0, 1.0f, 1.0f));
  EXPECT_FALSE(BH_Fsfx_RestartFromKey(vision, kEffectKey));
  EXPECT_TRUE(world.calls.empty());
  EXPECT_TRUE(BH_Fsfx_StartFromKey(cellar, kEffectKey, 0.25f, 0.5f));
  // The restart reports success but adds no call, so the list below still holds just the start,
  // with the strength passed in rather than Cellar's 0.5.
  EXPECT_TRUE(BH_Fsfx_RestartFromKey(cellar, kEffectKey));
  EXPECT_EQ(world.calls, (std::vector<std::string>{Fsfx("Dusty", 0.25f, 0.5f)}));
}

}  // namespace
