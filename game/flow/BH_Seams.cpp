/*
 * Routes what the game flow asks of the platform, front end, HUD, cameras, multiplayer, online
 * services, local player and host through one set of replaceable objects, and gives the plain
 * behaviour of each. The set starts out pointing at the program's own objects; BH_Seams_Install
 * swaps single entries and BH_Seams_Reset brings the defaults back. Some methods forward straight
 * to the engine, others answer as if nothing were there, and many note their name in a shared call
 * list. That list fills only while recording is on and has its own lock, whereas the set of
 * objects has none.
 */
#include "game/flow/BH_Seams.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/frontend/BH_Disconnect.h"
#include "game/frontend/BH_FrontEnd.h"
#include "game/frontend/BH_HudPages.h"
#include "game/frontend/BH_InGameMenus.h"
#include "game/frontend/BH_LoadingScreen.h"
#include "game/frontend/BH_MultiplayerMenus.h"
#include "game/persistence/BH_GameRegistration.h"
#include "game/persistence/BH_Storage.h"
#include "game/player/BH_CameraShake.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerController.h"
#include "platform/kernel/Kovan_Thread.h"
#include "platform/kernel/Kovan_Timer.h"
#include "platform/process/Kovan_ProcessSignals.h"

namespace {

constexpr int32_t kDefaultStack = 2;
// The id that stands for no one: the answer for the player, the character and the profile's
// checkpoint when there is none.
constexpr uint32_t kNoneId = 999;

// The loader threads record too.
std::mutex g_xCallsLock;
// Off at the start, so calls made before BH_Seams_SetRecording(true) leave no trace. Read and
// written under g_xCallsLock.
bool g_bRecording = false;
// Call names in the order the lock let them in, repeats included.
std::vector<std::string> g_asCalls;

// The objects behind the default set that live in this file; the front end, loading screen,
// registration and local player come from their own getters. The set holds plain pointers, so
// these must last as long as the program does.
BH_PlatformSeam g_xPlatform;
BH_HudPages g_xHud;
BH_CameraSeam g_xCamera;
BH_PromptSeam g_xPrompt;
BH_MultiplayerSeam g_xMultiplayer;
BH_OnlineSeam g_xOnline;
BH_HostSeam g_xHost;

// The values are matched to the fields of BH_Seams by position, so a field added or moved there
// needs the same change here.
BH_Seams Defaults() {
  return {&g_xPlatform, &BH_FrontEnd_Get(), &BH_LoadingScreen_Get(), &g_xHud, &g_xCamera, &g_xPrompt,
          &BH_GameRegistration_Get(), &g_xMultiplayer, &g_xOnline, &BH_SessionLocalPlayer_Get(), &g_xHost};
}

// Must stay below the objects it points at: within one file, globals are initialised from top to
// bottom. The getters in Defaults therefore run during static initialisation.
BH_Seams g_xSeams = Defaults();

// A null entry means "keep what is installed". A set whose only non-null entry is m_pxHud replaces
// the HUD and leaves the other ten alone.
template <typename T>
void Take(T*& installed, T* given) {
  if (given != nullptr) installed = given;
}

// Keeps a row usable as a bit number in the 64-bit mask of open pages. Shifting by a negative
// count or by 64 and more is undefined, so kBHHudPageRows may not exceed 64.
bool IsRow(int32_t row) { return row >= 0 && row < kBHHudPageRows; }

}  // namespace

// Switching off keeps what was recorded; BH_Seams_ClearCalls is what empties the list.
void BH_Seams_SetRecording(bool on) {
  std::lock_guard<std::mutex> lock(g_xCallsLock);
  g_bRecording = on;
}
// The flag is tested under the lock, so once BH_Seams_SetRecording(false) has returned no further
// call gets in. The text is copied, so the caller's string need not outlive the call.
void BH_Seams_Record(const char* call) {
  std::lock_guard<std::mutex> lock(g_xCallsLock);
  if (g_bRecording) g_asCalls.emplace_back(call);
}
// Returns a copy made under the lock, so the caller can walk it while loader threads go on
// recording.
std::vector<std::string> BH_Seams_GetCalls() {
  std::lock_guard<std::mutex> lock(g_xCallsLock);
  return g_asCalls;
}
void BH_Seams_ClearCalls() {
  std::lock_guard<std::mutex> lock(g_xCallsLock);
  g_asCalls.clear();
}
// Compares the whole text, case included: "Hud.OpenPage" does not count "Hud.ClosePage". Attempts
// are counted, not successes, since OpenPage records before it checks its row.
int32_t BH_Seams_Count(const char* call) {
  std::lock_guard<std::mutex> lock(g_xCallsLock);
  return static_cast<int32_t>(std::count(g_asCalls.begin(), g_asCalls.end(), call));
}

