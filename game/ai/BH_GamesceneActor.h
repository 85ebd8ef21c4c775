#pragma once
// BH_GamesceneActor (type 6): walks one agent's actor through a gamescene of the level,
// a graph of nodes (where the actor stops and performs) joined by links (along which it
// travels), entered at an attractor (message 168) or by a teleport to a node (105). For
// each piece it reaches it makes the behaviours of the piece's parameter tree as its
// children, and when they finish it decides where to go next: a planned path (58), the
// queued links (99), then a weighted or uniform draw among the node's usable links. It
// also owns the actor's animation-template sequence, published to the owner with
// message 61. A chain of direct transitions completes within one frame. A move the
// owner starts himself ends the scene, and so does a target seen on the approach to an
// attractor by an agent told to break off. Each arrival at
// a node prints "gamescene: node <id> at <t> s" (the frame time the scene has run), so
// that a run shows its walkers.
//
// Record: version word (6), the behaviour record, state, leave flag, pending teleport
// node, current id, sequence id, time since the sequence started, sequence request,
// requested sequence, the link queue, both don't-stop flags, the don't-stop nodes, the
// planned path (each a count and ids), the first child's type. Versions 4 (without the
// pending teleport) and 5 carry the child's own record after it.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_GamesceneChild.h"

class BH_Actor;
class BH_AIAgent;
class Kovan_GamesceneNodeEntity;
class Kovan_GamesceneLinkEntity;
class Zell_BehaviourParams;
struct Zell_AnimTemplateSequence;

inline constexpr int32_t kBHBehaviourGamesceneActor = 6;
inline constexpr uint32_t kBHGamesceneActorRecordVersion = 6;
inline constexpr uint16_t kBHMsgAnimSequence = 61;
inline constexpr uint32_t kBHAnimSequenceBytes = 36;
inline constexpr uint16_t kBHMsgGamesceneAttractorPulse = 168;
inline constexpr uint16_t kBHMsgGamesceneAttractorCancel = 169;
inline constexpr uint16_t kBHMsgMoveStart = 161;
inline constexpr uint16_t kBHMsgMoveStartEcho = 0x80A9;
inline constexpr int32_t kBHMotionCharacter = 1;
inline constexpr int32_t kBHMotionKinematic = 3;

enum class BH_GamesceneState : int32_t {
  kUnset = 0,
  kMovingToAttractor = 1,
  kAtNode = 2,
  kOnLink = 3,
  kFinished = 4
};

// What ChooseNextLink answers.
enum class BH_GamesceneChoice : int32_t { kEnd = 0, kWait = 1, kLink = 2, kError = 3 };

enum BH_GamesceneDontStopMode : uint32_t {
  kBHDontStopNext = 0,
  kBHDontStopAll = 1,
  kBHDontStopNode = 2,
  kBHDontStopClear = 3
};

// A walk to a point that the game's walker is asked for (flag bits: 0 position, 1
// orientation, 2 a node, 4 an attractor).
struct BH_GetToRequest {
  uint32_t m_uFlags = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  const Kovan_GamesceneNodeEntity* m_pxNode = nullptr;
  const Kovan_GamesceneNodeEntity* m_pxAttractor = nullptr;
};
inline constexpr uint32_t kBHGetToPosition = 1u << 0;
inline constexpr uint32_t kBHGetToOrientation = 1u << 1;
inline constexpr uint32_t kBHGetToNode = 1u << 2;
inline constexpr uint32_t kBHGetToAttractor = 1u << 4;

// Where the owner's animated model says its root moved this frame; the server keeps no
// models, so the game's AI system installs its client actors' (BH_ClientRootMotion), or a
// test its own. Without one there is none.
struct BH_GamesceneRootMotion {
  bool (*GetLinearVelocity)(uint32_t ownerId, Kovan_Vector3* velocity);
  bool (*GetRootTransform)(uint32_t ownerId, Kovan_Vector3* offset, Kovan_Matrix33* rotation);
};
void BH_Gamescene_SetRootMotion(const BH_GamesceneRootMotion* source);
const BH_GamesceneRootMotion* BH_Gamescene_GetRootMotion();
// The owner's root velocity this frame through the installed source; false without one.
bool BH_Gamescene_GetRootLinearMotion(uint32_t ownerId, Kovan_Vector3* velocity);

class BH_GamesceneActor : public Zell_Behaviour {
 public:
  explicit BH_GamesceneActor(BH_AIAgent* agent);
  ~BH_GamesceneActor() override;

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void Reset() override;
  void PerFrameUpdate(float dt) override;

