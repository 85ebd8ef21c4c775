/*
 * Picks and loads the loading screen for a level, along with the player's own files, and drives
 * the progress bar and the spoken briefing that go with it. LoadForLevel brings the bar part of
 * the way, BeginLevelProgress hands the rest to the level's load, and EndLevelProgress fills it.
 * StepProgress and StepSpeech are the repeated steps that publish the bar and keep the voice
 * running. While a briefing plays the effects category is silenced; its old volume is kept in
 * m_xLowered until ReleaseSpeech puts it back.
 */
#include "game/frontend/BH_LoadingScreen.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/gui/Kovan_GUIMenuAnimImage.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndLoadingProgress.h"
#include "game/frontend/BH_MultiplayerMenus.h"
#include "game/persistence/BH_Profile.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

// The loading screen's group has a pool apart from the player's files: Close releases it, while
// the player's groups stay until Reload replaces them.
constexpr int32_t kLoadingPool = 5;
// Progress is told in quarters; a GUI message to target 0 goes to every page.
constexpr float kProgressStep = 0.25f;
constexpr uint32_t kEveryPage = 0;
constexpr int32_t kPlayerPool = 6;
constexpr const char* kLoadingGroup = "Loading";
// Indexed by mission number, with the general screen at 0. The index is also the HUD page row, so
// the order must match the rows.
constexpr const char* kMissionScreens[kBHMissions + 1] = {
    "GUIMenu\\Loading.gui",   "GUIMenu\\Loading01.gui", "GUIMenu\\Loading02.gui",
    "GUIMenu\\Loading03.gui", "GUIMenu\\Loading04.gui", "GUIMenu\\Loading05.gui",
    "GUIMenu\\Loading06.gui", "GUIMenu\\Loading07.gui", "GUIMenu\\Loading08.gui"};
constexpr int32_t kMaps = kBHMultiplayerMaps;
// Map rows follow the mission rows: the first map is row 9 and the sixth is row 14.
constexpr int32_t kFirstMapRow = 9;
constexpr const char* kMapScreens[kMaps] = {"GUIMenu\\Loading_M01_A1.gui", "GUIMenu\\Loading_M03_A1.gui",
                                            "GUIMenu\\Loading_M03_A2.gui", "GUIMenu\\Loading_M05_A1.gui",
                                            "GUIMenu\\Loading_M06_A1.gui", "GUIMenu\\Loading_M08_A1.gui"};
// The player's menus, each a resource group of its own named by its path, with how far
// each moves the bar on. The front end's options file comes back for the options pages
// of the pause menu; it is small and moves the bar no further.
constexpr float kScreenFileStep = 0.01f;
constexpr float kPlayerFileStep = 0.1f;
struct PlayerMenu {
  const char* m_pcPath;
  float m_fProgressStep;
};
constexpr PlayerMenu kPlayerMenus[] = {{"GUIMenu\\HUD.gui", kPlayerFileStep},
                                       {"GUIMenu\\InGame.gui", kPlayerFileStep},
                                       {"GUIMenu\\FE_Options.gui", 0.0f}};
// The player's characters: the marines, and in a match the other side as the map's
// enemy set has it.
constexpr const char* kMarineGroup = "PlayerMarine";
constexpr const char* kEnemyGroup = "PlayerRussian";
constexpr uint32_t kRussianCharacterSet = 0x8C6A5DAEu;

void SetCategoryVolume(Kovan_MixerCategory& category, float volume) {
  // Volume and fade target are set together and the fade marked complete, so a fade under way
  // cannot pull the category back to another level.
  category.m_fVolume = category.m_fFadeTarget = volume;
  category.m_fFadeProgress = 1.0f;
  Kovan_Mixer_SetDirty();
}

bool IsPresent(const char* path) {
  std::string resolved;
  return Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kExistingFile, &resolved) ==
         Kovan_PathStatus::kOk;
}