// Hands out the live set, not a copy: a reference kept across an install or a reset sees the new
// pointers. No lock is taken, so the set should not be changed while another thread reads it.
const BH_Seams& BH_Seams_Get() { return g_xSeams; }

// Merges the given set into the current one. Ownership stays with the caller, whose objects must
// live until they are replaced or BH_Seams_Reset runs; passing null does not remove one.
void BH_Seams_Install(const BH_Seams& seams) {
  Take(g_xSeams.m_pxPlatform, seams.m_pxPlatform);
  Take(g_xSeams.m_pxFrontEnd, seams.m_pxFrontEnd);
  Take(g_xSeams.m_pxLoadingScreen, seams.m_pxLoadingScreen);
  Take(g_xSeams.m_pxHud, seams.m_pxHud);
  Take(g_xSeams.m_pxCamera, seams.m_pxCamera);
  Take(g_xSeams.m_pxPrompt, seams.m_pxPrompt);
  Take(g_xSeams.m_pxRegistration, seams.m_pxRegistration);
  Take(g_xSeams.m_pxMultiplayer, seams.m_pxMultiplayer);
  Take(g_xSeams.m_pxOnline, seams.m_pxOnline);
  Take(g_xSeams.m_pxLocalPlayer, seams.m_pxLocalPlayer);
  Take(g_xSeams.m_pxHost, seams.m_pxHost);
}

void BH_Seams_Reset() {
  BH_LoadingScreen_Get().Reset();
  g_xHud = BH_HudPages{};
  g_xMultiplayer = BH_MultiplayerSeam{};
  g_xHost = BH_HostSeam{};
  BH_FrontEnd_Get().Reset();
  BH_Menus_Reset();
  BH_Storage_Reset();
  BH_SessionLocalPlayer_Get().Destroy();
  // Last, so that anything the resets above reach through BH_Seams_Get still finds the set that
  // was installed.
  g_xSeams = Defaults();
}

