// The hooks the game hands to the engine: the static registrations the program makes
// before main (this test program links the unit as the program does), and the console's
// "Quit", which asks the game to quit to the desktop so that it shuts down in order; the
// console toggle hooks and the model section defaults.
#include "game/flow/BH_EngineHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/audio/dialogue/Kovan_DialoguePlayer.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleCanvas.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleViewTop.h"
#include "engine/core/registry/Kovan_EffectRegistry.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/fx/Kovan_FXComposite_Definition.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/program/Kovan_LinkRegistry.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_FxSurfaceImpact.h"
#include "game/objects/BH_PenetrableGlass.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "game/options/BH_Video.h"

namespace {

TEST(BH_EngineHooks, RegistryHoldsTheEngineKindsBeforeMain) {
  for (uint32_t kind = kKovanEffectFirstBuiltInKind; kind <= kKovanEffectLastBuiltInKind; ++kind) {
    const Kovan_EffectKindSlot* slot = Kovan_EffectRegistry_FindKind(kind);
    ASSERT_NE(slot, nullptr) << kind;
    // The engine's definitions and live elements of every kind, and the server
    // controllers of groups, counters and models.
    EXPECT_NE(slot->templateCreator, nullptr) << kind;
    EXPECT_NE(slot->instanceCreator, nullptr) << kind;
    const bool controlled = kind == kKovanFXGroup || kind == kKovanFXCounter || kind == kKovanFXModel;
    EXPECT_EQ(slot->extraCreator != nullptr, controlled) << kind;
  }
  // The composite entity's client and server factories, the engine's own until the game
  // sets its classes.
  EXPECT_EQ(Kovan_EffectRegistry_GetDefaultCreate(), Kovan_FXComposite_NewClientEntity);
  EXPECT_NE(Kovan_EffectRegistry_GetDefaultSecond(), nullptr);
  // The game's slots are left to the game.
  EXPECT_EQ(Kovan_EffectRegistry_FindKind(kKovanEffectFirstGameKind)->templateCreator, nullptr);
  // The first 19 records are those made before main; the game's engine hooks, which other
  // cases of this program install, journal their factories after them.
  constexpr int kBeforeMain = 19;
  const Kovan_EffectRegistryRecord* records = nullptr;
  const int count = Kovan_EffectRegistry_GetJournal(&records);
  ASSERT_GE(count, kBeforeMain);
  EXPECT_EQ(records[0].what, Kovan_EffectRegistration::DefaultCreate);
  EXPECT_EQ(records[kBeforeMain - 1].what, Kovan_EffectRegistration::DefaultSecond);
}

// The game's rows of the link registry, asked as the spine asks them once the game has
// booted: none left empty while the hooks are in, and those the registry can ask named
// once they are out.
TEST(BH_EngineHooks, TheGamesLinksAreFilledOnlyWhileInstalled) {
  std::vector<Kovan_LinkEntry> game;
  for (const Kovan_LinkEntry& entry : Kovan_Links_All()) {
    if (std::string(entry.provider) == kKovanGameLibrary) game.push_back(entry);
  }
  const std::vector<std::string> booted = {"BH_Game_Boot", "BH_Game_Init", "Zell_System_Init"};
  BH_Game_InstallEngineHooks();
  EXPECT_EQ(Kovan_Links_FindEmpty(game, booted, true), std::vector<std::string>{});
  BH_Game_RemoveEngineHooks();
  const std::vector<std::string> asked = {"Kovan_Anim_GameLink", "Kovan_Anim_MessageLink",
                                          "Kovan_FXGroup_EntityResourceLookup",
                                          "Kovan_Physics_SetCollisionShapeHook", "Zell_RouteEntityLink_Install"};
  EXPECT_EQ(Kovan_Links_FindEmpty(game, booted, true), asked);
}

TEST(BH_EngineHooks, ConsoleQuitAsksForTheDesktopOnlyWhileInstalled) {
  Kovan_Console_Init();
  bool accepted = true;
  EXPECT_TRUE(Kovan_Console_Execute(u"Quit", &accepted, nullptr));
  EXPECT_FALSE(accepted);  // no game hook yet: the request is refused
  BH_Game_InstallEngineHooks();
  EXPECT_TRUE(Kovan_Console_Execute(u"Quit", &accepted, nullptr));
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(BH_GameFlow_GetOutcome().m_bQuitToDesktop);
  BH_GameFlow_ClearOutcome();
  BH_Game_RemoveEngineHooks();
  EXPECT_TRUE(Kovan_Console_Execute(u"Quit", &accepted, nullptr));
  EXPECT_FALSE(accepted);
  Kovan_Console_Shutdown();
}

}  // namespace

