// Button pictures in texts: which code points draw which icon, and the text of a
// control action with a pad.

#include <gtest/gtest.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_TextureTile.h"
#include "game/frontend/BH_ButtonGlyphs.h"
#include "game/frontend/BH_FrontEndState.h"

namespace {

// Fills the tile table by hand and checks BH_ButtonGlyph_Resolve and
// BH_Controls_GetActionInputText against it. Tiles are stored under the hash of the icon's file
// name, and BH_ButtonGlyph_FindTiles has to run after they are added, since it is what picks them
// up. TearDown empties the table, searches again so that no tile stays found for the next test,
// and clears the shared pad flag.
class BH_ButtonGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_TextureTile_Init(); }
  void TearDown() override {
    Kovan_TextureTile_Shutdown();
    BH_ButtonGlyph_FindTiles();
    BH_FrontEnd_GetState().m_bHas360Pad = false;
  }
  static void AddTile(const char* file) {
    Kovan_TextureTile tile;
    tile.m_fEndU = 0.25f, tile.m_fEndV = 0.25f;
    tile.m_fTextureWidth = 128.0f, tile.m_fTextureHeight = 128.0f;
    ASSERT_GE(Kovan_TextureTile_AddWithHash(Kovan_Hash_NameNoCase(file), tile), 0);
  }
};

TEST_F(BH_ButtonGlyphTest, ActionsLeadToTheirIconsAndCodesWithoutAPictureAreNoGlyphs) {
  // With just these two icons loaded, a code resolves when it leads to one of them: 0xE90B leads
  // to 0xE816, and 0xE816 to itself.
  for (const char* file : {"lstickclick.tga", "abuttonup.tga"}) AddTile(file);
  BH_ButtonGlyph_FindTiles();
  const struct {
    char16_t m_uCode;
    char16_t m_uIcon;
  } cases[] = {
      {0xE90B, 0xE816}, {0xE816, 0xE816}, {0xE900, 0xE801}, {0xE801, 0xE801}, {0xE827, 0},
      {0xE82C, 0},      {0xE802, 0},      {u'A', 0},        {0xE917, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(BH_ButtonGlyph_Resolve(c.m_uCode)), static_cast<int>(c.m_uIcon)) << std::hex << static_cast<int>(c.m_uCode);
}

TEST_F(BH_ButtonGlyphTest, WithoutTheIconContainerNoCodeIsAGlyph) {
  BH_ButtonGlyph_FindTiles();
  EXPECT_EQ(static_cast<int>(BH_ButtonGlyph_Resolve(0xE90B)), 0);
}

TEST_F(BH_ButtonGlyphTest, APadShowsTheActionsButtonAndWeaponSelectUpAsASpace) {
  char16_t text[4] = {u'x', u'x', u'x', 0};
  EXPECT_EQ(BH_Controls_GetActionInputText(4, text, 4, false), 0) << "no pad: the key's name";
  BH_FrontEnd_GetState().m_bHas360Pad = true;
  EXPECT_EQ(BH_Controls_GetActionInputText(4, text, 4, false), 1);
  EXPECT_EQ(static_cast<int>(text[0]), 0xE816);
  EXPECT_EQ(BH_Controls_GetActionInputText(11, text, 4, false), 1);
  EXPECT_EQ(static_cast<int>(text[0]), ' ');
  // Action 11 has just succeeded with a size of 4, so the 0 here comes from the size of 1.
  EXPECT_EQ(BH_Controls_GetActionInputText(11, text, 1, false), 0);
  EXPECT_EQ(BH_Controls_GetActionInputText(21, text, 4, false), 0);
  // After the refused calls the text begins with 0, not with the space action 11 left.
  EXPECT_EQ(static_cast<int>(text[0]), 0);
}

}  // namespace
