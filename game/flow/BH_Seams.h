#pragma once
// The named places where the game's flow meets the parts of the game built later (the
// HUD pages, the cameras, the interaction prompt, the loading screen, the console tables
// and settings, the front end, the multiplayer rules, the network link and lobby, the
// local player) and the platform it runs on (threads, clock, frame, movies). Each is an
// interface whose own methods are the default: they record the call by name (while
// recording is on) and answer as a single-player game with nothing else built would.
// The work that fills a place derives from the interface and installs its object;
// tests install doubles the same way. Main thread only, but for the platform's thread
// start, sleep and yield, and the front end's and loading screen's loads, which run on
// the loader threads.

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/BH_GameInfo.h"

class BH_LocalPlayer;
struct BH_DamageEvent;

// The recorded calls, "Seam.Call" each, in order; recording starts off.
void BH_Seams_SetRecording(bool on);
void BH_Seams_Record(const char* call);
std::vector<std::string> BH_Seams_GetCalls();
void BH_Seams_ClearCalls();
// How often a call was recorded.
int32_t BH_Seams_Count(const char* call);

// HUD page rows: 33 rows; row 33 means none.
inline constexpr int32_t kBHHudPageRows = 33;
inline constexpr int32_t kBHHudNoPage = 33;
inline constexpr int32_t kBHHudPausePage = 17;
inline constexpr int32_t kBHHudGameOverPage = 18;
inline constexpr int32_t kBHHudBannerPage = 23;
inline constexpr int32_t kBHHudMultiplayerEndPage = 26;

// The platform under the flow. The default uses the engine: Kovan_Thread_Start (default
// stack), the frame clock, the renderer's frame bracket and its frame counter, the
// console, the input frame and the full-screen movie player.
class BH_PlatformSeam {
 public:
  virtual ~BH_PlatformSeam() = default;
  virtual bool StartThread(const char* name, void (*routine)(void*), void* argument);
  virtual void Sleep(float seconds);
  virtual void Yield();
  // The clock: one step (it paces the loop), the real and the scaled frame time, the
  // time now in seconds, the paced rate (0 none) and the frame-rate cap.
  virtual void StepClock();
  virtual float GetRealFrameTime();
  virtual float GetGameFrameTime();
  virtual double GetNow();
  virtual float GetPacedFrameRate();
  virtual void SetPacedFrameRate(float framesPerSecond);
  virtual void SetFrameRateCap(float framesPerSecond);
  virtual bool IsGameClockStopped();
  // Whether the program's window is minimised (nothing drawn is seen).
  virtual bool IsWindowMinimised();
  // The render frame and what every frame may carry.
  virtual void BeginFrame();
  virtual void EndFrame();
  virtual uint32_t GetPresentedFrames();
  virtual void DrawBlackQuad();
  virtual void DrawBusy(float angle);
  virtual void UpdateConsole();
  virtual void DrawConsole();
  // Makes the font of the slot current (-1: font 0).
  virtual void SelectFont(int32_t slot);
  virtual void BeginInputFrame();
  virtual void ReevaluateActionMaps();
  // The mixer's presets by name; false when the preset is absent or cannot be placed.
  virtual bool QueueMixerPreset(const char* name);
  virtual bool UnqueueMixerPreset(const char* name, float fadeSeconds);
  // Plays the movie blocking; false when it could not be played.
  virtual bool PlayMovie(const char* name, float skipAfterSeconds);
  virtual bool IsProcessQuitRequested();
};

// The front end's menus and flow.
class BH_FrontEndSeam {
 public:
  virtual ~BH_FrontEndSeam() = default;
  // Resets the front end's outcome flags and answers the core state to go to (3).
  virtual int32_t ChooseEntry();
  // Loads the front-end menus; on the loader thread.
  virtual void LoadMenus();
  virtual void Enter();
  virtual void Update();
  virtual bool HasAskedToLeave();
  virtual bool HasAskedToQuit();
  // Makes the mission chosen in the front end the game setup's level.
  virtual void SetUpMission();
  virtual void Exit();
  virtual void ShowDisconnectMessage();
  // The front end's message page with the text key.
  virtual void ShowMessagePage(const char* textKey);
  // Opens and focuses the main page unless it has the focus.
  virtual void ReturnToMainMenu();
  // The process was asked to quit while no level plays: leave the front end to quit.
  virtual void RequestQuit();
  // Once per frame, whatever the state.
  virtual void PerFrame();
  virtual void DrawMovieOverlays();
};

