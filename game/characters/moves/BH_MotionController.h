#pragma once
// BH_MotionController: the game's motion controller of a client actor. On the engine's
// controller it adds the start-unless-current request 0x80A9 (no echo test; a request
// for the move already current changes nothing), takes the game's move messages that no
// move reacts to, and reports 164 {chain-start move, ended move} after every chain on
// every machine for every owner (the engine reports it only with its authority flag).
// Move messages that arrive while the controller updates are held, the latest
// replacing an earlier one, and applied once the update is over.

#include <cstdint>
#include <vector>

#include "engine/anim/moves/Kovan_MotionController.h"

inline constexpr uint32_t kBHMsgStartMoveUnlessCurrent = 0x80A9;

class BH_MotionController : public Kovan_MotionController {
 public:
  explicit BH_MotionController(Kovan_MoveOwner* owner);

  void Update(float dt) override;
  bool HandleMessage(const Kovan_ReceivedMessage& message) override;
  // Any player's entity (either id of a player record); the local player's.
  bool IsPlayerEntity(uint32_t guid) const override;
  bool IsLocalPlayerEntity(uint32_t guid) const override;
  void OnMoveChanged(uint32_t endedMove) override;

  // Where the controller asks who the players are; tests put their machines here.
  struct PlayerQueries {
    bool (*IsPlayer)(uint32_t guid) = nullptr;
    bool (*IsLocalPlayer)(uint32_t guid) = nullptr;
  };
  static void SetPlayerQueries(const PlayerQueries* queries);

 private:
  bool IsMoveMessage(uint32_t id) const;
  bool ApplyMessage(const Kovan_ReceivedMessage& message);
  bool ApplyStartUnlessCurrent(const Kovan_ReceivedMessage& message);

  bool m_bUpdating = false;
  bool m_bHeld = false;
  Kovan_ReceivedMessage m_xHeld;
  std::vector<uint8_t> m_auHeldPayload;
};