// The platform.
bool BH_PlatformSeam::StartThread(const char* name, void (*routine)(void*), void* argument) {
  return Kovan_Thread_Start(name, routine, argument, kDefaultStack);
}
void BH_PlatformSeam::Sleep(float seconds) { Kovan_Thread_Sleep(seconds); }
void BH_PlatformSeam::Yield() { Kovan_Thread_Yield(); }
void BH_PlatformSeam::StepClock() { Kovan_Time_UpdateFrame(); }
float BH_PlatformSeam::GetRealFrameTime() { return Kovan_Time_GetClock().frameTime; }
float BH_PlatformSeam::GetGameFrameTime() { return Kovan_Time_GetClock().gameDelta; }
// Reads the timer itself, not the frame clock that the frame times above come from.
double BH_PlatformSeam::GetNow() { return static_cast<double>(Kovan_Timer_TicksToSeconds(Kovan_Timer_GetTicks())); }
float BH_PlatformSeam::GetPacedFrameRate() { return Kovan_Time_GetClock().pacedFrameRate; }
void BH_PlatformSeam::SetPacedFrameRate(float framesPerSecond) { Kovan_Time_SetPacedFrameRate(framesPerSecond); }
void BH_PlatformSeam::SetFrameRateCap(float framesPerSecond) { Kovan_Time_SetFrameRateCap(framesPerSecond); }
// Judged by the time scale and not by the last game delta, so a frame of zero length at normal
// scale does not count as stopped.
bool BH_PlatformSeam::IsGameClockStopped() { return Kovan_Time_GetTimeScale() <= 0.0f; }
bool BH_PlatformSeam::IsWindowMinimised() { return Kovan_Platform_GetWindowState().minimised; }
// The model draw statistics start again here, so they cover one frame and do not add up over the
// run.
void BH_PlatformSeam::BeginFrame() {
  Kovan_Render_BeginFrame();
  Kovan_Model_ResetDrawStatistics();
}
void BH_PlatformSeam::EndFrame() { Kovan_Render_EndFrame(); }
uint32_t BH_PlatformSeam::GetPresentedFrames() { return Kovan_Render_GetFrameStats().m_uFrameCounter; }
// An opaque black quad over the whole back buffer leaves what a clear of the target to
// black leaves, and the clear is a fill where the quad was a shaded draw of every pixel
// (most of an idle front-end frame). The quads queued before it are drawn first, as
// they would have been under the quad.
void BH_PlatformSeam::DrawBlackQuad() {
  Kovan_PC_FlushQuadBatches();
  // Without a device nothing is cleared, though the queued quads have already been flushed.
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // With no rectangles given, Direct3D clears the current viewport of the bound target, so that
  // viewport has to span the back buffer for the whole screen to turn black. Only the colour is
  // cleared: the depth 1.0 and stencil 0 are ignored without their own flags.
  if (device != nullptr) device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
}
void BH_PlatformSeam::DrawBusy(float angle) { BH_LoadingScreen_DrawBusy(angle); }
void BH_PlatformSeam::UpdateConsole() { Kovan_Console_Update(); }
void BH_PlatformSeam::DrawConsole() { Kovan_Console_Draw(); }
void BH_PlatformSeam::SelectFont(int32_t slot) { Kovan_Font_Select(slot); }
// The input frame begins before the action maps are worked out, so that they are worked out from
// this frame's input and not the last one's.
void BH_PlatformSeam::BeginInputFrame() {
  Kovan_Input_BeginFrame();
  Kovan_Input_UpdateActionMaps();
}
// Repeats only the second step of BeginInputFrame, so the maps can be worked out again within a
// frame without beginning another input frame.
void BH_PlatformSeam::ReevaluateActionMaps() { Kovan_Input_UpdateActionMaps(); }
// The preset's own fade times: the mixer reads a negative fade as the preset's.
bool BH_PlatformSeam::QueueMixerPreset(const char* name) {
  return Kovan_Mixer_QueuePreset(Kovan_Hash_NameNoCase(name), -1.0f);
}
// Hashes the name the same way as QueueMixerPreset, without regard to case, so both find the same
// preset however the name is spelt. The fade is the caller's here.
bool BH_PlatformSeam::UnqueueMixerPreset(const char* name, float fadeSeconds) {
  return Kovan_Mixer_UnqueuePreset(Kovan_Hash_NameNoCase(name), fadeSeconds);
}
bool BH_PlatformSeam::PlayMovie(const char* name, float skipAfterSeconds) {
  // Track 0, mode 2, not looping: the logo movies as the core machine plays them.
  return Kovan_Movie_PlayFullScreen(name, 0, skipAfterSeconds, 2, false);
}
bool BH_PlatformSeam::IsProcessQuitRequested() { return Kovan_Process_IsQuitRequested(); }

// The front end's interface default: a front end with nothing loaded that enters,
// answers the loading frontend state, and never leaves.
int32_t BH_FrontEndSeam::ChooseEntry() {
  BH_Seams_Record("FrontEnd.ChooseEntry");
  return 3;
}
void BH_FrontEndSeam::LoadMenus() { BH_Seams_Record("FrontEnd.LoadMenus"); }
void BH_FrontEndSeam::Enter() { BH_Seams_Record("FrontEnd.Enter"); }
void BH_FrontEndSeam::Update() { BH_Seams_Record("FrontEnd.Update"); }
// The two questions answer without recording, so polling them does not fill the call list; Update,
// by contrast, adds an entry each time.
bool BH_FrontEndSeam::HasAskedToLeave() { return false; }
bool BH_FrontEndSeam::HasAskedToQuit() { return false; }
void BH_FrontEndSeam::SetUpMission() { BH_Seams_Record("FrontEnd.SetUpMission"); }
void BH_FrontEndSeam::Exit() { BH_Seams_Record("FrontEnd.Exit"); }
void BH_FrontEndSeam::ShowDisconnectMessage() { BH_Seams_Record("FrontEnd.ShowDisconnectMessage"); }
void BH_FrontEndSeam::ShowMessagePage(const char*) { BH_Seams_Record("FrontEnd.ShowMessagePage"); }
void BH_FrontEndSeam::ReturnToMainMenu() { BH_Seams_Record("FrontEnd.ReturnToMainMenu"); }
void BH_FrontEndSeam::RequestQuit() { BH_Seams_Record("FrontEnd.RequestQuit"); }
void BH_FrontEndSeam::PerFrame() {}
void BH_FrontEndSeam::DrawMovieOverlays() {}

