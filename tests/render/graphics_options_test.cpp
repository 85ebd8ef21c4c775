// The graphics settings and user options: presets, the Apply commands, display modes
// and presentation parameters, gamma, multisampling, anisotropy, and mip levels limited
// again after a texture detail change, as pixels.

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_GraphicsSettings.h"
#include "engine/render/lighting/Kovan_Shadows.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"
#include "tests/render/render_windows.h"
#include "tests/render/texture_fixture.h"

namespace {

class GraphicsOptionsTest : public TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    Kovan_Console_Shutdown();
    // Shutting down and starting again gives the test a console without variables or output left
    // by an earlier one.
    Kovan_Console_Init();
    PrintedLines().clear();
    Kovan_Console_SetOutputRedirect(CapturePrinted);
    Kovan_GraphicsSettings_Reset();
    Kovan_GraphicsOptions_Reset();
    Kovan_Shadows_Enabled() = true;
  }
  void TearDown() override {
    // The device goes first, before the settings it was made from are shut down and reset. The
    // base fixture comes last, mirroring SetUp, where it came first.
    Kovan_PC_RenderShutdown();
    Kovan_GraphicsSettings_Shutdown();
    Kovan_GraphicsSettings_Reset();
    Kovan_GraphicsOptions_Reset();
    Kovan_Shadows_Enabled() = true;
    Kovan_Console_Shutdown();
    PrintedLines().clear();
    TextureFixture::TearDown();
  }

  // A device made through the options' own presentation parameters.
  void CreateOptionsDevice(int32_t width, int32_t height) {
    // Changes a copy and stores it whole, so the fields other than the size keep what the test has
    // already set.
    Kovan_GraphicsSettings settings = Kovan_GraphicsSettings_Get();
    settings.m_iWidth = width;
    settings.m_iHeight = height;
    Kovan_GraphicsSettings_Set(settings);
    // Must come before the device is created, so that creation takes its presentation parameters
    // from these settings.
    Kovan_GraphicsSettings_InstallServices();
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
  }

  static std::vector<std::string> Run(const std::string& line) {
    // Throws away earlier output, so the returned lines are those printed by this command.
    TakePrinted();
    Kovan_Console_ExecuteLine(Wide(line).c_str(), false, false, nullptr, nullptr);
    return TakePrinted();
  }

  static void SetModes(const std::vector<std::pair<UINT, UINT>>& sizes) {
    // Replaces the adapter's modes, and an empty argument leaves it with none. A mode list that
    // the settings have already built does not follow this change, so such a list has to be freed
    // or rebuilt.
    Kovan_Gfx_GetControl().displayModes.clear();
    for (const auto& size : sizes)
      Kovan_Gfx_GetControl().displayModes.push_back({size.first, size.second, 60, D3DFMT_X8R8G8B8});
  }
};

TEST_F(GraphicsOptionsTest, PresetsConvertBothWays) {
  struct Case {
    int32_t preset;
    Kovan_TextureOptionGroup texture;
    Kovan_ShadowOptionGroup shadow;
  };
  // The texture columns are detail, trilinear and anisotropy; the shadow columns are shadows,
  // filtering and blob shadows. Blob shadows are on in preset 0 alone, the one without real
  // shadows. Each row is checked in both directions.
  const Case cases[] = {
      {0, {0, false, 0}, {false, false, true}},
      {1, {2, true, 2}, {true, false, false}},
      {2, {3, true, 4}, {true, true, false}},
  };
  for (const Case& c : cases) {
    const Kovan_TextureOptionGroup texture = Kovan_TextureOptions_FromPreset(c.preset);
    EXPECT_EQ(texture.m_iDetail, c.texture.m_iDetail) << c.preset;
    EXPECT_EQ(texture.m_bTrilinear, c.texture.m_bTrilinear) << c.preset;
    EXPECT_EQ(texture.m_iAnisotropy, c.texture.m_iAnisotropy) << c.preset;
    EXPECT_EQ(Kovan_TextureOptions_ToPreset(c.texture), c.preset);
    const Kovan_ShadowOptionGroup shadow = Kovan_ShadowOptions_FromPreset(c.preset);
    EXPECT_EQ(shadow.m_bShadows, c.shadow.m_bShadows) << c.preset;
    EXPECT_EQ(shadow.m_bFiltering, c.shadow.m_bFiltering) << c.preset;
    EXPECT_EQ(shadow.m_bBlobShadows, c.shadow.m_bBlobShadows) << c.preset;
    EXPECT_EQ(Kovan_ShadowOptions_ToPreset(c.shadow), c.preset);
  }
  // Mixed groups match no row: detail 2 belongs to preset 1 but anisotropy 4 to preset 2, and
  // filtering without shadows appears in none. Both come back as custom.
  EXPECT_EQ(Kovan_TextureOptions_ToPreset({2, true, 4}), kKovanOptionCustom);
  EXPECT_EQ(Kovan_ShadowOptions_ToPreset({false, true, false}), kKovanOptionCustom);
}

