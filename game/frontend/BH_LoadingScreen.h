#pragma once
// The loading screen of a level: the menu file chosen for it (by mission in single
// player, by multiplayer map otherwise) loaded on the loader thread with the player's
// menus, the start-button wait its menu drives through the console, and the spoken
// mission introduction chosen for it.

#include <atomic>
#include <cstdint>
#include <string>

#include "game/flow/BH_Seams.h"

struct Kovan_MixerCategory;

struct BH_LoadingChoice {
  int32_t m_iPageRow;
  const char* m_pcFile;
};
// Single player: missions 1..8 have their own screen, any other level the plain one;
// multiplayer: the map whose level is the path (none found: the first map's).
BH_LoadingChoice BH_LoadingScreen_Choose(const char* levelPath, bool singlePlayer);
// The mission introduction of a level in the language given (American speaks English);
// empty for a level without one (mission 1, and every level that is not a mission).
std::string BH_LoadingSpeech_Path(const char* levelPath, const char* languageCode);

// The mixer category the speech is heard over, silenced at once and given back the
// volume it had. Muting one already muted keeps the first remembered volume, so the
// category can never come back silent.
struct BH_LoweredCategory {
  float m_fVolume = 1.0f;
  bool m_bLowered = false;
};
void BH_LoadingSpeech_MuteCategory(Kovan_MixerCategory& category, bool mute, BH_LoweredCategory* lowered);

class BH_LoadingScreen : public BH_LoadingScreenSeam {
 public:
  void Close() override;
  void RegisterConsoleTable() override;
  void LoadForLevel(const char* levelPath, bool frontEndActive) override;
  bool IsGuiLoaded() override { return m_bGuiLoaded.load(std::memory_order_acquire); }
  int32_t GetPageRow() override { return m_iPageRow; }
  // The mission introduction plays in the speech category, the effects muted under it.
  void StartSpeech() override;
  // Follows the speech category's volume; the voice is let go once it has finished.
  void StepSpeech() override;
  // Stops the voice and gives the effects back their volume.
  void StopSpeech() override;
  bool IsSpeechPlaying() const { return m_iSpeechVoice >= 0; }
  bool IsCategoryLowered() const { return m_xLowered.m_bLowered; }
  void BeginLevelProgress() override;
  void EndLevelProgress() override;
  // Prints "loading: f" each time the published fraction passes a quarter, and at 1.
  void StepProgress() override;
  // Loops the page's flip-book.
  void StartAnimations() override;

  // The console table's commands.
  void RequireStartButton(bool required) { m_bStartRequired = required; }
  void StartButtonPressed() { m_bStartPressed = true; }
  bool* LoadingFlag() { return &m_bLoading; }
  // As built (tests).
  void Reset();

 private:
  void ReleaseSpeech();

  int32_t m_iPageRow = kBHHudNoPage;
  // Set by the loader thread, polled by the main thread.
  std::atomic<bool> m_bGuiLoaded{false};
  std::string m_sLevelPath;
  float m_fNextReport = 0.0f;
  int32_t m_iSpeechVoice = -1;
  BH_LoweredCategory m_xLowered;
};

BH_LoadingScreen& BH_LoadingScreen_Get();
