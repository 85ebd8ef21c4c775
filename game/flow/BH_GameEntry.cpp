/*
 * Runs the game from boot to shutdown for the engine's spine. Boot starts a thread that animates
 * the busy screen while Init registers and loads on the main thread, and two atomic flags in one
 * shared record end that thread before the main thread draws. Each frame then goes through the
 * link watch, the pending quit, the front end, and the core state machine's update and render, in
 * that order. A quit is first remembered and then taken; a running loader puts the taking off, and
 * a later state change repeats it.
 */
#include "game/flow/BH_GameEntry.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/program/Kovan_EngineLists.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_Texture.h"
#include "game/characters/BH_AnimTables.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_GameStatics.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/flow/BH_Seams.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/frontend/BH_ButtonGlyphs.h"
#include "game/frontend/BH_ConsoleScript.h"
#include "game/frontend/BH_GraphicsTextureDetail.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_ThrownObjectTemplate.h"
#include "game/options/BH_Video.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/process/Kovan_ProcessSignals.h"

namespace {

constexpr float kBootFrameRate = 32.0f;
// Radians per second of real time: a frame of 1/32 s turns the spinner by 0.25, and a full turn
// takes about 0.79 s.
constexpr float kBusySpinRate = 8.0f;
constexpr float kBootWaitSeconds = 0.05f;
constexpr float kFrameRateCap = 60.0f;
constexpr float kDisconnectGrace = 1.0f;
constexpr float kLogoSkipDelay = 0.5f;
constexpr int32_t kPermanentPool = 1;
constexpr int32_t kCommonPool = 2;
constexpr int32_t kShutdownPool = 3;
constexpr uint32_t kBusyFontHash = 0x87A8A0F3;
constexpr uint32_t kBusyTextFlags = 0x44;
// Indexed by the engine's language number; BH_LoadingScreen_DrawBusy tests the range against a
// literal 5, so a new language needs both places changed.
constexpr const char16_t* kBusyTexts[] = {u"LOADING...", u"CHARGEMENT...", u"WIRD GELADEN ...", u"CARICAMENTO...",
                                          u"CARGANDO..."};
constexpr const char* kSpinnerTexture = "\\GUI\\Loading_Spin";
constexpr const char* kBackdropTexture = "\\GUI\\Loading_BG";
// The position is the game font number that BH_Game_GetFontSlot takes. Numbers 0, 3 and 4 name the
// same font, so the order and the repeats must stay.
constexpr const char* kGameFontNames[] = {"\\fonts\\Gunplay_18", "\\fonts\\Gunplay_24", "\\fonts\\armalite rifle_36",
                                          "\\fonts\\Gunplay_18", "\\fonts\\Gunplay_18"};
constexpr int32_t kGameFontCount = static_cast<int32_t>(sizeof(kGameFontNames) / sizeof(kGameFontNames[0]));

// Shared by the functions of this unit. The boot thread's routine touches the two atomics and
// nothing else here, so the plain fields need no lock while it runs.
struct EntryState {
  // The boot hand-over: written by one thread, polled by the other.
  std::atomic<bool> m_bBootThreadRunning{false};
  // Set by Init when its loading is over; the boot thread answers by clearing the running flag
  // once its last frame is finished.
  std::atomic<bool> m_bBootDone{false};
  int32_t m_iSpinnerTexture = -1;
  int32_t m_iBackdropTexture = -1;
  // One -1 for each font: a longer name table without a longer list here would leave the extra
  // slots at 0, which reads as a loaded font.
  int32_t m_aiGameFonts[kGameFontCount] = {-1, -1, -1, -1, -1};
  // Platform time at which a lost link is announced; a negative value means no loss is being
  // timed.
  double m_dDisconnectDeadline = -1.0;
  bool m_bLinkWasConnected = false;
  // Stays set from the request until BH_Game_RestartFlow, even after the quit was taken, because
  // BH_Game_NoteStateChange relies on it.
  bool m_bQuitPending = false;
  // Stops BH_Game_Frame from taking the same quit on every pass; a state change takes it again
  // regardless.
  bool m_bQuitTaken = false;
};

EntryState g_xEntry;

const BH_Seams& Seams() { return BH_Seams_Get(); }
BH_PlatformSeam& Platform() { return *BH_Seams_Get().m_pxPlatform; }

bool IsPresent(const char* path) {
  std::string resolved;
  return Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kExistingFile, &resolved) == Kovan_PathStatus::kOk;
}