TEST_F(GraphicsOptionsTest, DeviceMaximumCutsThePresetsAnisotropy) {
  // Lowered before the device exists, to a value below the 4 that texture preset 2 asks for.
  Kovan_Gfx_GetControl().caps.MaxAnisotropy = 2;
  CreateOptionsDevice(64, 64);
  Run("Render.UserOptions.Basic.TextureDetail 2");
  Run("Render.UserOptions.Basic.Apply");
  EXPECT_EQ(Kovan_GraphicsOptions_Get().m_xTexture.m_iAnisotropy, 4);  // the preset as it is
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iAnisotropy, 2);
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iTextureDetail, 3);
  DWORD anisotropy = 0;
  Device()->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &anisotropy);
  EXPECT_EQ(anisotropy, 2u);
  // Above the device maximum the variable refuses the value.
  Run("Render.UserOptions.Advanced.AnisotropicFiltering 3");
  // The stored 4 came from the preset and not through this variable, so the refused 3 leaves it in
  // place.
  EXPECT_EQ(Kovan_GraphicsOptions_Get().m_xTexture.m_iAnisotropy, 4);
  // The setter cuts a value down where the console variable refuses it: 8 becomes the device's 2.
  Kovan_GraphicsSettings_SetAnisotropy(8);
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iAnisotropy, 2);
}

TEST_F(GraphicsOptionsTest, AdvancedApplyRecomputesTheBasicValues) {
  CreateOptionsDevice(64, 64);
  // Detail 2 with anisotropy 4 fits no texture preset, so that basic value must turn custom. The
  // three shadow values below are exactly preset 0, so the basic shadow quality must become 0.
  Run("Render.UserOptions.Advanced.TextureDetail 2");
  Run("Render.UserOptions.Advanced.TrilinearFiltering true");
  Run("Render.UserOptions.Advanced.AnisotropicFiltering 4");
  Run("Render.UserOptions.Advanced.EnableShadows false");
  Run("Render.UserOptions.Advanced.EnableShadowFiltering false");
  Run("Render.UserOptions.Advanced.EnableBlobShadows true");
  Run("Render.UserOptions.Advanced.SimplifyFSFX true");
  Run("Render.UserOptions.Basic.ShaderQuality 0");
  Run("Render.UserOptions.Advanced.Apply");
  const Kovan_GraphicsUserOptions& o = Kovan_GraphicsOptions_Get();
  EXPECT_EQ(o.m_iBasicTextureDetail, kKovanOptionCustom);
  EXPECT_EQ(o.m_iBasicShadowQuality, 0);
  EXPECT_EQ(o.m_iBasicVisualDetail, 0);
  // The 0 entered above does not survive: the advanced Apply works this basic value out again and
  // arrives at 2.
  EXPECT_EQ(o.m_iBasicShaderQuality, 2);
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iTextureDetail, 2);
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iAnisotropy, 4);
  EXPECT_FALSE(Kovan_GraphicsSettings_Get().m_bShadowFiltering);
  EXPECT_FALSE(Kovan_Shadows_Enabled());
}

TEST_F(GraphicsOptionsTest, BasicApplyLeavesCustomGroupsAlone) {
  CreateOptionsDevice(64, 64);
  Run("Render.UserOptions.Advanced.TextureDetail 1");
  // The presets are 0 to 2, and 3 marks the group as custom, so the basic Apply must not write a
  // preset over the detail of 1 set above.
  Run("Render.UserOptions.Basic.TextureDetail 3");
  Run("Render.UserOptions.Basic.ShadowQuality 0");
  Run("Render.UserOptions.Basic.VisualDetail 0");
  Run("Render.UserOptions.Basic.Apply");
  const Kovan_GraphicsUserOptions& o = Kovan_GraphicsOptions_Get();
  EXPECT_EQ(o.m_xTexture.m_iDetail, 1);
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iTextureDetail, 3);  // not applied
  // Shadow quality 0 is a real preset and is applied in full: shadows off, blob shadows on. Visual
  // detail 0 likewise turns on the simplified full-screen effects.
  EXPECT_FALSE(o.m_xShadow.m_bShadows);
  EXPECT_TRUE(o.m_xShadow.m_bBlobShadows);
  EXPECT_FALSE(Kovan_Shadows_Enabled());
  EXPECT_TRUE(o.m_bSimplifyFullScreenEffects);
}

