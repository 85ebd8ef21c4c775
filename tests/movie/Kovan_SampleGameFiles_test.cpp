// The sample's files that the game's flow opens by name: the logo movies play through
// the movie player for their length (or until a key after the game's 0.5 s), the game
// fonts and busy-screen textures register under the names the flow looks up, and the
// front-end menu file holds its page.

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuChunks.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_Texture.h"
#include "tests/movie/Kovan_MovieTestSupport.h"
#include "tools/sample/Kovan_SampleGameFiles.h"

namespace {

class Kovan_SampleGameFilesTest : public Kovan_MovieTest {
 protected:
  // A fatal failure here makes gtest skip the test body but still run TearDown, so a failed
  // content write shows up once, with its error text, and not as a string of missing files.
  void SetUp() override {
    Kovan_MovieTest::SetUp();
    std::string error;
    ASSERT_TRUE(Kovan_SampleContent_Write(m_sRoot, &error)) << error;
    Kovan_Texture_Init();
    Kovan_RenderChunks_Install();
  }
  void TearDown() override {
    // Font pages hold texture slots, so the fonts go while the texture table still exists. The
    // base fixture, set up first, is torn down last.
    Kovan_Font_UnloadAll();
    Kovan_Texture_Shutdown();
    Kovan_ResourceGroup_Shutdown();
    Kovan_ChunkTypeTable_Restore();
    Kovan_MovieTest::TearDown();
  }
};

}  // namespace

TEST_F(Kovan_SampleGameFilesTest, TheLogoMoviesPlayForTheirLengthOrUntilAKeyAfterHalfASecond) {
  struct Case {
    const char* m_pcName;
    int32_t m_iPressPass;  // -1: no key
    // Value of the script's pass counter when playback returns. A full run gives length times 32
    // plus one: 2.5 s is 80 + 1 = 81. A key that skips gives its own pass plus one, so 18 becomes
    // 19; a press at 17 is too early and the full 81 remain.
    int32_t m_iPasses;
  };
  // 32 passes a second: Harwicke lasts 2.5 s, Tes 2 s; 0.5 s is seen at pass 18.
  const Case cases[] = {
      {"Harwicke", -1, 81}, {"Tes", -1, 65}, {"Harwicke", 17, 81}, {"Tes", 18, 19}, {"Harwicke", 40, 41}};
  Kovan_Movie_SetSkipDelayHook([](const char*, float) { return 0.5f; });
  for (const Case& c : cases) {
    // The input state and the movie script are shared by the cases. A movie that ends on a key may
    // stop before its scheduled release, so both are reset before the next one.
    Kovan_Input_ResetState();
    Kovan_Test_MovieScript().m_iPass = 0;
    Kovan_Test_MovieScript().m_axPresses.clear();
    Kovan_Test_MovieScript().m_axReleases.clear();
    if (c.m_iPressPass >= 0) {
      Kovan_Test_MovieScript().m_axPresses[c.m_iPressPass] = {27};
      Kovan_Test_MovieScript().m_axReleases[c.m_iPressPass + 1] = {27};
    }
    // The result is true whether the movie ran out or was skipped; the pass count below tells the
    // two apart.
    EXPECT_TRUE(Kovan_Movie_PlayFullScreen(c.m_pcName, 0, 7200.0f, 2, false)) << c.m_pcName;
    EXPECT_EQ(Kovan_Test_MovieScript().m_iPass, c.m_iPasses) << c.m_pcName << " " << c.m_iPressPass;
  }
}

TEST_F(Kovan_SampleGameFilesTest, TheGameFontsRegisterUnderTheNamesTheFlowLooksUp) {
  ASSERT_TRUE(Kovan_ResourceGroup_LoadFile("Fonts\\Fonts.kvr", kKovanTexturePoolPermanent));
  Kovan_Texture_LoadPending();
  for (const char* name : {"\\fonts\\Gunplay_18", "\\fonts\\Gunplay_24", "\\fonts\\armalite rifle_36"})
    EXPECT_GE(Kovan_FontTable_FindByName(name), 0) << name;
  const int32_t busy = Kovan_FontTable_FindByHash(kKovanSampleBusyFontHash);
  // Fatal, because the index is used to fetch the font just below.
  ASSERT_GE(busy, 0);
  const Kovan_Font_Page& page = Kovan_Font_Get(busy)->m_pxPages[0];
  EXPECT_GE(page.m_iTextureSlot, 0);
  // A slot number alone proves a reservation; the loaded texture behind it proves that the font
  // page can be drawn.
  EXPECT_NE(Kovan_PC_GetLoadedTexture(page.m_iTextureSlot), nullptr);
}

TEST_F(Kovan_SampleGameFilesTest, TheBusyScreenTexturesRegisterByTheirPathsWithoutExtension) {
  ASSERT_TRUE(Kovan_ResourceGroup_LoadFile("Graphics\\LoadIcon.kvr", kKovanTexturePoolPermanent));
  for (const char* name : {kKovanSampleSpinnerTexture, kKovanSampleBusyBackdropTexture, kKovanSampleSaveIconTexture,
                           kKovanSampleFullIconTexture}) {
    // The table is keyed by the hash of the path with its extension removed, so the lookup has to
    // hash the name the same way.
    const int32_t slot = Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension(name));
    ASSERT_GE(slot, 0) << name;
    EXPECT_EQ(Kovan_Texture_GetPoolTag(slot), kKovanTexturePoolPermanent) << name;
    EXPECT_NE(Kovan_PC_GetLoadedTexture(slot), nullptr) << name;
  }
}

TEST_F(Kovan_SampleGameFilesTest, TheFrontEndMenuFileHoldsItsPage) {
  // Turns each line the menu code logs into a test failure. It is set before the loaders run and
  // removed after the clean-up, so complaints from both are caught.
  Kovan_GUIMenu_SetLogSink([](const std::string& line) { ADD_FAILURE() << line; });
  Kovan_GUIMenu_InstallChunkLoaders();
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("GUIMenu\\FE_ART.gui"));
  EXPECT_NE(Kovan_GUIMenu_FindPage(Kovan_Hash_NameNoCase(kKovanSampleFrontEndArtPage)), nullptr);
  // Pages and templates outlive the load call, so they are released by hand.
  Kovan_GUIMenu_DestroyAllPages();
  Kovan_GUIMenu_ClearTemplates();
  Kovan_GUIMenu_SetLogSink(nullptr);
}