// A container that does not exist is passed over without a message, so callers have to cope with
// its contents being absent.
void LoadInPool(const char* path, int32_t pool) {
  if (IsPresent(path)) Kovan_ResourceGroup_LoadFile(path, pool);
}

int32_t FindTexture(const char* name) { return Kovan_Texture_FindByHash(Kovan_Hash_NameNoCase(name)); }

// The game's common data: the sample loader reports its line.
void LoadCommon() {
  if (!BH_SampleLoader_IsContentPresent()) {
    std::fprintf(stderr, "%s\n", BH_SampleLoader_FormatMissingContent().c_str());
    return;
  }
  BH_SampleLoader_LoadAndReport({"Misc\\Common.kvr", "Common", kCommonPool}, nullptr);
}

// A boot thread that could not start: one busy frame from the main thread, and init
// has nothing to wait for.
void DrawBusyFrameHere() {
  Platform().BeginFrame();
  Platform().DrawBusy(0.0f);
  Platform().EndFrame();
}

bool IsBeforeFrontEnd(int32_t coreIndex) {
  return coreIndex == kBHCoreVoid || coreIndex == kBHCorePublisherFMV || coreIndex == kBHCoreDeveloperFMV;
}

// Before the front end is loaded there is nothing to leave: a quit then goes straight to
// shutting down instead of loading the front end only to quit it.
void TakeProcessQuit() {
  // With a loader still at work the quit stays pending and untaken, and the next frame tries
  // again.
  if (!g_xEntry.m_bQuitPending || BH_Game_IsLoaderRunning()) return;
  g_xEntry.m_bQuitTaken = true;
  // Raises the quit-to-desktop outcome. In "Game" this is all that happens here, and it also makes
  // DrawsTheStates turn the level black.
  BH_Game_EndSession();
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  if (IsBeforeFrontEnd(core.GetCurrentIndex())) {
    core.RequestState(kBHCoreShuttingDown);
  } else if (core.GetCurrentIndex() != kBHCoreGame) {
    Seams().m_pxFrontEnd->RequestQuit();
  }
}

// A level being left for good is drawn black: a completed one unless a menu that holds
// the player shows over it, and one left for the desktop always. A level frame costs far
// more than a black one, and a quit must not wait out frames nobody will see.
// A signal that came while this frame's update ran counts too: its level frame is the
// last one the quit would otherwise wait out.
bool DrawsTheStates(const BH_CoreStateMachine& core) {
  const BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
  const bool quits = outcome.m_bQuitToDesktop || Platform().IsProcessQuitRequested();
  // The other states go on drawing during a quit; this applies to the level alone.
  if (quits && core.GetCurrentIndex() == kBHCoreGame) return false;
  return !outcome.m_bLevelComplete || Seams().m_pxRegistration->IsBlockingMenuOpen();
}

// Compares the link now with the state latched last frame. A drop seen at 10.0 sets the deadline
// to 11.0; a link back at 10.6 cancels it, and one still down at 11.02 brings the message. The
// deadline is set on the change alone, since the latch holds false from the next frame on.
void WatchLink() {
  const double now = Platform().GetNow();
  const bool connected = Seams().m_pxOnline->IsLinkConnected();
  if (g_xEntry.m_bLinkWasConnected && !connected) g_xEntry.m_dDisconnectDeadline = now + kDisconnectGrace;
  // A link that came back within the grace time was never lost.
  if (connected && g_xEntry.m_dDisconnectDeadline > 0.0) g_xEntry.m_dDisconnectDeadline = -1.0;
  if (g_xEntry.m_dDisconnectDeadline > 0.0 && now > g_xEntry.m_dDisconnectDeadline) {
    g_xEntry.m_dDisconnectDeadline = -1.0;
    // Returning after the message leaves a profile change unasked for, so it is not mixed into the
    // same frame.
    Seams().m_pxOnline->ShowDisconnectMessage();
    return;
  }
  // The order of the two tests matters: the signal is not asked for, and so not taken, while the
  // front end is inactive.
  if (!BH_Core_GetFlags().m_bFrontEndActive || !Seams().m_pxRegistration->TakeProfileChangedSignal()) return;
  // A pending disconnect is told before the profile change.
  if (g_xEntry.m_dDisconnectDeadline > 0.0) {
    g_xEntry.m_dDisconnectDeadline = -1.0;
    Seams().m_pxOnline->ShowDisconnectMessage();
  }
  Seams().m_pxFrontEnd->ShowMessagePage("FE_ActiveProfileChanged");
}

}  // namespace