  // The owner operations the pieces' behaviours move the actor with.
  void BeginOwnerControl();
  void EndOwnerControl();
  // Off: the body passes through other bodies and kinematic sweeps pass it; on restores both.
  void SetOwnerCollision(bool enabled);
  Kovan_Vector3 GetOwnerPosition() const;
  // False (the actor stays) when the actor is gone, or when, unless forced, a move of
  // 0.001 or more would take its body's box through the level's collision.
  bool MoveOwner(const Kovan_Vector3& position, bool force);
  Kovan_Matrix33 GetOwnerOrientation() const;
  void SetOwnerOrientation(const Kovan_Matrix33& orientation);
  void SetOwnerTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  bool GetRootLinearMotion(Kovan_Vector3* velocity) const;
  bool GetRootTransform(Kovan_Vector3* offset, Kovan_Matrix33* rotation) const;
  // The level's ground along the axis: a ray from one unit behind the point, at most 10
  // long, past faces of collision flag 8; on a hit, point + offset x axis is the hit.
  static bool GroundDistance(const Kovan_Vector3& point, const Kovan_Vector3& axis, float* offset);
  // The game's walker to the request's point (type 2500); null when the owner cannot walk.
  Zell_Behaviour* CreateGetToBehaviour(const BH_GetToRequest* request);
  void DestroyGetToBehaviour(Zell_Behaviour* behaviour);
  // Takes the walker out of its parent, stops and destroys it (nothing for none) and takes
  // the body back from it.
  void EndGetTo(Zell_Behaviour* parent, Zell_Behaviour** walker);
  BH_GamesceneChoice ChooseNextLink(uint32_t nodeId, uint32_t* link);
  uint32_t GetAnimVariant() const { return 0; }

  void RequestSequence(int32_t sequenceId);
  void RequestStopSequence() { m_iSequenceRequest = kStopSequence; }
  bool IsSequenceDone(int32_t sequenceId) const;
  float GetSequenceDuration(int32_t sequenceId) const;

  BH_GamesceneState GetState() const { return m_eState; }
  // The frame time summed since the scene began.
  float GetSceneTime() const { return m_fSceneTime; }
  uint32_t GetCurrentId() const { return m_uCurrentId; }
  int32_t GetSequenceId() const { return m_iSequenceId; }
  std::vector<uint32_t>& GetPlannedPath() { return m_auPlannedPath; }
  const std::deque<uint32_t>& GetLinkQueue() const { return m_auLinkQueue; }
  void ChangeState(BH_GamesceneState state, uint32_t id);

 private:
  static constexpr int32_t kNoRequest = 0;
  static constexpr int32_t kStartSequence = 1;
  static constexpr int32_t kStopSequence = 2;

  BH_Actor* Owner() const;
  BH_GamesceneChild* Child() const;
  void EnterState(BH_GamesceneState state, uint32_t id);
  void ExitState(BH_GamesceneState state);
  bool EnterAttractor(uint32_t id);
  void EnterNode(uint32_t id);
  bool EnterLink(uint32_t id);
  bool PassesThrough(uint32_t nodeId) const;
  bool CreateTree(const Zell_BehaviourParams* block);
  void Fail();
  bool IsOwnMoveStart(const Kovan_Message& message) const;
  void UpdateMovingToAttractor();
  void UpdateAtNode();
  void UpdateOnLink();
  void UpdateSequence();
  void PublishSequence(float startTime, int32_t sequenceId, const Kovan_Vector3& position,
                       const Kovan_Matrix33& orientation) const;
  bool TeleportToNode(uint32_t nodeId);
  void SetDontStop(uint32_t mode, uint32_t nodeId);
  void LoadChild(Kovan_Stream& stream, int32_t childType, uint32_t version);

  BH_AIAgent* m_pxAgent;
  BH_GamesceneState m_eState = BH_GamesceneState::kUnset;
  bool m_bLeaveNode = false;
  float m_fSpareTime = 0.0f;
  uint32_t m_uPendingTeleport = kBHGamesceneNone;
  uint32_t m_uCurrentId = kBHGamesceneNone;
  int32_t m_iSequenceId = -1;
  float m_fSequenceStart = 0.0f;
  const Zell_AnimTemplateSequence* m_pxSequence = nullptr;
  int32_t m_iSequenceRequest = kNoRequest;
  int32_t m_iRequestedSequence = -1;
  std::deque<uint32_t> m_auLinkQueue;
  bool m_bDontStopNext = false;
  bool m_bDontStopAll = false;
  std::deque<uint32_t> m_auDontStopNodes;
  std::vector<uint32_t> m_auPlannedPath;
  float m_fSceneTime = 0.0f;
  bool m_bHasFacingTarget = false;
  Kovan_Vector3 m_xFacingTarget;
};

// Whether the link's entity is enabled and in range.
bool BH_Gamescene_IsLinkUsable(uint32_t linkId);
// Neither an actor stands at the node nor one is on a link toward it.
bool BH_Gamescene_IsNodeFree(uint32_t nodeId);