// Loading screens.
void BH_LoadingScreenSeam::Close() { BH_Seams_Record("LoadingScreen.Close"); }
// Leaves m_bLoading alone: only the start button's two flags are dropped.
void BH_LoadingScreenSeam::ClearStartButtonFlags() {
  BH_Seams_Record("LoadingScreen.ClearStartButtonFlags");
  m_bStartRequired = false;
  m_bStartPressed = false;
}
void BH_LoadingScreenSeam::SetFlags(bool loading, bool startRequired, bool startPressed) {
  BH_Seams_Record("LoadingScreen.SetFlags");
  m_bLoading = loading;
  m_bStartRequired = startRequired;
  m_bStartPressed = startPressed;
}
// Ending the load can also answer the start prompt. After SetFlags(true, true, false) the screen
// waits; SetLoading(false) with m_bPressesItself set marks the button pressed, and
// IsWaitingForStartButton turns false. Without it the wait goes on until the flags are changed.
void BH_LoadingScreenSeam::SetLoading(bool loading) {
  m_bLoading = loading;
  if (!loading && m_bPressesItself) m_bStartPressed = true;
}
void BH_LoadingScreenSeam::ClearStartRequired() { m_bStartRequired = false; }
// Does not look at m_bLoading, so it can be true while the level is still loading.
bool BH_LoadingScreenSeam::IsWaitingForStartButton() { return m_bStartRequired && !m_bStartPressed; }
void BH_LoadingScreenSeam::RegisterConsoleTable() { BH_Seams_Record("LoadingScreen.RegisterConsoleTable"); }
void BH_LoadingScreenSeam::LoadForLevel(const char*, bool) {}
bool BH_LoadingScreenSeam::IsGuiLoaded() { return false; }
int32_t BH_LoadingScreenSeam::GetPageRow() { return kBHHudNoPage; }
void BH_LoadingScreenSeam::StartSpeech() { BH_Seams_Record("LoadingScreen.StartSpeech"); }
void BH_LoadingScreenSeam::StepSpeech() {}
void BH_LoadingScreenSeam::StopSpeech() { BH_Seams_Record("LoadingScreen.StopSpeech"); }

// HUD pages.
bool BH_HudSeam::OpenPage(int32_t row) {
  BH_Seams_Record("Hud.OpenPage");
  if (!IsRow(row)) return false;
  // Row 5 sets bit 5, which is 0x20. The 1 has to be 64 bits wide, or rows from 32 up would shift
  // out of an int.
  m_uOpenRows |= uint64_t{1} << row;
  return true;
}
// False for a row out of range as well as for a page that is not open, so true means this call
// closed it.
bool BH_HudSeam::ClosePage(int32_t row) {
  BH_Seams_Record("Hud.ClosePage");
  if (!IsPageOpen(row)) return false;
  m_uOpenRows &= ~(uint64_t{1} << row);
  return true;
}
// The range test comes first because it guards the shift. With rows 3 and 5 open the mask is 0x28:
// row 3 gives 5 & 1 = 1, open; row 4 gives 2 & 1 = 0, closed.
bool BH_HudSeam::IsPageOpen(int32_t row) { return IsRow(row) && (m_uOpenRows >> row & 1u) != 0; }
// Loaded and open are separate here: a page can be open by its bit while this still answers false.
bool BH_HudSeam::IsPageLoaded(int32_t) { return false; }
// Clears the mask in one step without going through ClosePage, so the list gains a single entry
// however many pages were open.
void BH_HudSeam::CloseAllPages() {
  BH_Seams_Record("Hud.CloseAllPages");
  m_uOpenRows = 0;
}
void BH_HudSeam::ClearMenuItemCache() { BH_Seams_Record("Hud.ClearMenuItemCache"); }
void BH_HudSeam::UpdatePage(int32_t, float) {}
void BH_HudSeam::DrawPage(int32_t) {}
void BH_HudSeam::ShowOverlay(int32_t) { BH_Seams_Record("Hud.ShowOverlay"); }
void BH_HudSeam::HideOverlay(int32_t) { BH_Seams_Record("Hud.HideOverlay"); }
void BH_HudSeam::ResetMultiplayerHud() { BH_Seams_Record("Hud.ResetMultiplayerHud"); }