// The file's load moves the bar on by the step from where it stands, and the bar is at
// the step's end once it is loaded, whether or not the file told its size.
void Load(const char* path, const char* group, int32_t pool, float progressStep) {
  // A missing file is skipped without an error, and the bar stays where it was.
  if (!IsPresent(path)) return;
  BH_FrontEndLoadingProgress& progress = BH_FrontEndLoadingProgress_Get();
  // With the bar at 0.30 and a step of 0.10 the file fills it up to 0.40. The cap keeps the sum
  // from passing a full bar.
  const float target = std::min(1.0f, progress.Fraction() + progressStep);
  Kovan_Resource_SetLoadProgress(&progress, target, nullptr);
  BH_SampleLoader_LoadAndReport({path, group, pool}, nullptr);
  progress.SetProgress(target);
}

// The last level's copy goes first: a group of that name cannot be begun again.
void Reload(const char* path, const char* group, float progressStep) {
  Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(group));
  Load(path, group, kPlayerPool, progressStep);
}

void LoadPlayerCharacters() {
  if (BH_Game_IsSinglePlayer()) {
    // Single player has no opposing player character, so the one a match may have left loaded is
    // let go.
    Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(kEnemyGroup));
    Reload("Characters\\SP_Marine.kvr", kMarineGroup, kPlayerFileStep);
    return;
  }
  Reload("Characters\\MP_Marine.kvr", kMarineGroup, kPlayerFileStep);
  // Any set other than the Russian one loads the Korean character. Both files share one group
  // name, so switching sides replaces the old model instead of adding to it.
  const bool russian = BH_Seams_Get().m_pxMultiplayer->EnemyCharacterSet() == kRussianCharacterSet;
  Reload(russian ? "Characters\\MP_Russian.kvr" : "Characters\\MP_Korean.kvr", kEnemyGroup, kPlayerFileStep);
}

bool RequireStartButtonCommand(int32_t value, bool noArgument, bool help) {
  if (help || noArgument) {
    // Passing true prints the text even when the command was merely called without its argument.
    BH_Console_Help(
        true, u"Call this if the loading screen needs to wait until the start button has been pressed.");
    return true;
  }
  BH_LoadingScreen_Get().RequireStartButton(value != 0);
  return true;
}

bool StartButtonPressedCommand(bool help) {
  if (BH_Console_Help(help, u"Called when the loading screen's start button has been pressed.")) return true;
  BH_LoadingScreen_Get().StartButtonPressed();
  return true;
}

}  // namespace

BH_LoadingChoice BH_LoadingScreen_Choose(const char* levelPath, bool singlePlayer) {
  if (singlePlayer) {
    const int32_t mission = BH_Game_GetMissionNumber(levelPath);
    // A level without a mission number in range takes row 0, the general screen.
    const int32_t row = mission >= 1 && mission <= kBHMissions ? mission : 0;
    return {row, kMissionScreens[row]};
  }
  // A null path or one that matches no map falls back to the first map, row 9. The comparison
  // ignores case, and the map numbers passed on start at 1.
  int32_t map = 0;
  for (int32_t i = 0; i < kMaps; ++i)
    if (levelPath != nullptr && strcasecmp(levelPath, BH_Multiplayer_GetLevelPath(i + 1)) == 0) map = i;
  return {kFirstMapRow + map, kMapScreens[map]};
}

std::string BH_LoadingSpeech_Path(const char* levelPath, const char* languageCode) {
  const int32_t mission = BH_Game_GetMissionNumber(levelPath);
  // Mission 1 and levels that are no mission have no speech; the empty string tells StartSpeech to
  // play nothing.
  if (mission < 2 || mission > kBHMissions) return std::string();
  // Mission 3 with "am" or no code gives Sounds\Speech\en\Loading_Screens\M03_load.wav. The
  // literal 0 before the number means the name suits one-digit missions.
  const char* code = languageCode == nullptr || strcasecmp(languageCode, "am") == 0 ? "en" : languageCode;
  char path[128];
  std::snprintf(path, sizeof(path), "Sounds\\Speech\\%s\\Loading_Screens\\M0%d_load.wav", code,
                static_cast<int>(mission));
  return path;
}