BH_CoreStateMachine& BH_Game_GetCoreMachine() { return BH_Statics_GetCoreMachine(); }

int32_t BH_Game_GetFontSlot(int32_t gameFont) {
  return gameFont >= 0 && gameFont < kGameFontCount ? g_xEntry.m_aiGameFonts[gameFont] : -1;
}

void BH_Game_Boot() {
  // Texture loads from here on follow the game's detail setting.
  Kovan_Texture_SetDetailRule(BH_Graphics_GetTextureDetail);
  BH_Video_ChooseStartupMode();
  LoadInPool("Fonts\\Fonts.kvr", kPermanentPool);
  // Remembered after the fonts are in and put back below, so the pool that the icon loads leave
  // current does not outlast them.
  const int32_t pool = Kovan_Texture_GetCurrentPool();
  // Set here and not by the thread itself: Init could otherwise find it false before the thread
  // had begun, and both would render. The done flag must also be cleared before the start, or a
  // stale true would end the thread after one frame.
  g_xEntry.m_bBootThreadRunning.store(true, std::memory_order_release);
  g_xEntry.m_bBootDone.store(false, std::memory_order_release);
  LoadInPool("Graphics\\LoadIcon.kvr", kPermanentPool);
  BH_ButtonGlyph_LoadIcons();
  g_xEntry.m_iSpinnerTexture = FindTexture(kSpinnerTexture);
  g_xEntry.m_iBackdropTexture = FindTexture(kBackdropTexture);
  Kovan_Texture_SetCurrentPool(pool);
  if (!Platform().StartThread("Boot thread", BH_Game_BootThread, nullptr)) {
    // Without this Init would wait for ever on a thread that does not exist.
    g_xEntry.m_bBootThreadRunning.store(false, std::memory_order_release);
    DrawBusyFrameHere();
  }
}

void BH_Game_BootThread(void*) {
  BH_PlatformSeam& platform = Platform();
  const float savedRate = platform.GetPacedFrameRate();
  platform.SetPacedFrameRate(kBootFrameRate);
  float angle = 0.0f;
  // The test comes last, so at least one busy frame appears even when Init is done before the
  // thread gets going.
  do {
    platform.StepClock();
    // Real time keeps the spinner's speed steady when frames come late.
    angle += platform.GetRealFrameTime() * kBusySpinRate;
    platform.BeginFrame();
    platform.DrawBusy(angle);
    platform.EndFrame();
    platform.Yield();
  } while (!g_xEntry.m_bBootDone.load(std::memory_order_acquire));
  // A negative saved rate goes back as 0.
  platform.SetPacedFrameRate(savedRate > 0.0f ? savedRate : 0.0f);
  // This has to stay the last statement: its release pairs with the acquire in Init's wait, after
  // which the main thread takes over rendering and may count on the restored rate.
  g_xEntry.m_bBootThreadRunning.store(false, std::memory_order_release);
}

// Paints a black screen, then the still backdrop and the turning spinner in the middle, then the
// pulsing text. Textures and font are looked up on each call, so no slot is kept between frames.
void BH_LoadingScreen_DrawBusy(float angle) {
  const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float height = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  // The width gives both sides, which keeps the tile square: 1280 pixels wide makes it 102.4.
  const float side = 0.08f * width;
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.SetRect(0.0f, 0.0f, width, height);
  quad.SetUVRect(0.0f, 0.0f, 1.0f, 1.0f);
  quad.corners[0].colour = 0xFF000000;
  quad.textureSlot = -1;
  quad.Draw(true);
  // They may have been reloaded since boot.
  const int32_t textures[2] = {FindTexture(kBackdropTexture), FindTexture(kSpinnerTexture)};
  for (int32_t i = 0; i < 2; ++i) {
    quad.SetUVRect(0.0f, 0.0f, 1.0f, 1.0f);
    quad.SetRotatedRect(0.5f * width, 0.5f * height, side, side, i == 0 ? 0.0f : angle);
    quad.corners[0].colour = 0xFFFFFFFF;
    quad.textureSlot = textures[i];
    quad.Draw(true);
  }
  // The quads go out before the text is printed, so the two keep their order.
  Kovan_PC_FlushQuadBatches();
  // Half the spinner's angle drives the fade between 1 and 0: angle 0 gives alpha 255, a half turn
  // 128, a full turn 0. It is back at full after two turns, about 1.6 s.
  const float pulse = (std::cos(angle * 0.5f) + 1.0f) * 0.5f;
  const uint32_t alpha = static_cast<uint32_t>(std::lround(pulse * 255.0f));
  const int32_t font = Kovan_Font_FindByHash(kBusyFontHash);
  // Without the font just the text is dropped; the quads are already drawn.
  if (font < 0) return;
  Kovan_Font_Select(font);
  const int32_t language = Kovan_Language_GetCurrent();
  const char16_t* text = language >= 0 && language < 5 ? kBusyTexts[language] : kBusyTexts[0];
  Kovan_Font_PrintW(0.5f * width, 0.5f * height + side, alpha << 24 | 0xFFFFFF, kBusyTextFlags, text);
}