// The loading screens: flags, the start button, the page and the speech.
class BH_LoadingScreenSeam {
 public:
  virtual ~BH_LoadingScreenSeam() = default;
  virtual void Close();
  virtual void ClearStartButtonFlags();
  virtual void SetFlags(bool loading, bool startRequired, bool startPressed);
  virtual void SetLoading(bool loading);
  virtual void ClearStartRequired();
  // Required and not pressed. The default presses the button itself once loading is
  // cleared, as a player who is already waiting would.
  virtual bool IsWaitingForStartButton();
  virtual void RegisterConsoleTable();
  // On the loader thread: the level's loading screen, and the player containers and
  // in-game menus when the front end is not active.
  virtual void LoadForLevel(const char* levelPath, bool frontEndActive);
  virtual bool IsGuiLoaded();
  virtual int32_t GetPageRow();
  virtual void StartSpeech();
  virtual void StepSpeech();
  virtual void StopSpeech();
  // Around the level's own file on the loader thread: its progress is measured between
  // them. Step shows it, once a loading frame on the main thread.
  virtual void BeginLevelProgress() {}
  virtual void EndLevelProgress() {}
  virtual void StepProgress() {}
  // The shown page's animations start (main thread).
  virtual void StartAnimations() {}

  bool IsLoading() const { return m_bLoading; }
  void PressStart() { m_bStartPressed = true; }
  // Off: the button waits for PressStart.
  void SetPressesStartItself(bool on) { m_bPressesItself = on; }

 protected:
  bool m_bLoading = false;
  bool m_bStartRequired = false;
  bool m_bStartPressed = false;
  bool m_bPressesItself = true;
};

// HUD pages, by row; the default keeps which rows are open.
class BH_HudSeam {
 public:
  virtual ~BH_HudSeam() = default;
  virtual bool OpenPage(int32_t row);
  virtual bool ClosePage(int32_t row);
  virtual bool IsPageOpen(int32_t row);
  virtual bool IsPageLoaded(int32_t row);
  virtual void CloseAllPages();
  virtual void ClearMenuItemCache();
  virtual void UpdatePage(int32_t row, float gameSeconds);
  virtual void DrawPage(int32_t row);
  virtual void ShowOverlay(int32_t row);
  virtual void HideOverlay(int32_t row);
  virtual void ResetMultiplayerHud();

 private:
  uint64_t m_uOpenRows = 0;
};

// The character and follow cameras and their shakes: the default sets the game's view
// mode (BH_SetViewMode) and runs the shake pool (game/player/BH_CameraShake.h).
class BH_CameraSeam {
 public:
  virtual ~BH_CameraSeam() = default;
  virtual void SetGameCameraMode(int32_t mode);
  // Both free every shake slot: at a level's start and at its close.
  virtual void ClearShakes();
  virtual void StopShakes();
  // A shake by its name hash, attached to the owner's camera or global (owner 999).
  virtual void StartShake(uint32_t shake, uint32_t owner);
};

// The interaction prompt, stepped and drawn by the world's frame.
class BH_PromptSeam {
 public:
  virtual ~BH_PromptSeam() = default;
  virtual void Update();
  virtual void Draw();
};

// Console variables and tables, settings, profile, storage and in-game menus. The
// default profile holds no checkpoint (999) and mission 0.
class BH_RegistrationSeam {
 public:
  virtual ~BH_RegistrationSeam() = default;
  virtual void RegisterPermanentVariables();
  virtual void RegisterSettings();
  virtual void RegisterInGameMenuCommands();
  virtual void DropInGameMenuCommands();
  virtual void RegisterStorageCommands();
  virtual void RegisterStaticTables();
  virtual void RegisterPerLevelVariables();
  virtual void SetLevelNumber(int32_t number);
  virtual void UpdateInGameMenus();
  virtual void UpdateStorage();
  virtual bool IsBlockingMenuOpen();
  virtual void DrawMenuOverlay();
  virtual void DrawSaveIcon();
  virtual uint32_t GetProfileCheckpointId();
  virtual int32_t GetProfileMission();
  virtual void SetProfileMission(int32_t mission, uint32_t checkpointId);
  virtual void SaveSettings();
  virtual void SaveCheckpointFile();
  virtual void ClearMissionCounters();
  virtual void CompleteMission();
  virtual void StartNextLevel();
  // The front end's profile-changed signal, cleared by taking it.
  virtual bool TakeProfileChangedSignal();
};

// The multiplayer rules and scoring.
class BH_MultiplayerSeam {
 public:
  virtual ~BH_MultiplayerSeam() = default;
  virtual void LoadDefaultRules();
  virtual void RegisterRules();
  virtual void RegisterTables();
  virtual void SessionStart();
  virtual void SessionEnd();
  // Once a frame while a networked session runs.
  virtual void Update() {}
  virtual void BeginMatch(double realTime);
  virtual bool IsMatchOver();
  virtual void EndMatch();
  virtual void ShutdownHook();
  virtual void DrawKillFeed();
  virtual void BuildScoreboard();
  // A death in a match for the scores: the victim and the report of the kill (its first
  // id the killer). The default only records the call.
  virtual void ScoreKill(uint32_t victim, const BH_DamageEvent& report);
  // The character set enemies are made from; the default has none (0).
  virtual uint32_t EnemyCharacterSet();
  // The rules in force, as the game-info record carries them; the default keeps what it
  // was given.
  virtual BH_GameInfoRules GetRules();
  virtual void SetRules(const BH_GameInfoRules& rules);
  virtual void LoadRulesForGameType(int32_t gameType);
  // Teams: whether the game type plays in teams (the default's free-for-all does not),
  // and the team the host gives a player registered with the rules.
  virtual bool IsTeamGame();
  virtual void RegisterTeam(int32_t team);
  // The online lobby's match: started from the lobby's pre-game, ended (the lobby then
  // leaves), and its result noted. The default match is over once the lobby has left.
  virtual void StartLobbyGame();
  virtual void EndLobbyGame();
  virtual bool ReportLobbyResult(bool completed);

