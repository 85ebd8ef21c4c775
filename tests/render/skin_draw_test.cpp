// Skinned drawing's rules: the level of detail a distance picks, the parts each pass
// draws, the primitives of a part, and the bone palette as constant registers.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Kovan_PC_SkinDraw.h"
#include "engine/render/Kovan_RenderMaterial.h"

namespace {

// Checks the skin drawing rules as plain functions of their arguments, so no device or fixture is
// needed and the tests share no state. Tables of cases go through the level and pass choices,
// while the primitive counts and bone registers are compared with values worked out by hand.
TEST(SkinDraw, LevelOfDetailBySwitchDistance) {
  const float switches[2] = {10.0f, 30.0f};
  struct Case {
    float distance, scale;
    int32_t level;
  } cases[] = {{9.9f, 1.0f, 0}, {10.0f, 1.0f, 1}, {29.9f, 1.0f, 1}, {30.0f, 1.0f, 2}, {1000.0f, 1.0f, 2},
               {25.0f, 0.5f, 1}, {19.9f, 0.5f, 0}};
  // The scale multiplies the distance before it is compared: 25 x 0.5 = 12.5 lies between 10 and
  // 30 and gives level 1, while 19.9 x 0.5 = 9.95 stays at level 0. Reaching a switch distance
  // exactly already moves on.
  for (const Case& c : cases)
    EXPECT_EQ(Kovan_PC_ChooseLodLevel(switches, 2, c.distance, c.scale), c.level) << c.distance << " x " << c.scale;
  EXPECT_EQ(Kovan_PC_ChooseLodLevel(switches, 0, 1e9f, 1.0f), 0);  // one level only
}

TEST(SkinDraw, PartsDrawnByPass) {
  Kovan_RenderMaterial opaque, blended, notBlended, prePass, modeOne;
  blended.m_iBlendMode = 2;
  notBlended.m_iBlendMode = 2;
  notBlended.m_uDrawFlags = 1;  // drawn as not blended
  prePass.m_iBlendMode = 2;
  prePass.m_uDrawFlags = 2;
  modeOne.m_iMode = 1;
  using Pass = Kovan_PC_SkinPass;
  struct Case {
    const char* what;
    const Kovan_RenderMaterial* material;
    Pass pass;
    bool translucent, drawn;
  } cases[] = {
      {"opaque, opaque pass", &opaque, Pass::kColour, false, true},
      {"opaque, translucent pass", &opaque, Pass::kColour, true, false},
      {"blended, opaque pass", &blended, Pass::kColour, false, false},
      {"blended, translucent pass", &blended, Pass::kColour, true, true},
      {"not blended by its flag", &notBlended, Pass::kColour, false, true},
      {"no material, opaque pass", nullptr, Pass::kColour, false, true},
      {"no material, translucent pass", nullptr, Pass::kColour, true, true},
      {"pre-pass without bit 1", &blended, Pass::kDepthPrePass, true, false},
      {"pre-pass with bit 1", &prePass, Pass::kDepthPrePass, true, true},
      {"shadow of mode one", &modeOne, Pass::kShadow, false, false},
      {"shadow of a blended part", &blended, Pass::kShadow, false, true},
  };
  // The shadow pass goes by m_iMode and not by the blend mode, so the blended part still casts. A
  // null material is drawn in both colour passes.
  for (const Case& c : cases) EXPECT_EQ(Kovan_PC_SkinPart_DrawsInPass(c.material, c.pass, c.translucent), c.drawn) << c.what;
}

TEST(SkinDraw, PrimitivesOfAListAndAStrip) {
  // A list takes three indices a triangle, 12 / 3 = 4; a strip gains one per index after the
  // second, 12 - 2 = 10. One index must give 0, as an unsigned 1 - 2 would wrap to a huge count.
  EXPECT_EQ(Kovan_PC_SkinPart_PrimitiveCount(true, 12), 4u);
  EXPECT_EQ(Kovan_PC_SkinPart_PrimitiveCount(false, 12), 10u);
  EXPECT_EQ(Kovan_PC_SkinPart_PrimitiveCount(false, 1), 0u);
}

TEST(SkinDraw, BoneRegistersHoldColumnsAsRowsAndTheHideAmount) {
  std::vector<float[4][4]> palette(100);
  std::vector<float> hide(100, 0.0f);
  for (uint32_t bone = 0; bone < 100; ++bone) {
    for (uint32_t row = 0; row < 4; ++row)
      for (uint32_t column = 0; column < 4; ++column) palette[bone][row][column] = bone * 100.0f + row * 10.0f + column;
  }
  hide[7] = 0.25f;
  // Three registers a bone, so bone b starts at 3b: bone 7 at 21, bone 8 at 24. The buffer has
  // room for kKovanSkinMaxBones, and the 100 bones passed are cut to 80.
  std::vector<float[4]> registers(3 * kKovanSkinMaxBones);
  EXPECT_EQ(Kovan_PC_Skin_BuildBoneRegisters(palette.data(), 100, nullptr, 100, hide.data(), registers.data()), 80u);
  // Bone 7's first register is its matrix's first column: rows 0..3.
  EXPECT_EQ(registers[21][0], 700.0f);
  EXPECT_EQ(registers[21][3], 730.0f);
  EXPECT_EQ(registers[22][1], 711.0f);
  EXPECT_EQ(registers[23][2], 0.75f);  // 1 - hide
  EXPECT_EQ(registers[26][2], 1.0f);   // bone 8, not hidden
  // With a bone list the k-th upload is the list's k-th bone.
  const uint32_t list[2] = {42, 3};
  EXPECT_EQ(Kovan_PC_Skin_BuildBoneRegisters(palette.data(), 100, list, 2, nullptr, registers.data()), 2u);
  EXPECT_EQ(registers[0][0], 4200.0f);
  EXPECT_EQ(registers[3][0], 300.0f);
}

}  // namespace
