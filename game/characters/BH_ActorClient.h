#pragma once
// BH_ActorClient: what every machine keeps of an actor, with the server actor's guid. It
// is made from the actor's announcement (message 123, the state record) and then follows
// its snapshots (message 122): the object record, the aim direction, look point and body
// facing, the linked actor, owner and controlling player, and the state flags the
// snapshot's flag word carries. Messages for its skin and effects (61, 0x807C) are kept in
// arrival order for the skin and effects that come with the character work. Its moves
// run under the game's motion controller (BH_ActorMoves), once a frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "game/objects/BH_ClientObject.h"

class BH_ActorMoves;
class Kovan_Animation_HierarchyInstance;
class Kovan_Stream;

// State flags.
inline constexpr uint32_t kBHClientPlayerControlled = 0x10;
inline constexpr uint32_t kBHClientAIControlled = 0x20;

class BH_ActorClient : public BH_ClientObject {
 public:
  explicit BH_ActorClient(uint16_t typeWord);
  ~BH_ActorClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  // Runs the actor's moves.
  void FrameUpdate() override;
  // The state record of message 123; false (nothing applied) when it ends early.
  bool ReadNetState(Kovan_Stream& stream);
  void ApplyActorSnapshot(const uint8_t* record, uint32_t length, float time);

  const Kovan_Vector3& GetAimDirection() const { return m_xAimDirection; }
  void SetAimDirection(const Kovan_Vector3& direction) { m_xAimDirection = direction; }
  const Kovan_Vector3& GetLookPoint() const { return m_xLookPoint; }
  void SetLookPoint(const Kovan_Vector3& point) { m_xLookPoint = point; }
  const Kovan_Vector3& GetBodyFacing() const { return m_xBodyFacing; }
  uint32_t GetStateFlags() const { return m_uStateFlags; }
  uint32_t GetControllingPlayer() const { return m_uControllingPlayer; }
  uint32_t GetOwnerObject() const { return m_uOwnerObject; }
  uint32_t GetLinkedActor() const { return m_uLinkedActor; }
  int32_t GetSnapshotCount() const { return m_iSnapshots; }
  // The ids of the skin and effect messages received, in order.
  const std::vector<uint16_t>& GetPresentationMessages() const { return m_auPresentation; }
  // The moves the actor runs (161 and 162 start and stop them, 164 reports each chain).
  BH_ActorMoves* GetMoves() const { return m_pxMoves.get(); }
  // The animated model the moves play on: none for a plain actor (characters have a skin).
  virtual Kovan_Animation_HierarchyInstance* GetAnimatedInstance() const { return nullptr; }

 protected:
  // Ends the moves now: a kind whose moves play on a model it owns ends them before the
  // model goes, which its own members do before this base's.
  void ReleaseMoves();

 private:
  uint16_t m_uTypeWord;
  Kovan_Vector3 m_xAimDirection;
  Kovan_Vector3 m_xLookPoint;
  Kovan_Vector3 m_xBodyFacing;
  uint32_t m_uStateFlags = 1;
  uint32_t m_uControllingPlayer = 999;
  uint32_t m_uOwnerObject = 999;
  uint32_t m_uLinkedActor = 999;
  int32_t m_iSnapshots = 0;
  std::vector<uint16_t> m_auPresentation;
  std::unique_ptr<BH_ActorMoves> m_pxMoves;
};

BH_ActorClient* BH_ClientActor_Find(uint32_t guid);
int32_t BH_ClientActor_Count();
// The client actor of an actor's announcement (message 123 from 0x802C or 0x8032): a
// client character for the character types.
Kovan_Entity* BH_ActorClient_Create(Kovan_Message* message);