// Cameras and the prompt.
// The cameras: the game's view mode and the shake pool.
void BH_CameraSeam::SetGameCameraMode(int32_t mode) { BH_SetViewMode(mode); }
// Clearing and stopping come to the same thing here: both stop every shake, whoever owns it.
void BH_CameraSeam::ClearShakes() { BH_CameraShake_StopAll(); }
void BH_CameraSeam::StopShakes() { BH_CameraShake_StopAll(); }
void BH_CameraSeam::StartShake(uint32_t shake, uint32_t owner) { BH_CameraShake_Start(shake, owner); }
void BH_PromptSeam::Update() {}
void BH_PromptSeam::Draw() {}

// Registrations, settings, profile and in-game menus.
void BH_RegistrationSeam::RegisterPermanentVariables() { BH_Seams_Record("Registration.PermanentVariables"); }
void BH_RegistrationSeam::RegisterSettings() { BH_Seams_Record("Registration.Settings"); }
void BH_RegistrationSeam::RegisterInGameMenuCommands() { BH_Seams_Record("Registration.InGameMenuCommands"); }
void BH_RegistrationSeam::DropInGameMenuCommands() { BH_Seams_Record("Registration.DropInGameMenuCommands"); }
void BH_RegistrationSeam::RegisterStorageCommands() { BH_Seams_Record("Registration.StorageCommands"); }
void BH_RegistrationSeam::RegisterStaticTables() { BH_Seams_Record("Registration.StaticTables"); }
void BH_RegistrationSeam::RegisterPerLevelVariables() { BH_Seams_Record("Registration.PerLevelVariables"); }
void BH_RegistrationSeam::SetLevelNumber(int32_t) { BH_Seams_Record("Registration.SetLevelNumber"); }
// Skipped until the menu manager is initialised, as is the drawing in DrawMenuOverlay, so both may
// be called every frame from the start.
void BH_RegistrationSeam::UpdateInGameMenus() {
  if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_Update();
}
void BH_RegistrationSeam::UpdateStorage() {}
bool BH_RegistrationSeam::IsBlockingMenuOpen() { return false; }
void BH_RegistrationSeam::DrawMenuOverlay() {
  if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_Render();
}
void BH_RegistrationSeam::DrawSaveIcon() {}
// No profile is kept behind these. SetProfileMission records its call and drops its arguments, so
// the mission still reads 0 and the checkpoint kNoneId afterwards.
uint32_t BH_RegistrationSeam::GetProfileCheckpointId() { return kNoneId; }
int32_t BH_RegistrationSeam::GetProfileMission() { return 0; }
void BH_RegistrationSeam::SetProfileMission(int32_t, uint32_t) { BH_Seams_Record("Registration.SetProfileMission"); }
void BH_RegistrationSeam::SaveSettings() { BH_Seams_Record("Registration.SaveSettings"); }
void BH_RegistrationSeam::SaveCheckpointFile() { BH_Seams_Record("Registration.SaveCheckpointFile"); }
void BH_RegistrationSeam::ClearMissionCounters() { BH_Seams_Record("Registration.ClearMissionCounters"); }
void BH_RegistrationSeam::CompleteMission() { BH_Seams_Record("Registration.CompleteMission"); }
bool BH_RegistrationSeam::TakeProfileChangedSignal() { return false; }
// With no mission list the next level is the one just played.
void BH_RegistrationSeam::StartNextLevel() {
  BH_Seams_Record("Registration.StartNextLevel");
  // Only the outcome's flag is raised; no level is chosen or loaded here.
  BH_GameFlow_GetOutcome().m_bNextMap = true;
}