void BH_Game_Init() {
  const BH_Seams& seams = Seams();
  // Closing the window is a quit request like SIGTERM.
  Kovan_Platform_GetWindowState().onClose = Kovan_Process_RequestQuit;
  BH_StateMachine_SetChangeListener(BH_StateMachine_PrintChange);
  BH_GameFlow_LinkWorld();
  seams.m_pxRegistration->RegisterPermanentVariables();
  BH_Connection_RegisterGameVariables();
  seams.m_pxRegistration->RegisterSettings();
  Platform().SetFrameRateCap(kFrameRateCap);
  // The fonts come from the container Boot loaded; Init looks them up once, and
  // BH_Game_GetFontSlot serves the stored slots afterwards.
  for (int32_t i = 0; i < kGameFontCount; ++i) g_xEntry.m_aiGameFonts[i] = Kovan_Font_FindByName(kGameFontNames[i]);
  seams.m_pxRegistration->RegisterInGameMenuCommands();
  seams.m_pxRegistration->RegisterStorageCommands();
  BH_ConsoleScript_RegisterCommands();
  // The group is begun whether or not its container exists, since LoadInPool skips a missing file.
  Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("GlobalSound"), "GlobalSound", kPermanentPool);
  LoadInPool("Sounds\\GmSnd.kvr", kPermanentPool);
  LoadCommon();
  // BH_Game_Reset repeats these three steps after the engine's reset list; a level-scoped table
  // added here belongs there too.
  BH_Explosion_LoadTemplates();
  seams.m_pxRegistration->RegisterStaticTables();
  seams.m_pxMultiplayer->RegisterTables();
  // Everything the busy screen covers must come before this store. The wait that follows lasts
  // until the thread's current frame ends, checked every 0.05 s.
  g_xEntry.m_bBootDone.store(true, std::memory_order_release);
  // From here on only the main thread renders.
  while (g_xEntry.m_bBootThreadRunning.load(std::memory_order_acquire)) Platform().Sleep(kBootWaitSeconds);
  Kovan_Movie_SetSkipDelayHook(BH_Movie_SkipDelay);
}

bool BH_Game_Frame() {
  const BH_Seams& seams = Seams();
  BH_PlatformSeam& platform = Platform();
  platform.BeginInputFrame();
  seams.m_pxOnline->StepLinkState();
  // Must stand between the link step and the latch: latching first would make the old and the new
  // state equal, and no drop would ever be noticed.
  WatchLink();
  BH_Game_LatchLinkState();
  seams.m_pxOnline->UpdateLobby();
  if (!BH_Core_AreMenusLoading()) seams.m_pxRegistration->UpdateInGameMenus();
  // Copies the process's request into the pending flag, which also serves the console's quit, so
  // both take one path.
  if (!g_xEntry.m_bQuitPending && platform.IsProcessQuitRequested()) g_xEntry.m_bQuitPending = true;
  if (!g_xEntry.m_bQuitTaken) TakeProcessQuit();
  seams.m_pxFrontEnd->PerFrame();
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  core.Update();
  // Read before drawing to tell below whether the states presented anything. If the count has not
  // moved, a black frame is drawn in their place, so a state with nothing to render still gets a
  // frame out.
  const uint32_t presented = platform.GetPresentedFrames();
  if (DrawsTheStates(core)) {
    core.Render();
  } else {
    BH_StateFrame_DrawBlack();
  }
  if (platform.GetPresentedFrames() == presented) BH_StateFrame_DrawBlack();
  platform.StepClock();
  seams.m_pxRegistration->UpdateStorage();
  // Tested after drawing, so the pass that reaches the final state is still completed.
  return core.GetCurrentIndex() != kBHCoreShuttingDown;
}

