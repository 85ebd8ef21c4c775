#pragma once
// The session's local player is the player work's BH_LocalPlayer, made and released
// through the local-player seam; and the table through which the world's frame and the
// player read the flow (pause, single player, play, the setup's level and choices).

#include "game/flow/BH_Seams.h"

class BH_SessionLocalPlayer : public BH_LocalPlayerSeam {
 public:
  bool Create() override;
  void Destroy() override;
  bool Exists() override { return m_pxPlayer != nullptr; }
  uint32_t GetId() override;
  uint32_t GetCharacterId() override;
  uint16_t GetEntityType() override;
  // The spawn request to the server. A single-player host permits it at once, as its
  // handling of spawn requests would.
  void RequestSpawn() override;
  BH_LocalPlayer* GetObject() override { return m_pxPlayer; }
  // The radar and damage directions of the character the player controls.
  bool DrawCharacterRadar() override;

  // The player is an entity: a level reset (a restart, a checkpoint restore) deletes him
  // with the others, and the session lets go of him then.
  void Forget(const BH_LocalPlayer* destroyed);

 private:
  BH_LocalPlayer* m_pxPlayer = nullptr;
};
BH_SessionLocalPlayer& BH_SessionLocalPlayer_Get();

// Installed by the game's init, removed by its shutdown.
void BH_GameFlow_LinkWorld();
void BH_GameFlow_UnlinkWorld();
