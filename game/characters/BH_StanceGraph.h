#pragma once
// BH_StanceGraph: the postures of a server character (dead, in a move, in a gamescene,
// idle, and whatever a derived graph adds, at most 64) and the changes between them. A
// request walks the cheapest path of at most 10 changes, one stance per update; moves
// started through the graph keep it "InMove" until 164 reports their end. Derived graphs
// give the edges, the stance count and each stance's animation set.
//
// The path search shares one scratch table of 64 entries between all graphs: it is not
// re-entrant and runs on the main thread only (a debug build asserts both).

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_Hierarchy;
struct Kovan_ReceivedMessage;

inline constexpr uint32_t kBHStanceDead = 0;
inline constexpr uint32_t kBHStanceInMove = 1;
inline constexpr uint32_t kBHStanceInGamescene = 2;
inline constexpr uint32_t kBHStanceIdle = 3;
inline constexpr uint32_t kBHMostStances = 64;
inline constexpr uint32_t kBHMostPathSteps = 10;

// Graph flags.
inline constexpr uint32_t kBHStanceMayLeaveGamescene = 0x1;
inline constexpr uint32_t kBHStanceBlendWithoutAnimation = 0x2;
inline constexpr uint32_t kBHStanceLeavingMove = 0x4;

struct BH_StanceEdge {
  float m_fCost = 1.0f;
  float m_fBlendTime = 0.0f;
  bool m_bLocal = false;  // not announced to the network
  bool m_bWait = false;   // left only once the skin's animation has finished
};

// What the graph reads of a stance's animation set.
class BH_StanceAnimation {
 public:
  virtual ~BH_StanceAnimation() = default;
  virtual uint32_t GetPostureAnimation() const = 0;
  virtual float GetRootTravel() const = 0;
  virtual uint32_t GetRandomLocomotion() const { return 0; }
  virtual int32_t GetRegionCount() const { return 0; }
};

// What the graph does to the character that owns it.
class BH_StanceOwner {
 public:
  virtual ~BH_StanceOwner() = default;
  // The posture's blend time; `announce` flags the character for a network update.
  virtual void SetPostureBlend(float seconds, bool announce) = 0;
  virtual void SetTurnToAim(bool on) = 0;
  // The body's facing in the entity's frame.
  virtual Kovan_Vector3 GetLocalFacing() const = 0;
  virtual void SetCollisionBox(uint32_t definition) { (void)definition; }
  // Hands a start message to the client object; true when its controller took it.
  virtual bool StartClientMove(const uint8_t* payload, uint32_t size) = 0;
  virtual uint32_t GetGuid() const = 0;
  // Whether the client's skin has finished its current animation (true without a skin).
  virtual bool IsSkinAnimationFinished() const { return true; }
  // The client's skin aims with the stance's set: `fast` for a settled stance, its
  // regions chosen by the facing angle, a new set coming in over `fade`, the same set
  // carrying on when `keep`.
  virtual void AimClientWith(const BH_StanceAnimation& set, bool fast, float facingAngle, float fade,
                             bool keep) {
    (void)set;
    (void)fast;
    (void)facingAngle;
    (void)fade;
    (void)keep;
  }
  // The client's skin and moves: without the skin the graph poses nothing; a move or a
  // gamescene stance without moves to end it falls back to dead.
  virtual bool HasClientSkin() const { return true; }
  virtual bool HasClientMoves() const { return true; }
  // How long the client's current move fades out (0: it has no move, or no fade).
  virtual float GetClientMoveBlendOut() const { return 0.0f; }
  // The client follows the character's movement bits: stepping, bit 9 and sprinting.
  virtual void FollowClientMovement() {}
  // The skin's region players run or hold, and loop or play once.
  virtual void PlayClientRegions(bool play) { (void)play; }
  virtual void LoopClientRegions(bool loop) { (void)loop; }
  // The skeleton of the client object's model (the twin of the owner's guid); null
  // without a model.
  virtual const Kovan_Animation_Hierarchy* GetClientModel() const;
};

class BH_StanceGraph {
 public:
  explicit BH_StanceGraph(BH_StanceOwner* owner);
  virtual ~BH_StanceGraph() = default;

  virtual void Reset() { SetStance(kBHStanceIdle); }
  // 164 while "InMove": the move ended; always true.
  virtual bool HandleMessage(uint32_t id, const uint8_t* payload, uint32_t size);
  virtual void StartDefaultMove(const uint8_t* payload, uint32_t size) { StartMove(payload, size, kBHStanceIdle); }
  virtual const BH_StanceEdge* GetEdge(uint32_t from, uint32_t to) const = 0;
  virtual const BH_StanceAnimation* GetStanceAnimation(uint32_t stance) const = 0;
  virtual bool IsSettledStance(uint32_t stance) const { return stance <= kBHStanceIdle; }
  virtual void EnterStance(uint32_t stance);
  virtual int32_t UpdateStance(uint32_t stance);
  virtual bool ExitStance(uint32_t stance);
  virtual bool CanLeaveStance() const;
  virtual bool TracksFacing(uint32_t) const { return true; }
  virtual uint32_t GetStanceCount() const = 0;

  void RequestStance(uint32_t stance);
  // Lets the gamescene stance be left (entering it forbids that again).
  void AllowLeavingGamescene() { m_uFlags |= kBHStanceMayLeaveGamescene; }
  // A move through the graph: the payload is a move message (and the move's own data).
  void StartMove(const uint8_t* payload, uint32_t size, uint32_t stanceAfterMove);
  void SetStance(uint32_t stance);
  uint32_t GetTargetStance() const;
  int32_t Update(float dt);
  // The cheapest path of at most 10 changes, the start left out; false when none.
  bool FindPath(uint32_t from, uint32_t to, uint32_t (&path)[kBHMostPathSteps], uint32_t* length) const;
  // The root travel of the stances along the path (0 without one), each scaled to the
  // client's model as its locomotion animation plays on it.
  float GetPathDistance(uint32_t from, uint32_t to) const;

  uint32_t GetCurrentStance() const { return m_uCurrent; }
  uint32_t GetFlags() const { return m_uFlags; }
  uint32_t GetPendingMove() const { return m_uPendingMove; }
  bool HasPendingPath() const { return m_uPathStep != m_uPathLength; }
  float GetBlendTime() const { return m_fBlendTime; }
  float GetFacingAngle() const { return m_fFacingAngle; }

  static const char* GetStanceName(uint32_t stance);
  // How many path searches have run (every graph), for the tests that a request made none.
  static uint32_t GetSearchCount();

 private:
  void ClearPath() { m_uPathStep = m_uPathLength = 0; }
  void RaiseBlend(float seconds, bool announce);
  void TakeFacing();
  // In a move or gamescene stance: whether this frame leaves the move.
  bool IsLeavingMove();

  BH_StanceOwner* m_pxOwner;
  uint32_t m_uPendingMove = 0;
  uint32_t m_uStanceAfterMove = kBHStanceIdle;
  uint32_t m_auPath[kBHMostPathSteps] = {};
  uint32_t m_uPathStep = 0;
  uint32_t m_uPathLength = 0;
  uint32_t m_uCurrent = kBHStanceIdle;
  uint32_t m_uFlags = 0;
  float m_fTimeInStance = 0.0f;
  float m_fBlendTime = 0.0f;
  float m_fFacingAngle = 0.0f;
};