// Multiplayer rules.
void BH_MultiplayerSeam::LoadDefaultRules() { BH_Seams_Record("Multiplayer.LoadDefaultRules"); }
void BH_MultiplayerSeam::RegisterRules() { BH_Seams_Record("Multiplayer.RegisterRules"); }
void BH_MultiplayerSeam::RegisterTables() {
  BH_Seams_Record("Multiplayer.RegisterTables");
  BH_Multiplayer_RegisterCommands();
}
void BH_MultiplayerSeam::SessionStart() { BH_Seams_Record("Multiplayer.SessionStart"); }
void BH_MultiplayerSeam::SessionEnd() {
  BH_Seams_Record("Multiplayer.SessionEnd");
  // Every match ends its lobby: the members' connections close and the host drops them.
  if (Kovan_Lobby_IsInGame()) Kovan_Lobby_EndGame();
}
// Remembers whether the match began with the lobby in game, which IsMatchOver and EndMatch depend
// on. The time given is not used.
void BH_MultiplayerSeam::BeginMatch(double) {
  BH_Seams_Record("Multiplayer.BeginMatch");
  m_bLobbyMatch = Kovan_Lobby_IsInGame();
}
// A lobby match is over once the lobby has left its game. A match begun without a lobby is never
// over by this test, so something else has to end it.
bool BH_MultiplayerSeam::IsMatchOver() { return m_bLobbyMatch && !Kovan_Lobby_IsInGame(); }
void BH_MultiplayerSeam::EndMatch() {
  BH_Seams_Record("Multiplayer.EndMatch");
  // Tested against the remembered flag and not the lobby's present state: by the time a match is
  // over the lobby is no longer in game, and the result would otherwise go unreported.
  if (m_bLobbyMatch) Kovan_Lobby_ReportGameResult(true);
  // Makes a second EndMatch report nothing and IsMatchOver answer false until the next BeginMatch.
  m_bLobbyMatch = false;
}
void BH_MultiplayerSeam::ShutdownHook() { BH_Seams_Record("Multiplayer.ShutdownHook"); }
void BH_MultiplayerSeam::DrawKillFeed() {}
void BH_MultiplayerSeam::BuildScoreboard() { BH_Seams_Record("Multiplayer.BuildScoreboard"); }
void BH_MultiplayerSeam::ScoreKill(uint32_t, const BH_DamageEvent&) { BH_Seams_Record("Multiplayer.ScoreKill"); }
uint32_t BH_MultiplayerSeam::EnemyCharacterSet() { return 0; }
BH_GameInfoRules BH_MultiplayerSeam::GetRules() { return m_xRules; }
void BH_MultiplayerSeam::SetRules(const BH_GameInfoRules& rules) { m_xRules = rules; }
// The game type is ignored: whatever SetRules stored is replaced by default rules.
void BH_MultiplayerSeam::LoadRulesForGameType(int32_t) {
  BH_Seams_Record("Multiplayer.LoadRulesForGameType");
  m_xRules = BH_GameInfoRules{};
}
bool BH_MultiplayerSeam::IsTeamGame() { return false; }
void BH_MultiplayerSeam::RegisterTeam(int32_t) { BH_Seams_Record("Multiplayer.RegisterTeam"); }
void BH_MultiplayerSeam::StartLobbyGame() { Kovan_Lobby_StartGame(); }
void BH_MultiplayerSeam::EndLobbyGame() { Kovan_Lobby_EndGame(); }
bool BH_MultiplayerSeam::ReportLobbyResult(bool completed) { return Kovan_Lobby_ReportGameResult(completed); }

// Link, lobby and online services.
// The link state is the engine's, brought up by the "NetLink" commands.
void BH_OnlineSeam::StepLinkState() { Kovan_NetLink_Step(); }
bool BH_OnlineSeam::IsLinkConnected() { return Kovan_NetLink_IsConnected(); }
// The lobby is stepped before the multiplayer front end, so the menus work from its state of this
// frame.
void BH_OnlineSeam::UpdateLobby() {
  Kovan_Lobby_Update();
  BH_Multiplayer_UpdateFrontEnd();
}
// In use means that a lobby object exists, whether or not its game has started; IsLobbyInGame is
// the narrower question.
bool BH_OnlineSeam::IsLobbyInUse() { return Kovan_Lobby_Get() != nullptr; }
bool BH_OnlineSeam::IsLobbyInGame() { return Kovan_Lobby_IsInGame(); }
int32_t BH_OnlineSeam::GetLobbyDisconnectReason() { return Kovan_Lobby_GetError(); }
void BH_OnlineSeam::ClearLobbyError() {
  BH_Seams_Record("Online.ClearLobbyError");
  Kovan_Lobby_ClearError();
}
// A client's transport keeps the reason it could not reach or lost the host.
int32_t BH_OnlineSeam::GetSessionDisconnectReason() {
  // Asks for a session before asking what kind it is. With no session, in a game that is not
  // networked, or on the host, the answer is 0, meaning no reason.
  if (!Kovan_Net_HasSession() || !Kovan_Net_IsNetworked() || Kovan_Net_IsHost()) return 0;
  return static_cast<int32_t>(Kovan_NetMessaging_DisconnectReason());
}
bool BH_OnlineSeam::IsOnlineOn() { return Kovan_Online_IsOn(); }
void BH_OnlineSeam::StopOnline() {
  BH_Seams_Record("Online.Stop");
  Kovan_Online_Stop();
}
bool BH_OnlineSeam::PartyAsksToLeave() { return false; }
void BH_OnlineSeam::ShowDisconnectMessage() {
  BH_Seams_Record("Online.ShowDisconnectMessage");
  BH_Game_ShowDisconnectMessage();
}
int32_t BH_OnlineSeam::GetServerMachine() { return 0; }