void BH_Game_Shutdown() {
  // The slots are set to -1 after the release, so a second shutdown releases nothing twice.
  for (int32_t* slot : {&g_xEntry.m_iSpinnerTexture, &g_xEntry.m_iBackdropTexture}) {
    if (*slot >= 0) Kovan_Texture_Release(*slot);
    *slot = -1;
  }
  Kovan_Texture_SetCurrentPool(kShutdownPool);
  Seams().m_pxRegistration->DropInGameMenuCommands();
  if (Seams().m_pxOnline->IsOnlineOn()) Seams().m_pxOnline->StopOnline();
  BH_StateMachine_SetChangeListener(nullptr);
  BH_GameFlow_UnlinkWorld();
  BH_Explosion_Release();
  BH_ThrownObjectTemplate_Clear();
  BH_AnimTables_Shutdown();
  Kovan_Movie_SetSkipDelayHook(nullptr);
}

// The engine's list has to run first, because the tables registered after it would otherwise be
// reset again.
void BH_Game_Reset() {
  Kovan_Engine_Reset();
  BH_Explosion_LoadTemplates();
  Seams().m_pxRegistration->RegisterStaticTables();
  Seams().m_pxMultiplayer->RegisterTables();
}

bool BH_Game_LatchLinkState() {
  g_xEntry.m_bLinkWasConnected = Seams().m_pxOnline->IsLinkConnected();
  return g_xEntry.m_bLinkWasConnected;
}

float BH_Movie_SkipDelay(const char* movieName, float requested) {
  if (movieName == nullptr) return requested;
  // Cuts the folders off at either kind of slash: "Movies\Tes" is compared as "Tes", without
  // regard to case. An extension would remain part of the name and miss the match.
  const char* name = movieName;
  for (const char* c = movieName; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') name = c + 1;
  }
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  return hash == Kovan_Hash_NameNoCase("Harwicke") || hash == Kovan_Hash_NameNoCase("Tes") ? kLogoSkipDelay
                                                                                           : requested;
}

bool BH_Console_QuitHook() {
  BH_Game_EndSession();
  g_xEntry.m_bQuitPending = true;
  // Clearing this lets the next frame take the quit even if an earlier one was already taken.
  g_xEntry.m_bQuitTaken = false;
  return true;
}

// Asks the process as well, since a signal may arrive after this frame copied it into the pending
// flag.
bool BH_Game_IsQuitRequested() { return g_xEntry.m_bQuitPending || Platform().IsProcessQuitRequested(); }

void BH_Game_NoteStateChange() {
  // The taken flag is left out on purpose of the test: a quit taken in "Game" only raised the
  // outcome, and the state that follows still needs the front end's request or the shutdown.
  if (g_xEntry.m_bQuitPending) TakeProcessQuit();
}

// Two loaders are covered: the front end's, and the level's, which counts only inside "Game" while
// the connection machine is loading. The acquire reads make what a loader wrote before setting its
// flag visible to the caller.
bool BH_Game_IsLoaderRunning() {
  BH_CoreStateMachine& core = BH_Game_GetCoreMachine();
  if (core.GetCurrentIndex() == kBHCoreLoadingFrontend &&
      !BH_Core_GetFlags().m_bFrontEndLoaded.load(std::memory_order_acquire))
    return true;
  return core.GetCurrentIndex() == kBHCoreGame &&
         core.GetConnectionMachine().GetCurrentIndex() == kBHConnectionLoading &&
         !BH_Connection_GetFlags().m_bLoadFinished.load(std::memory_order_acquire);
}

bool BH_Game_IsBootThreadRunning() { return g_xEntry.m_bBootThreadRunning.load(std::memory_order_acquire); }

// Call it with no boot thread alive, for clearing the done flag would keep such a thread in its
// loop. Font and texture slots are kept.
void BH_Game_RestartFlow() {
  BH_Game_GetCoreMachine().Restart();
  g_xEntry.m_bBootThreadRunning.store(false);
  g_xEntry.m_bBootDone.store(false);
  g_xEntry.m_dDisconnectDeadline = -1.0;
  g_xEntry.m_bLinkWasConnected = false;
  g_xEntry.m_bQuitPending = false;
  g_xEntry.m_bQuitTaken = false;
  BH_GameFlow_ClearOutcome();
  BH_Game_ResetSetup();
}