TEST_F(GraphicsOptionsTest, RefusingHooksKeepTheirSettings) {
  CreateOptionsDevice(64, 64);
  Kovan_GraphicsOptionHooks hooks;
  // A hook that returns false blocks its own setting during Apply, while the other settings of the
  // same group still go through.
  hooks.textureDetailAllowed = [] { return false; };
  hooks.shadowsAllowed = [] { return false; };
  Kovan_GraphicsOptions_SetHooks(hooks);
  Run("Render.UserOptions.Basic.TextureDetail 0");
  Run("Render.UserOptions.Basic.ShadowQuality 0");
  Run("Render.UserOptions.Basic.Apply");
  // Preset 0 asks for detail 0, no trilinear filtering and no shadows. The detail stays at 3 and
  // the shadows stay on because their hooks refuse.
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iTextureDetail, 3);
  EXPECT_FALSE(Kovan_GraphicsSettings_Get().m_bTrilinear);  // its own hook allows
  EXPECT_TRUE(Kovan_Shadows_Enabled());
}

TEST_F(GraphicsOptionsTest, ApplyHelpTexts) {
  CreateOptionsDevice(64, 64);
  bool result = false;
  // Drops whatever was printed while the device was made, so the comparison sees the help text
  // alone.
  TakePrinted();
  // With true as the third argument the command prints its name and description instead of
  // running.
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Render.UserOptions.Basic.Apply", u"", true, &result));
  EXPECT_EQ(TakePrinted(), (std::vector<std::string>{
                               "Render.UserOptions.Basic.Apply",
                               "Apply basic graphics settings and update advanced settings as appropriate."}));
  ASSERT_TRUE(Kovan_Console_RunCommand(u"Render.UserOptions.Advanced.Apply", u"", true, &result));
  EXPECT_EQ(TakePrinted(),
            (std::vector<std::string>{
                "Render.UserOptions.Advanced.Apply",
                "Apply advanced graphics settings and update basic settings to custom as appropriate."}));
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iAnisotropy, 0);  // help applies nothing
}

// Keeps 2 levels of "environments" textures at detail 0, all of them above.
void DetailRule(Kovan_TextureDetail* out, const Kovan_String* name, uint32_t) {
  // A texture matches by a part of its name, and a null name does not match. The crate under
  // "objects" is therefore outside the rule and keeps its full chain.
  out->m_bMatched = name != nullptr && std::string(name->TextOrEmpty()).find("environments") != std::string::npos;
  // 100 is more than the five levels used here, so above detail 0 nothing is cut.
  out->m_iLevels = Kovan_GraphicsSettings_Get().m_iTextureDetail == 0 ? 2 : 100;
}