// The local player: none is made until the player work fills this place.
bool BH_LocalPlayerSeam::Create() {
  BH_Seams_Record("LocalPlayer.Create");
  return false;
}
void BH_LocalPlayerSeam::Destroy() { BH_Seams_Record("LocalPlayer.Destroy"); }
bool BH_LocalPlayerSeam::Exists() { return false; }
uint32_t BH_LocalPlayerSeam::GetId() { return kNoneId; }
uint32_t BH_LocalPlayerSeam::GetCharacterId() { return kNoneId; }
uint16_t BH_LocalPlayerSeam::GetEntityType() { return 0; }
BH_LocalPlayer* BH_LocalPlayerSeam::GetObject() { return nullptr; }
bool BH_LocalPlayerSeam::SelectLoadoutIndex(int32_t) {
  BH_Seams_Record("LocalPlayer.SelectLoadoutIndex");
  return false;
}
void BH_LocalPlayerSeam::SelectExplosive(uint32_t) { BH_Seams_Record("LocalPlayer.SelectExplosive"); }
void BH_LocalPlayerSeam::TellHudPageOpened() { BH_Seams_Record("LocalPlayer.TellHudPageOpened"); }
bool BH_LocalPlayerSeam::DrawCharacterRadar() {
  BH_Seams_Record("LocalPlayer.DrawCharacterRadar");
  return false;
}
// In single player this machine is the host, which permits the spawn at once.
void BH_LocalPlayerSeam::RequestSpawn() {
  BH_Seams_Record("LocalPlayer.RequestSpawn");
  BH_LocalPlayer_SetSpawnPermitted(true);
}

// The host's players.
bool BH_HostSeam::CreatePlayerRecord(uint32_t guid) {
  BH_Seams_Record("Host.CreatePlayerRecord");
  DeletePlayerRecord(guid);
  BH_ServerPlayerRecord record;
  record.m_uGuid = guid;
  m_axRecords.push_back(record);
  return true;
}
// The pointer leads into a vector, so creating, deleting or clearing records may invalidate it.
// Look the record up again after any of these.
BH_ServerPlayerRecord* BH_HostSeam::FindPlayerRecord(uint32_t guid) {
  for (BH_ServerPlayerRecord& record : m_axRecords) {
    if (record.m_uGuid == guid) return &record;
  }
  return nullptr;
}
// A guid without a record is no error: nothing is erased. Its characters are not touched.
void BH_HostSeam::DeletePlayerRecord(uint32_t guid) {
  std::erase_if(m_axRecords, [guid](const BH_ServerPlayerRecord& record) { return record.m_uGuid == guid; });
}
// Drops the character ids along with the records.
void BH_HostSeam::ClearPlayerRecords() {
  m_axRecords.clear();
  m_auCharacters.clear();
}
// Notes only the id and ignores the other arguments. Repeated ids are stored again, which
// CharacterExists does not notice, since it asks only whether the id occurs.
bool BH_HostSeam::CreatePlayerCharacter(uint32_t characterId, int32_t, uint32_t, int32_t) {
  BH_Seams_Record("Host.CreatePlayerCharacter");
  m_auCharacters.push_back(characterId);
  return true;
}
// Still true after the player's record is deleted; the ids go when ClearPlayerRecords or
// BH_Seams_Reset empties the list.
bool BH_HostSeam::CharacterExists(uint32_t characterId) {
  return std::find(m_auCharacters.begin(), m_auCharacters.end(), characterId) != m_auCharacters.end();
}
