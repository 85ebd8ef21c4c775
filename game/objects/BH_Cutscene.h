#pragma once
// The game's cutscene (kind 0). Before a cutscene takes the view from play it readies the
// local player's human: a move it is in is ended and its aim let go, so the character
// neither runs on under the cutscene nor comes back out of it aiming. Subtitles are drawn
// only while the player has them switched on, and a soundtrack (speech) in the "en"
// folder is played from the current language's folder (American English keeps "en").

#include <cstddef>
#include <cstdint>

#include "engine/cutscene/Kovan_Cutscene.h"

class BH_HumanClient;

class BH_Cutscene : public Kovan_Cutscene {
 public:
  explicit BH_Cutscene(const char* name) : Kovan_Cutscene(name) {}

  void Start() override;
  void DrawSubtitle(const char16_t* text, float opacity) override;
  void GetSoundtrackName(char* out, size_t n) const override;
};

// Where the cutscene finds the human to ready (null: none, the cutscene simply starts);
// the default is the human client of the character the local player controls.
struct BH_CutsceneLink {
  BH_HumanClient* (*LocalPlayersHuman)();
};
// Null restores the default.
void BH_Cutscene_SetLink(const BH_CutsceneLink* link);

// Ends the human's current move (forced, heard) and lets go of its aim; true when there
// was anything to end.
bool BH_Cutscene_ReadyHuman(BH_HumanClient& human);

// Moves the name's first "en" folder ("\\en\\") into the language's, unless the code is
// "am" (American English speaks from the English folder).
void BH_Cutscene_LocaliseSpeechFolder(char* name, const char* languageCode);

// The player's subtitles switch.
bool BH_Hooks_SubtitlesEnabled();
// Kind 0: a new BH_Cutscene of that name; any other kind: null (the engine's own).
Kovan_Cutscene* BH_Hooks_CreateCutscene(int32_t kind, const char* name);
