#pragma once
// The game's cutscene (kind 0). Before a cutscene takes the view from play it readies the
// local player's human: what it is doing is ended, its controls reset and its aim let go,
// so the character neither runs on under the cutscene nor comes back out of it aiming. A player whose
// character has no human to ready does not lose play to the cutscene: it is not started.
// Before the player controls any character (a cutscene placed to play as the level
// opens) there is nobody to ready and it starts at once. Subtitles are drawn
// only while the player has them switched on, and a soundtrack (speech) in the "en"
// folder is played from the current language's folder (American English keeps "en").

#include <cstddef>
#include <cstdint>

#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/world/entity/Kovan_Entity.h"

class BH_HumanClient;

class BH_Cutscene : public Kovan_Cutscene {
 public:
  explicit BH_Cutscene(const char* name) : Kovan_Cutscene(name) {}

  void Start() override;
  void DrawSubtitle(const char16_t* text, float opacity) override;
  void GetSoundtrackName(char* out, size_t n) const override;
};

// The character the local player controls (kKovanGuidNone: no player, or none controlled
// yet) and its human client (null when that character has none).
struct BH_CutscenePlayer {
  uint32_t m_uCharacter = kKovanGuidNone;
  BH_HumanClient* m_pxHuman = nullptr;
};
// Where the cutscene finds the player's character; the default asks the local player.
struct BH_CutsceneLink {
  BH_CutscenePlayer (*LocalPlayersCharacter)();
};
// Null restores the default.
void BH_Cutscene_SetLink(const BH_CutsceneLink* link);

// Readies the human for a cutscene; true when there was anything to ready. A pending
// action (kBHClientPendingAction) is dropped with the move it drives; a human with a
// pending action but no skin or no moves is left as it is (nothing can end the action),
// so the cutscene starts over it. A human whose server half (on the machine that runs
// it) uses a sentry gun leaves the gun on both halves. Otherwise a human with a pending
// move, a pending swap or anything under way (BH_HumanClient::IsBusy) is settled by one
// frame update. A readied human's controls are reset, its weapon's model put in its hand
// when it is not there and its aim let go.
bool BH_Cutscene_ReadyHuman(BH_HumanClient& human);

// Moves the name's first "en" folder ("\\en\\") into the language's, unless the code is
// "am" (American English speaks from the English folder).
void BH_Cutscene_LocaliseSpeechFolder(char* name, const char* languageCode);

// The player's subtitles switch.
bool BH_Hooks_SubtitlesEnabled();
// Kind 0: a new BH_Cutscene of that name; any other kind: null (the engine's own).
Kovan_Cutscene* BH_Hooks_CreateCutscene(int32_t kind, const char* name);
