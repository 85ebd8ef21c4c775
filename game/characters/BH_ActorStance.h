#pragma once
// What a stance graph does to its server actor: the posture blend time and the network
// update flag, the turn-to-aim flag, the body facing in the actor's frame, and moves
// handed to the client object of the same guid on this machine.

#include "game/characters/BH_StanceGraph.h"

class BH_Actor;

class BH_ActorStanceOwner : public BH_StanceOwner {
 public:
  explicit BH_ActorStanceOwner(BH_Actor* actor) : m_pxActor(actor) {}

  void SetPostureBlend(float seconds, bool announce) override;
  void SetTurnToAim(bool on) override;
  Kovan_Vector3 GetLocalFacing() const override;
  // True when the client's controller made the move current.
  bool StartClientMove(const uint8_t* payload, uint32_t size) override;
  uint32_t GetGuid() const override;

 private:
  BH_Actor* m_pxActor;
};
