// The texture detail rule: folder words in the path, the kept levels per setting, and
// no match for other paths.

#include <gtest/gtest.h>

#include "game/frontend/BH_GraphicsTextureDetail.h"

namespace {

TEST(TextureDetailRule, FolderWordsAndSettingsGiveTheKeptLevels) {
  const struct {
    const char* path;
    int32_t level;
    bool matched;
    int32_t kept;
  } cases[] = {
      {"\\Environments\\Rock.dds", 0, true, 8},   {"\\levels\\SpecialFX\\spark.dds", 1, true, 9},
      {"\\detailmaps\\grain.dds", 2, true, 100}, {"\\characters\\hero.dds", 1, true, 10},
      {"\\Objects\\crate.dds", 0, true, 8},       {"\\hud\\icon.dds", 0, false, 100},
      {"\\characters\\objects.dds", 1, true, 10},  // the first category found wins
  };
  for (const auto& c : cases) {
    BH_Graphics_SetTextureDetailLevel(c.level);
    Kovan_String name;
    name.Init(c.path);
    Kovan_TextureDetail detail;
    BH_Graphics_GetTextureDetail(&detail, &name, 0);
    EXPECT_EQ(detail.m_bMatched, c.matched) << c.path;
    EXPECT_EQ(detail.m_iLevels, c.kept) << c.path;
  }
  Kovan_TextureDetail none;
  BH_Graphics_GetTextureDetail(&none, nullptr, 0);
  EXPECT_FALSE(none.m_bMatched);
  BH_Graphics_SetTextureDetailLevel(7);
  EXPECT_EQ(BH_Graphics_GetTextureDetailLevel(), 3);
  BH_Graphics_SetTextureDetailLevel(3);
}

}  // namespace