void BH_LoadingSpeech_MuteCategory(Kovan_MixerCategory& category, bool mute, BH_LoweredCategory* lowered) {
  // The volume is saved only on the first mute. A second one would otherwise store the 0 set by
  // the first, and the old volume would be lost.
  if (mute && !lowered->m_bLowered) lowered->m_fVolume = category.m_fVolume;
  SetCategoryVolume(category, mute ? 0.0f : lowered->m_fVolume);
  lowered->m_bLowered = mute;
}

BH_LoadingScreen& BH_LoadingScreen_Get() {
  static BH_LoadingScreen screen;
  return screen;
}

void BH_LoadingScreen::Close() {
  BH_LoadingScreenSeam::Close();
  BH_HudSeam& hud = *BH_Seams_Get().m_pxHud;
  // The page goes before the group that holds its file, so it is not left open on released
  // resources. With no page row set there is nothing to close.
  if (m_iPageRow != kBHHudNoPage) hud.ClosePage(m_iPageRow);
  Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(kLoadingGroup));
  // Pages the loading screen's menu opened over itself go with it.
  hud.CloseAllPages();
  m_iPageRow = kBHHudNoPage;
  m_bGuiLoaded.store(false, std::memory_order_release);
}

void BH_LoadingScreen::Reset() {
  // The voice and the lowered volume are put back first, while the fields that describe them still
  // hold their values.
  ReleaseSpeech();
  // Only the base part is assigned afresh; this class's own fields are not touched by it and are
  // set by hand below.
  static_cast<BH_LoadingScreenSeam&>(*this) = BH_LoadingScreenSeam{};
  m_iPageRow = kBHHudNoPage;
  m_bGuiLoaded.store(false, std::memory_order_release);
  m_sLevelPath.clear();
}

void BH_LoadingScreen::RegisterConsoleTable() {
  BH_LoadingScreenSeam::RegisterConsoleTable();
  const BH_ConsoleTableRow table[] = {
      BH_Row_Bool(u"BH.VAR.IsGameLoading", &m_bLoading),
      BH_Row_UInt(u"BH.LoadingScreen.StartButtonIsRequired", RequireStartButtonCommand),
      BH_Row_NoArg(u"BH.LoadingScreen.StartButtonPressed", StartButtonPressedCommand),
      BH_Row_End(),
  };
  BH_ConsoleTable_Register(table);
  BH_FrontEndLoadingProgress& progress = BH_FrontEndLoadingProgress_Get();
  progress.RegisterProgressVariable();
  progress.Reset();
  m_fNextReport = kProgressStep;
}

void BH_LoadingScreen::BeginLevelProgress() {
  // A target of 1 lets the level's load fill whatever LoadForLevel left of the bar.
  Kovan_Resource_SetLoadProgress(&BH_FrontEndLoadingProgress_Get(), 1.0f, nullptr);
}

void BH_LoadingScreen::EndLevelProgress() {
  // The reporter is detached before the bar is set full, so no later load moves it.
  Kovan_Resource_SetLoadProgress(nullptr, 0.0f, nullptr);
  BH_FrontEndLoadingProgress_Get().SetProgress(1.0f);
}

void BH_LoadingScreen::StepProgress() {
  BH_FrontEndLoadingProgress& progress = BH_FrontEndLoadingProgress_Get();
  if (!progress.Publish()) return;
  const float fraction = progress.Published();
  // Prints once for each quarter passed, not for each change. A jump from 0.20 to 0.60 prints 0.60
  // once and moves the next report to 0.75; a full bar is always let through.
  if (fraction < m_fNextReport && fraction < 1.0f) return;
  std::printf("loading: %.2f\n", static_cast<double>(fraction));
  while (m_fNextReport <= fraction) m_fNextReport += kProgressStep;
}

void BH_LoadingScreen::StartAnimations() {
  Kovan_GUIMenu_PlayAnimImages(kEveryPage, 0, kKovanFlipLoop, kKovanAnimImageEndless);
}