 private:
  BH_GameInfoRules m_xRules;
  bool m_bLobbyMatch = false;
};

// The network link state and the lobby, and what the network session's link holds.
// The default steps the engine's link state and is never in a lobby.
class BH_OnlineSeam {
 public:
  virtual ~BH_OnlineSeam() = default;
  virtual void StepLinkState();
  virtual bool IsLinkConnected();
  virtual void UpdateLobby();
  virtual bool IsLobbyInUse();
  virtual bool IsLobbyInGame();
  virtual int32_t GetLobbyDisconnectReason();
  virtual void ClearLobbyError();
  virtual int32_t GetSessionDisconnectReason();
  virtual bool IsOnlineOn();
  virtual void StopOnline();
  virtual bool PartyAsksToLeave();
  virtual void ShowDisconnectMessage();
  // The machine slot of the server as received messages name it.
  virtual int32_t GetServerMachine();
};

// What the host keeps of every player of its session: the server-side player records
// and the player characters made for them. Until the entity types of both are built the
// default keeps the records itself and makes stand-in characters (an id that nothing
// draws), so that a joining player still goes through every step of its admission.
struct BH_ServerPlayerRecord {
  uint32_t m_uGuid = 999;
  uint32_t m_uCharacterId = 999;
  int32_t m_iTeam = 0;
  uint32_t m_uTeamValue = 0;
  int32_t m_iSlot = 0;
};
class BH_HostSeam {
 public:
  virtual ~BH_HostSeam() = default;
  // False when the record cannot be made; a second one for the guid replaces the first.
  virtual bool CreatePlayerRecord(uint32_t guid);
  virtual BH_ServerPlayerRecord* FindPlayerRecord(uint32_t guid);
  virtual void DeletePlayerRecord(uint32_t guid);
  // Every record gone (a new network session starts without any).
  virtual void ClearPlayerRecords();
  // Makes the player character with the id, placed at a start point of the key, with
  // its team and slot; whether it exists afterwards.
  virtual bool CreatePlayerCharacter(uint32_t characterId, int32_t team, uint32_t startPointKey,
                                     int32_t slot);
  virtual bool CharacterExists(uint32_t characterId);

 private:
  std::vector<BH_ServerPlayerRecord> m_axRecords;
  std::vector<uint32_t> m_auCharacters;
};

// The local player: created and released by the session.
class BH_LocalPlayerSeam {
 public:
  virtual ~BH_LocalPlayerSeam() = default;
  // False: the session runs without one.
  virtual bool Create();
  virtual void Destroy();
  virtual bool Exists();
  virtual uint32_t GetId();
  virtual uint32_t GetCharacterId();
  virtual uint16_t GetEntityType();
  virtual void RequestSpawn();
  // The player object, for the world's frame; none by default.
  virtual BH_LocalPlayer* GetObject();
  // The weapon dialogues' choices on the character's weapon and explosive groups; the
  // answer of the weapon group (false without a character, inventory or group).
  virtual bool SelectLoadoutIndex(int32_t index);
  virtual void SelectExplosive(uint32_t key);
  // A HUD page that tells the player's HUD opened.
  virtual void TellHudPageOpened();
  // The radar of the controlled character's HUD, after the menus each drawn frame; false
  // (nothing drawn) when the character has no HUD.
  virtual bool DrawCharacterRadar();
};

struct BH_Seams {
  BH_PlatformSeam* m_pxPlatform;
  BH_FrontEndSeam* m_pxFrontEnd;
  BH_LoadingScreenSeam* m_pxLoadingScreen;
  BH_HudSeam* m_pxHud;
  BH_CameraSeam* m_pxCamera;
  BH_PromptSeam* m_pxPrompt;
  BH_RegistrationSeam* m_pxRegistration;
  BH_MultiplayerSeam* m_pxMultiplayer;
  BH_OnlineSeam* m_pxOnline;
  BH_LocalPlayerSeam* m_pxLocalPlayer;
  BH_HostSeam* m_pxHost = nullptr;
};

// The installed seams (never null).
const BH_Seams& BH_Seams_Get();
// Replaces the non-null entries; null entries keep what is installed.
void BH_Seams_Install(const BH_Seams& seams);
// Every entry back to its default object (the default front end is the game's, game/frontend/BH_FrontEnd.h,
// the default local player the player work's, game/flow/BH_SessionPlayer.h).
void BH_Seams_Reset();