namespace {

TEST(BH_EngineHooks, TheConsoleNeverOpensByItsToggleAndModelsStartWithEveryPartShown) {
  BH_Game_InstallEngineHooks();
  EXPECT_FALSE(Kovan_Console_Hooks().toggleRequested());
  EXPECT_TRUE(Kovan_Console_Hooks().mayOpen());
  EXPECT_TRUE(Kovan_Console_Hooks().mayClose());
  const Kovan_Anim_GameLink* link = Kovan_Animation_GetGameLink();
  ASSERT_NE(link, nullptr);
  uint8_t switches[40];
  std::memset(switches, 7, sizeof(switches));
  ASSERT_EQ(link->CreateInstanceSwitches(switches, 40), 31);
  for (int32_t section = 0; section < 31; ++section) EXPECT_EQ(switches[section], section % 2 == 0 ? 1 : 0) << section;
  EXPECT_EQ(switches[31], 7) << "nothing past the 31 sections";
  EXPECT_EQ(link->CreateInstanceSwitches(switches, 30), 0) << "no room for all";
  BH_Game_RemoveEngineHooks();
  EXPECT_EQ(Kovan_Animation_GetGameLink(), nullptr);
}

// A canvas that keeps the colour of the last quad drawn (the console's background).
class BackgroundCanvas : public Kovan_ConsoleCanvas {
 public:
  float ScreenWidth() const override { return 640.0f; }
  float ScreenHeight() const override { return 480.0f; }
  bool FontExists(int32_t) const override { return false; }
  int32_t FindFont(const char*) const override { return -1; }
  void SelectFont(int32_t) override {}
  float LineHeight(int32_t) const override { return 16.0f; }
  float TextWidth(int32_t, const char16_t*, int32_t, float) const override { return 0.0f; }
  int32_t FindLineBreak(int32_t, const char16_t*, float, float) const override { return -1; }
  void DrawText(const char16_t*, float, float, uint32_t, uint32_t, float) override {}
  int32_t RegisterTexture(const char*, bool* outIsNew) override {
    *outIsNew = false;
    return 1;
  }
  void LoadPendingTextures() override {}
  void DrawQuad(uint32_t argb, int32_t, const Kovan_ConsoleRect&, const Kovan_ConsoleRect&) override {
    m_uColour = argb;
  }
  void FlushBatches() override {}
  uint32_t m_uColour = 0;
};

TEST(BH_EngineHooks, TheConsoleDropsDownOverATranslucentGrey) {
  BH_Game_InstallEngineHooks();
  Kovan_ConsoleView* view = Kovan_Console_Hooks().createView();
  auto* top = dynamic_cast<Kovan_ConsoleViewTop*>(view);
  ASSERT_NE(top, nullptr);
  BackgroundCanvas canvas;
  top->SetCanvas(&canvas);
  top->SetOpen(true, true);
  top->Draw();
  EXPECT_EQ(canvas.m_uColour, 0x60606060u);
  delete view;
  BH_Game_RemoveEngineHooks();
  EXPECT_EQ(Kovan_Console_Hooks().createView, Kovan_Console_DefaultHooks().createView);
}

// The game answers each of the renderer's four option appliers itself, always allowing.
TEST(BH_EngineHooks, EveryRenderOptionIsAllowedByTheGameWhileInstalled) {
  using Hook = bool (*Kovan_GraphicsOptionHooks::*)();
  constexpr Hook kHooks[] = {&Kovan_GraphicsOptionHooks::textureDetailAllowed,
                             &Kovan_GraphicsOptionHooks::trilinearAllowed,
                             &Kovan_GraphicsOptionHooks::anisotropyAllowed,
                             &Kovan_GraphicsOptionHooks::shadowsAllowed};
  BH_Game_InstallEngineHooks();
  for (const Hook hook : kHooks) {
    const auto installed = Kovan_GraphicsOptions_GetHooks().*hook;
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed());
  }
  BH_Game_RemoveEngineHooks();
  for (const Hook hook : kHooks) EXPECT_EQ(Kovan_GraphicsOptions_GetHooks().*hook, nullptr);
}