void BH_LoadingScreen::LoadForLevel(const char* levelPath, bool frontEndActive) {
  // Copied because StartSpeech needs the path later, when the caller's string may be gone.
  m_sLevelPath = levelPath != nullptr ? levelPath : "";
  const BH_LoadingChoice choice = BH_LoadingScreen_Choose(levelPath, BH_Game_IsSinglePlayer());
  m_iPageRow = choice.m_iPageRow;
  Load(choice.m_pcFile, kLoadingGroup, kLoadingPool, kScreenFileStep);
  // Set before the player's files load, so the screen need not wait for them. The release order
  // makes the loaded data visible to a thread that reads the flag with acquire.
  m_bGuiLoaded.store(true, std::memory_order_release);
  // From an empty bar, with the files present, single player reaches 0.31 here (0.01 + 0.1 + 0.2)
  // and a match 0.41, having two characters to load. With the front end active only the loading
  // screen's 0.01 is added.
  if (!frontEndActive) {
    LoadPlayerCharacters();
    for (const PlayerMenu& menu : kPlayerMenus) Reload(menu.m_pcPath, menu.m_pcPath, menu.m_fProgressStep);
  }
  // The level's own load takes the bar from here on.
  Kovan_Resource_SetLoadProgress(nullptr, 0.0f, nullptr);
  std::printf("loading: the files before the level bring the bar to %.2f\n",
              static_cast<double>(BH_FrontEndLoadingProgress_Get().Fraction()));
}

void BH_LoadingScreen::StartSpeech() {
  BH_LoadingScreenSeam::StartSpeech();
  // A voice already held means the speech was started, so a repeated call does not play it twice.
  if (m_iSpeechVoice >= 0 || !BH_Game_IsSinglePlayer()) return;
  const std::string speech = BH_LoadingSpeech_Path(m_sLevelPath.c_str(), Kovan_Language_GetCurrentCode());
  if (speech.empty()) return;
  m_iSpeechVoice = Kovan_Sound_PlayStream(Kovan_Hash_NameNoCase(speech.c_str()), false, false, 0.0f, 0);
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(m_iSpeechVoice);
  if (voice == nullptr) {
    std::printf("loading: the speech \"%s\" is not among the streamed sounds\n", speech.c_str());
    // Back to -1, so a later call may try again and ReleaseSpeech has no voice to stop.
    m_iSpeechVoice = -1;
    return;
  }
  // The output and the silenced effects are in place before the voice plays, so its first moments
  // are already heard alone.
  voice->SetOutput(kBHSpeechCategory);
  if (Kovan_MixerCategory* effects = Kovan_Mixer_FindCategory(kBHEffectsCategory))
    BH_LoadingSpeech_MuteCategory(*effects, true, &m_xLowered);
  voice->Play();
  std::printf("loading: the speech \"%s\" plays\n", speech.c_str());
}

void BH_LoadingScreen::StepSpeech() {
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(m_iSpeechVoice);
  if (voice == nullptr) return;
  // Nothing else steps the audio while a level loads; without a speech it stays still,
  // clear of the sound chunks the loader thread is reading.
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  // Set on each step, so a change to the speech volume is heard while the voice plays.
  voice->SetVolume(Kovan_Mixer_GetCategoryVolume(Kovan_Mixer_FindCategory(kBHSpeechCategory)));
  // A speech that ends by itself frees its voice here, but the effects stay silent until
  // StopSpeech is called.
  if (!voice->IsPlaying()) Kovan_Sound_StopVoice(&m_iSpeechVoice);
}

void BH_LoadingScreen::StopSpeech() {
  BH_LoadingScreenSeam::StopSpeech();
  ReleaseSpeech();
}

void BH_LoadingScreen::ReleaseSpeech() {
  if (m_iSpeechVoice >= 0) Kovan_Sound_StopVoice(&m_iSpeechVoice);
  // Tested apart from the voice, since the speech may have ended long before and left only the
  // volume to restore. Without a lowered category there is no saved volume to put back.
  if (!m_xLowered.m_bLowered) return;
  if (Kovan_MixerCategory* effects = Kovan_Mixer_FindCategory(kBHEffectsCategory))
    BH_LoadingSpeech_MuteCategory(*effects, false, &m_xLowered);
  // Cleared even when the category is no longer found, so the next speech saves a fresh volume.
  m_xLowered.m_bLowered = false;
}