TEST_F(GraphicsOptionsTest, DetailChangeLimitsLoadedMipsAsPixels) {
  CreateOptionsDevice(16, 16);
  Kovan_Texture_SetDetailRule(DetailRule);
  // Five levels take the texture from 16 x 16 through 8, 4 and 2 down to 1 x 1.
  const std::vector<Kovan_TextureImage> chain = Kovan_DdsWriter_PatternChain(16, 16, 5, 7);
  WriteFile("Graphics/environments/wall.dds", Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {chain}));
  WriteFile("Graphics/objects/crate.dds", Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {chain}));
  const int32_t wall = Register("\\environments\\wall.dds");
  const int32_t crate = Register("\\objects\\crate.dds");
  Kovan_Texture_LoadPending();
  ASSERT_NE(Kovan_PC_GetLoadedTexture(wall), nullptr);
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(wall)->GetLOD(), 0u);

  // The textures are loaded already and LoadPending is not called again, so Apply itself has to
  // limit the existing ones. It does so through their LOD: 5 levels less 2 kept makes level 3 the
  // largest in use.
  Run("Render.UserOptions.Basic.TextureDetail 0");
  Run("Render.UserOptions.Basic.Apply");
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(wall)->GetLOD(), 3u);  // 5 levels, 2 kept
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(crate)->GetLOD(), 0u);
  // Point sampling, so that each texel of the small level covers its 8 x 8 pixels.
  Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  DrawFullScreen(wall, 16, 16);
  // The loader keeps the texture compressed, so the expected colours are its own texels.
  IDirect3DSurface9* level3 = LevelOf(wall, 0, 3);  // 2 x 2: each texel covers 8 x 8 pixels
  // Pixel (9, 3), for example, must show texel (1, 0) of the 2 x 2 level. The mask leaves alpha
  // out of the comparison.
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x)
      ASSERT_EQ(PixelAt(x, y), TexelOf(level3, x / 8, y / 8) & 0xFFFFFF) << x << "," << y;

  // Preset 2 brings detail 3, for which the rule keeps every level. The LOD returns to 0 without
  // another load, so the larger levels were held back and not discarded.
  Run("Render.UserOptions.Basic.TextureDetail 2");
  Run("Render.UserOptions.Basic.Apply");
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(wall)->GetLOD(), 0u);
  DrawFullScreen(wall, 16, 16);
  // The texture and the target are both 16 x 16, so pixel and texel coordinates agree without
  // scaling.
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x)
      ASSERT_EQ(PixelAt(x, y), TexelOf(LevelOf(wall, 0, 0), x, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(GraphicsOptionsTest, FullScreenSizeFromTheDisplayModes) {
  RenderWindows windows;
  windows.Open(1, true);
  struct Case {
    std::vector<std::pair<UINT, UINT>> modes;
    int32_t width, height;
    UINT expectedWidth, expectedHeight;
  };
  // A size that is not listed takes a near one, so 1366 x 768 becomes 1360 x 768, and a listed
  // size is used as it is. In the third row each mode is narrower than 640 or lower than 480, so
  // none qualifies and the result is 800 x 600, as it is for an empty list.
  const Case cases[] = {
      {{{1280, 720}, {1280, 1024}, {1360, 768}}, 1366, 768, 1360, 768},
      {{{1280, 720}, {1280, 1024}, {1360, 768}}, 1280, 1024, 1280, 1024},
      {{{320, 240}, {600, 480}, {640, 400}}, 1280, 720, 800, 600},
      {{}, 1024, 768, 800, 600},
  };
  Kovan_PC_CreateDirect3D();
  for (const Case& c : cases) {
    SetModes(c.modes);
    // The mode list is built once and kept. Without this call, later cases would still choose from
    // the first case's modes.
    Kovan_GraphicsSettings_FreeDisplayModes(-1);
    Kovan_GraphicsSettings_SetResolution(c.width, c.height, 0);
    D3DPRESENT_PARAMETERS p;
    ASSERT_TRUE(Kovan_GraphicsSettings_FillPresentParameters(&p, 0));
    EXPECT_EQ(p.BackBufferWidth, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(p.BackBufferHeight, c.expectedHeight) << c.width << "x" << c.height;
    EXPECT_EQ(p.Windowed, 0);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  }
  windows.Close();
}

TEST_F(GraphicsOptionsTest, WindowedSizeFromTheResolutionList) {
  Kovan_GraphicsSettings settings = Kovan_GraphicsSettings_Get();
  settings.m_iMultisampleType = 4;
  settings.m_iMultisampleQuality = 1;
  Kovan_GraphicsSettings_Set(settings);
  D3DPRESENT_PARAMETERS p;
  ASSERT_TRUE(Kovan_GraphicsSettings_FillPresentParameters(&p, 0));
  EXPECT_EQ(p.BackBufferWidth, 1280u);  // no entry: the settings' size
  EXPECT_EQ(p.BackBufferHeight, 720u);
  EXPECT_EQ(p.Windowed, 1);
  EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
  EXPECT_EQ(p.MultiSampleType, 4u);
  EXPECT_EQ(p.MultiSampleQuality, 1u);
  Kovan_GraphicsSettings_SetResolution(640, -1, 0);
  ASSERT_TRUE(Kovan_GraphicsSettings_FillPresentParameters(&p, 0));
  EXPECT_EQ(p.BackBufferWidth, 640u);
  EXPECT_EQ(p.BackBufferHeight, 720u);  // -1 keeps the settings' height
  // The local copy still asks for four samples, so the zero read below is due to the swap effect.
  settings.m_iSwapEffect = D3DSWAPEFFECT_COPY;
  Kovan_GraphicsSettings_Set(settings);
  ASSERT_TRUE(Kovan_GraphicsSettings_FillPresentParameters(&p, 0));
  EXPECT_EQ(p.MultiSampleType, 0u);  // multisampling needs the discard swap effect
  // The getter reports 0 as well, so code that asks for the sample type agrees with the
  // presentation parameters.
  EXPECT_EQ(Kovan_GraphicsSettings_GetMultisampleType(), 0);
}

TEST_F(GraphicsOptionsTest, DeviceIsMadeAndResizedThroughTheOptions) {
  CreateOptionsDevice(320, 200);
  EXPECT_EQ(Kovan_PC_GetBackBufferWidth(), 320);
  EXPECT_EQ(Kovan_PC_GetBackBufferHeight(), 200);
  EXPECT_TRUE(Kovan_Console_VarExists(u"Render.UserOptions.Advanced.SimplifyFSFX"));
  ASSERT_TRUE(Kovan_PC_ApplyDisplaySettings(400, 300, false));
  EXPECT_EQ(Kovan_PC_GetBackBufferWidth(), 400);
  EXPECT_EQ(Kovan_PC_GetBackBufferHeight(), 300);
  ASSERT_NE(Kovan_GraphicsSettings_GetDisplayModes(-1, false), nullptr);
  Kovan_PC_RenderShutdown();  // the device goes, and the display mode lists with it
  EXPECT_EQ(Kovan_GraphicsSettings_GetDisplayModes(-1, false), nullptr);
  // A single mode gives the new list a length that shows it was built from these modes and not
  // kept from before.
  SetModes({{1600, 900}});
  // After the shutdown there was no list to return; with Direct3D created again, the modes can be
  // enumerated.
  Kovan_PC_CreateDirect3D();
  ASSERT_EQ(Kovan_GraphicsSettings_GetDisplayModes(-1, false)->size(), 1u);  // enumerated anew
}

TEST_F(GraphicsOptionsTest, ModeListDropsSmallAndRepeatedModesInReverseOrder) {
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  // 320 x 240 and 1024 x 400 are too small, the second by its height alone. 800 x 600 comes at two
  // refresh rates and 1280 x 720 in two formats, and each yields one entry. The three remaining
  // sizes are then listed from last to first.
  control.displayModes = {{640, 480, 60, D3DFMT_X8R8G8B8},  {320, 240, 60, D3DFMT_X8R8G8B8},
                          {800, 600, 60, D3DFMT_X8R8G8B8},  {800, 600, 75, D3DFMT_X8R8G8B8},
                          {1024, 400, 60, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_R5G6B5},
                          {1280, 720, 50, D3DFMT_X8R8G8B8}};
  Kovan_PC_CreateDirect3D();
  const std::vector<Kovan_DisplayModeEntry>* modes = Kovan_GraphicsSettings_GetDisplayModes(0, false);
  ASSERT_NE(modes, nullptr);
  std::vector<std::string> texts;
  for (const Kovan_DisplayModeEntry& entry : *modes) texts.push_back(entry.m_acText);
  EXPECT_EQ(texts, (std::vector<std::string>{"1280x720", "800x600", "640x480"}));
  EXPECT_EQ((*modes)[1].m_xMode.RefreshRate, 60u);  // the first mode of a size stays
  control.displayModes.push_back({1920, 1080, 60, D3DFMT_X8R8G8B8});
  EXPECT_EQ(Kovan_GraphicsSettings_GetDisplayModes(0, false)->size(), 3u);  // built once
  // Passing true enumerates again, so the mode added above now counts.
  EXPECT_EQ(Kovan_GraphicsSettings_GetDisplayModes(0, true)->size(), 4u);
}

TEST_F(GraphicsOptionsTest, GammaRampOnSwapChainZero) {
  D3DGAMMARAMP ramp;
  Kovan_GraphicsSettings_BuildGammaRamp(0.5f, &ramp);
  // A gamma of 0.5 is the neutral setting: entry i becomes i * 257, which spreads 0 to 255 evenly
  // over 0 to 65535.
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(ramp.red[i], i * 257, 2) << i;
  Kovan_GraphicsSettings_BuildGammaRamp(1.0f, &ramp);
  // At 1.0 the middle rises from about 0.50 to about 0.75, while both ends of the ramp stay fixed.
  EXPECT_NEAR(ramp.green[128] / 65535.0, 0.75, 0.01);
  EXPECT_EQ(ramp.blue[255], 65535);
  EXPECT_EQ(ramp.red[0], 0);

  CreateOptionsDevice(32, 32);
  Kovan_GraphicsSettings_SetGamma(1.0f);
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_fGamma, 1.0f);
  D3DGAMMARAMP set;
  Device()->GetGammaRamp(0, &set);
  // ramp still holds the curve for 1.0. Its middle entry lies far from the neutral 128 * 257 =
  // 32896, so one entry is enough to tell that the new ramp was set.
  EXPECT_EQ(set.red[128], ramp.red[128]);
  EXPECT_EQ(Device()->GammaFlags(0), D3DSGR_CALIBRATE);
  ASSERT_TRUE(Kovan_PC_ResetDevice(false, false));
  Device()->GetGammaRamp(0, &set);
  EXPECT_EQ(set.red[128], ramp.red[128]);  // the swap chain keeps it over a reset
}

TEST_F(GraphicsOptionsTest, MultisampleLevels) {
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  // A sample count has to be available for the colour format and the depth format together, so two
  // and eight samples are listed for both.
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_D24S8}) {
    control.multisampling.push_back({0, D3DDEVTYPE_HAL, format, 0, D3DMULTISAMPLE_2_SAMPLES, 1});
    control.multisampling.push_back({0, D3DDEVTYPE_HAL, format, 0, D3DMULTISAMPLE_8_SAMPLES, 1});
  }
  // Four samples only for the colour format, and only windowed: not enough.
  control.multisampling.push_back({0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_4_SAMPLES, 1});
  control.multisampling.push_back({0, D3DDEVTYPE_HAL, D3DFMT_D24S8, 1, D3DMULTISAMPLE_4_SAMPLES, 1});
  Kovan_PC_CreateDirect3D();
  // Level n stands for 2 * n samples. Level 0 needs no support, and levels 1 and 4 are listed for
  // both formats. Level 2 has entries whose windowed values differ between the formats, and level
  // 3, six samples, has none.
  const bool expected[] = {true, true, false, false, true};
  for (int32_t level = 0; level <= 4; ++level)
    EXPECT_EQ(Kovan_GraphicsSettings_IsMultisampleLevelSupported(level), expected[level]) << level;
  EXPECT_FALSE(Kovan_GraphicsSettings_IsMultisampleLevelSupported(5));
  EXPECT_FALSE(Kovan_GraphicsSettings_IsMultisampleLevelSupported(-1));

  // The setter checks the range 0 to 4 and not the adapter, so levels 2 and 3 are stored too,
  // although they were just reported as unsupported.
  for (int32_t level = 0; level <= 4; ++level) {
    ASSERT_TRUE(Kovan_GraphicsSettings_SetMultisampleLevel(level));
    EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iMultisampleType, level * 2);
    EXPECT_EQ(Kovan_GraphicsSettings_GetMultisampleLevel(), level);
  }
  EXPECT_FALSE(Kovan_GraphicsSettings_SetMultisampleLevel(5));
  EXPECT_FALSE(Kovan_GraphicsSettings_SetMultisampleLevel(-1));
  // The refused levels 5 and -1 change nothing: the 8 samples of level 4, the last accepted one,
  // remain.
  EXPECT_EQ(Kovan_GraphicsSettings_Get().m_iMultisampleType, 8);
  Kovan_GraphicsSettings settings = Kovan_GraphicsSettings_Get();
  // No level gives three samples, so the getter answers 5, one past the last valid level.
  settings.m_iMultisampleType = 3;
  Kovan_GraphicsSettings_Set(settings);
  EXPECT_EQ(Kovan_GraphicsSettings_GetMultisampleLevel(), 5);
}

// The second answer differs from the first once creation is made to fail, so availability is
// tested on each call and not remembered.
TEST_F(GraphicsOptionsTest, Direct3DAvailability) {
  EXPECT_TRUE(Kovan_Direct3D_IsAvailable());
  Kovan_Gfx_GetControl().failDirect3DCreate = true;
  EXPECT_FALSE(Kovan_Direct3D_IsAvailable());
}

}  // namespace
