#pragma once
// The moves of a client actor: its game motion controller, with the moves every client
// actor has (the probe) and the character's (the landing and the held animation), and
// the mover the controller sees (the client actor's place, model and stick). Moves run
// while the actor is alive. Each 164 that reaches the actor is printed as
// "characters: moves of <guid> ended (chain 0x..., ended 0x...)".

#include <cstdint>
#include <memory>

#include "game/characters/moves/BH_MoveOwner.h"

class BH_ActorClient;
class BH_MotionController;
struct Kovan_Message;

class BH_ActorMoves : public BH_MoveOwner {
 public:
  explicit BH_ActorMoves(BH_ActorClient* actor);
  ~BH_ActorMoves() override;

  // True for the move messages, which the controller answers.
  bool HandleMessage(const Kovan_Message& message);
  void Update(float dt);
  BH_MotionController& GetController() { return *m_pxController; }

  uint32_t GetGuid() const override;
  Kovan_Vector3 GetPosition() const override;
  Kovan_Matrix33 GetOrientation() const override;
  Kovan_Vector3 GetVelocity() const override;
  Kovan_Animation_HierarchyInstance* GetInstance() const override;
  bool CanRunMoves() const override;
  bool IsCutscenePlaying() const override;
  bool HasLocalAgent() const override;
  BH_CharacterBody* GetMoveBody() const override;
  const BH_CharacterAnimSet* GetAnimSet() const override;

 private:
  BH_ActorClient* m_pxActor;
  std::unique_ptr<BH_MotionController> m_pxController;
};

// The move messages a client actor takes: 161, 162, 163, 164 and 0x80A9.
bool BH_ActorMoves_IsMoveMessage(uint32_t id);