// A checkpoint taken while the game's hooks are installed carries the weather after the
// engine's records and brings it back; a level reset queues the pause preset again.
TEST(BH_EngineHooks, ACheckpointCarriesTheWeatherAndAResetQueuesThePausePresetWhileInstalled) {
  BH_Game_InstallEngineHooks();
  BH_GameChunks_Reset();
  BH_WeatherSettings& weather = BH_GameChunks_State().m_xWeather;
  weather.m_bWeatherOn = true;
  weather.m_afValues[4] = 2.5f;
  weather.m_auWords[3] = 0xC0FFEEu;
  weather.m_auTextures[1] = 0x1234u;
  weather.m_bFogOn = true;
  weather.m_fFogEnd = 80.0f;
  weather.m_afFogColour[0] = 1.0f;
  const Kovan_VolumeShapeList noZones;
  BH_WorldEnvironment_TakeLevelWeather(weather, noZones);  // as a level's chunk hands it over
  Kovan_FixedMemoryBuffer buffer(64 * 1024);
  ASSERT_TRUE(Kovan_Level_SaveState(buffer));
  weather = BH_WeatherSettings{};
  weather.m_auTextures[1] = 0x1234u;  // the level file's texture
  ASSERT_TRUE(Kovan_Level_RestoreState(buffer, false));
  EXPECT_TRUE(weather.m_bWeatherOn);
  EXPECT_EQ(weather.m_afValues[4], 2.5f);
  EXPECT_EQ(weather.m_auWords[3], 0xC0FFEEu);
  EXPECT_EQ(weather.m_auTextures[1], 0x1234u) << "the level's texture is kept";
  EXPECT_TRUE(weather.m_bFogOn);
  EXPECT_EQ(weather.m_fFogEnd, 80.0f);
  EXPECT_EQ(weather.m_afFogColour[0], 1.0f);

  BH_Pause_SetPreset(false, true);
  Kovan_Level_Reset();
  EXPECT_TRUE(BH_Pause_IsPresetQueued());
  BH_Pause_SetPreset(false, true);
  BH_Game_RemoveEngineHooks();
  Kovan_Level_Reset();
  EXPECT_FALSE(BH_Pause_IsPresetQueued()) << "no game hook after removal";
  BH_GameChunks_Reset();
  BH_WorldEnvironment_Reset();
}

// The radio squelch around dialogue lines; no radio line or no event never silences one.
TEST(BH_EngineHooks, DialogueLinesAskTheGameForTheirRadioSquelchWhileInstalled) {
  BH_Game_InstallEngineHooks();
  const Kovan_DialogueGameHooks installed = Kovan_Dialogue_GetGameHooks();
  ASSERT_NE(installed.eventLineStarting, nullptr);
  ASSERT_NE(installed.lineEnded, nullptr);
  EXPECT_TRUE(installed.eventLineStarting(nullptr));
  Kovan_DialogueEvent empty;
  EXPECT_TRUE(installed.eventLineStarting(&empty));
  Kovan_DialogueTemplate radio;
  radio.m_uNameHash = 0x067413FB;
  Kovan_DialogueLine line;
  line.m_pxTemplate = &radio;
  Kovan_DialogueEvent event;
  event.m_axEntries.push_back({&line, 0.0f, 1, 0, 0});
  EXPECT_TRUE(installed.eventLineStarting(&event));  // the sound system is not running: no squelch, still plays
  installed.lineEnded(line);
  BH_Game_RemoveEngineHooks();
  EXPECT_EQ(Kovan_Dialogue_GetGameHooks().eventLineStarting, nullptr);
  EXPECT_EQ(Kovan_Dialogue_GetGameHooks().lineEnded, nullptr);
}

}  // namespace

namespace {

TEST(BH_EngineHooks, TheRendererGetsTheGamesStencilCallbackAndDriverErrorOnlyWhileInstalled) {
  BH_Game_InstallEngineHooks();
  EXPECT_EQ(Kovan_CollisionFX_GetEffectFactory(), &BH_Fx_CreateSurfaceImpact);  // contacts make the game's impacts
  EXPECT_EQ(Kovan_RenderMaterial_GetStencilCallback(), &BH_Video_StencilHook);
  EXPECT_EQ(Kovan_PC_GetRenderServices().fatalDriverError, &BH_Video_DriverError);
  BH_Game_RemoveEngineHooks();
  EXPECT_EQ(Kovan_RenderMaterial_GetStencilCallback(), nullptr);
  EXPECT_EQ(Kovan_PC_GetRenderServices().fatalDriverError, nullptr);
  EXPECT_EQ(Kovan_CollisionFX_GetEffectFactory(), nullptr);
}

// Composite effects of the level are made as the game's breakable panes while installed.
TEST(BH_EngineHooks, CompositeEffectsAreMadeAsPanesOnlyWhileInstalled) {
  const auto madeAsPane = [] {
    auto* client = static_cast<Kovan_FXComposite_ClientEntity*>(Kovan_FXComposite_CreateClientEntity());
    const bool pane = dynamic_cast<BH_PenetrableGlassClient*>(client) != nullptr;
    delete client;
    return pane;
  };
  BH_Game_InstallEngineHooks();
  EXPECT_TRUE(madeAsPane());
  BH_Game_RemoveEngineHooks();
  EXPECT_FALSE(madeAsPane());
}

}  // namespace
