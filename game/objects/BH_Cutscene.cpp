#include "game/objects/BH_Cutscene.h"

#include <cstring>

#include "engine/anim/moves/Kovan_MotionController.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_ActorHealth.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/objects/BH_RunReport.h"
#include "game/persistence/BH_Profile.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerControllerHuman.h"

namespace {

BH_CutscenePlayer ControlledCharacter() {
  const BH_LocalPlayer* player = BH_LocalPlayer_Find(Kovan_Net_GetLocalPlayerGuid());
  if (player == nullptr) return {};
  const uint32_t character = player->GetControlledCharacter();
  return {character, character != kKovanGuidNone ? BH_ClientHuman_Find(character) : nullptr};
}

const BH_CutsceneLink kDefaultLink{ControlledCharacter};
const BH_CutsceneLink* g_pxLink = &kDefaultLink;

}  // namespace

void BH_Cutscene_SetLink(const BH_CutsceneLink* link) { g_pxLink = link != nullptr ? link : &kDefaultLink; }

namespace {

// Ends what the human is doing; false when there is nothing to end (or, for a pending
// action without the skin or moves that drive it, nothing that can end it). A pending
// action goes with the move it drives; the sentry gun its server half holds it on is
// left on both halves (the client dismounts now, the server lets the gun go and its
// next record tells the other machines); anything else is settled by one frame.
bool EndWhatTheHumanDoes(BH_HumanClient& human) {
  BH_ActorMoves* moves = human.GetMoves();
  const uint32_t flags = human.GetStateFlags();
  if ((flags & kBHClientPendingAction) != 0) {
    if (human.GetSkin() == nullptr || moves == nullptr) return false;
    human.SetStateFlags(flags & ~kBHClientPendingAction);
    if (moves->GetController().GetCurrentMove() != nullptr)
      moves->GetController().StopCurrentMove(true, false);
    return true;
  }
  if (BH_Human* server = BH_ServerHuman_Find(human.GetGuid());
      server != nullptr && server->GetLinkedActor() != kBHNoPlayer) {
    human.SetMountedObject(kBHNotMounted);
    server->LeaveSentryGun();
    server->ScheduleUpdate();
    return true;
  }
  if (human.GetPendingMove() == kBHPendingMoveNone && human.GetSwapPending() == 0 && !human.IsBusy())
    return false;
  human.SetPendingMove(kBHPendingMoveSettle);
  human.FrameUpdate();
  return true;
}

}  // namespace

// Once what it did is ended, its controls are reset, its weapon is put back in its hand
// (a move may have taken it) and its aim let go.
bool BH_Cutscene_ReadyHuman(BH_HumanClient& human) {
  if (!EndWhatTheHumanDoes(human)) return false;
  BH_PlayerControl_Reset(human.GetGuid());
  if (!human.IsWeaponAttached()) human.AttachWeaponModel();
  human.SetRequests(kBHRequestAim, false);
  return true;
}

void BH_Cutscene_LocaliseSpeechFolder(char* name, const char* languageCode) {
  if (languageCode == nullptr || std::strlen(languageCode) < 2 || std::strcmp(languageCode, "am") == 0) return;
  // A file whose name begins with "en" is no folder: only "\en\" moves.
  char* folder = std::strstr(name, "\\en\\");
  if (folder == nullptr) return;
  folder[1] = languageCode[0];
  folder[2] = languageCode[1];
}

// Only a cutscene that takes the view takes play from the player; one that plays beside
// play leaves the character as it is.
void BH_Cutscene::Start() {
  const BH_CutscenePlayer player = TakesCamera() ? g_pxLink->LocalPlayersCharacter() : BH_CutscenePlayer{};
  if (player.m_uCharacter != kKovanGuidNone && player.m_pxHuman == nullptr) {
    BH_RunReport("cutscene: %s not started; the player's character %u has no human to ready\n",
                 GetName().TextOrEmpty(), player.m_uCharacter);
    return;
  }
  const bool readied = player.m_pxHuman != nullptr && BH_Cutscene_ReadyHuman(*player.m_pxHuman);
  char speech[kKovanSoundtrackNameBytes];
  GetSoundtrackName(speech, sizeof(speech));
  BH_RunReport("cutscene: %s starts; %s; subtitles %s; speech \"%s\"\n", GetName().TextOrEmpty(),
               !TakesCamera()                ? "it plays beside play"
               : player.m_pxHuman == nullptr ? "no human to ready"
               : readied ? "the player's human is readied (stopped, controls reset, aim let go)"
                         : "the player's human is ready",
               BH_Hooks_SubtitlesEnabled() ? "on" : "off", speech);
  Kovan_Cutscene::Start();
}

void BH_Cutscene::DrawSubtitle(const char16_t* text, float opacity) {
  if (BH_Hooks_SubtitlesEnabled()) Kovan_Cutscene::DrawSubtitle(text, opacity);
}

void BH_Cutscene::GetSoundtrackName(char* out, size_t n) const {
  Kovan_Cutscene::GetSoundtrackName(out, n);
  if (n > 0) BH_Cutscene_LocaliseSpeechFolder(out, Kovan_Language_GetCurrentCode());
}

bool BH_Hooks_SubtitlesEnabled() { return BH_Settings_GetLive().m_xSound.m_uSubtitles != 0; }

Kovan_Cutscene* BH_Hooks_CreateCutscene(int32_t kind, const char* name) {
  if (kind != 0) return nullptr;
  auto* cutscene = new BH_Cutscene(name);
  cutscene->SetCutsceneType(kind);
  return cutscene;
}
