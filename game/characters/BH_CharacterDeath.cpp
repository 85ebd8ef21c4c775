// The client character's death as the single player sees his own: the death animation
// plays over his character (it stays standing, no ragdoll), and shortly before it ends the
// game either ends (the character killed for good, the game-over message sent) or, with
// resurrection on, asks the server to raise him again and waits five seconds for it. A
// skin with no death animation to play ends the same way on the next frame: without it
// the death would never end and the player would be left in a level he cannot play.
#include <cstdio>

#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_Human.h"
#include "game/net/BH_GameMessages.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/world/BH_GameFlowLink.h"

namespace {

// The end comes this long before the animation's own end, while it still fades out.
constexpr float kOverlayEndsEarly = 0.2f;
constexpr float kRespawnSeconds = 5.0f;
constexpr uint32_t kGameOverBytes = 32;
constexpr uint32_t kToTheGame = 0;
// The local player's own wait for a spawn once the server has raised his character.
constexpr float kRespawnDelayAfterResurrection = 1.0f;

// Raised while the single player's character waits to rise again.
bool g_bResurrecting = false;

}  // namespace

bool BH_Game_IsResurrecting() { return g_bResurrecting; }

void BH_CharacterClient::PlayOverlayDeath(const BH_DamageEvent& event) {
  // The end of the game kills the character again: its death has had its ending.
  if (m_bOverlayPlayed) return;
  m_bOverlayPlayed = true;
  m_fOverlayClock = 0.0f;
  m_uOverlay = m_pxSkin != nullptr ? m_pxSkin->PlayOverlay(ChooseHitReaction(event)) : 0;
  if (m_uOverlay == 0) {
    // Ended from the frame's update, not inside the damage message that killed him.
    m_bDeathEndPending = true;
    std::printf("characters: %u has no death animation to play\n", GetGuid());
    std::fflush(stdout);
    return;
  }
  std::printf("characters: %u plays its death over the view\n", GetGuid());
  std::fflush(stdout);
}

void BH_CharacterClient::WatchOverlayDeath(float dt) {
  if (m_bDeathEndPending) {
    m_bDeathEndPending = false;
    EndOverlayDeath();
    return;
  }
  Kovan_Animation_Player* player =
      m_uOverlay != 0 && m_pxSkin != nullptr ? m_pxSkin->FindAnimation(m_uOverlay) : nullptr;
  if (player == nullptr) {
    m_uOverlay = 0;
    return;
  }
  m_fOverlayClock += dt;
  if (m_fOverlayClock > player->GetDuration() - kOverlayEndsEarly) {
    m_fOverlayClock = 0.0f;
    EndOverlayDeath();
  }
  if (player->IsFinished()) {
    player->RequestState(kKovanPlayerFinished);
    m_uOverlay = 0;
  }
}

void BH_CharacterClient::EndOverlayDeath() {
  if (!Kovan_Console_GetVarBoolA(kBHResurrectOnDeathVar)) {
    std::printf("characters: %u is dead: the game is over\n", GetGuid());
    std::fflush(stdout);
    Kill();
    Kovan_Message* over = Kovan_Message_Alloc(kBHMsgGameOver, kGameOverBytes, GetType(), nullptr);
    if (over != nullptr) SendMessage(over, kToTheGame);
    return;
  }
  Kovan_Message* resurrect = Kovan_Message_Alloc(kBHMsgResurrect, 0, GetType(), nullptr);
  if (resurrect == nullptr) return;
  resurrect->m_uFlags |= kKovanMessageReliable;
  if (!BH_ActorRules_Get().IsMultiplayer())
    if (BH_LocalPlayer* player = BH_GameFlow_LocalPlayer()) player->SetRespawnDelay(kRespawnDelayAfterResurrection);
  SendMessage(resurrect, kKovanGuidNone);
  m_fRespawnTimer = kRespawnSeconds;
  g_bResurrecting = true;
  std::printf("characters: %u asks to rise again\n", GetGuid());
  std::fflush(stdout);
}

void BH_CharacterClient::CountRespawn(float dt) {
  if (m_fRespawnTimer < 0.0f) return;
  m_fRespawnTimer -= dt;
  if (m_fRespawnTimer > 0.0f) return;
  m_fRespawnTimer = -1.0f;
  g_bResurrecting = false;
  // A new life may end in its own death animation.
  m_bOverlayPlayed = false;
}

void BH_CharacterClient::StopResurrecting() {
  if (m_fRespawnTimer < 0.0f) return;
  m_fRespawnTimer = -1.0f;
  g_bResurrecting = false;
}
