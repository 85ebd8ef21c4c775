#pragma once
// BH_GamesceneLink (type 8): carries the actor along a gamescene link from its start to
// its end node in one of four modes: played by the sequence's root motion from the start
// node (AM), along the spline at the speed of the model's root motion (SPAS, the
// default), along the spline by the link's own timing (SPSS), or walked freely by the
// game's walker (FM). The link's path-node events fire as the actor passes them, at
// most one a frame; the rest fire when the link is left, so none is skipped. More than
// ten frames in a row without root motion (AM, SPAS) fail the link.
//
// Record: version word (2), the behaviour record, state, time in state, sequence id,
// mode, radius, next path node, missed frames, duration, start position and orientation,
// last root offset and rotation, distance, elapsed time, ground offset, whether a walker
// child follows (taken from the loaded tree). Other versions read nothing more.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_GamesceneChild.h"

class Kovan_GamesceneLinkEntity;

inline constexpr int32_t kBHBehaviourGamesceneLink = 8;
inline constexpr int32_t kBHLinkMissedFramesAllowed = 10;
inline constexpr uint32_t kBHLinkOrientFromPath = 1u << 0;
inline constexpr uint32_t kBHLinkForceMoves = 1u << 1;
// The walker's body keeps colliding with other bodies while he travels the link.
inline constexpr uint32_t kBHLinkCollision = 1u << 5;
// A walker driven by his root motion keeps to the ground under the path.
inline constexpr uint32_t kBHLinkGroundProbe = 1u << 6;
inline constexpr float kBHLinkNoGroundOffset = 1e30f;

enum BH_GamesceneLinkMode : int32_t {
  kBHLinkAnimated = 0,
  kBHLinkRootSpeed = 1,
  kBHLinkTimed = 2,
  kBHLinkFree = 3
};

class BH_GamesceneLink : public BH_GamesceneChild {
 public:
  explicit BH_GamesceneLink(Zell_Agent* agent) : BH_GamesceneChild(kBHBehaviourGamesceneLink, agent) {}

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void SetParams(const void* parameters) override;
  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override;

  enum class State : int32_t {
    kUnset = 0,
    kFinished = 1,
    kAnimated = 2,
    kRootSpeed = 3,
    kTimed = 4,
    kFree = 5
  };
  State GetState() const { return m_eState; }
  float GetDistance() const { return m_fDistance; }
  float GetLeftOver() const { return m_fLeftOver; }
  // The last ground offset the probe found (kBHLinkNoGroundOffset none).
  float GetGroundOffset() const { return m_fGroundOffset; }
  uint32_t GetNextPathNode() const { return m_uNextPathNode; }

 private:
  Kovan_GamesceneLinkEntity* Link() const;
  void SwitchToState(State state);
  void EnterState(State state);
  void ExitState(State state);
  void FailAndFinish();
  bool EnterAnimated();
  bool EnterFree();
  // False when the frame's move was refused.
  bool Move(const Kovan_GamesceneLinkEntity& link, const Kovan_Vector3& position,
            const Kovan_Matrix33& orientation);
  void FirePassedEvent(const Kovan_GamesceneLinkEntity& link);
  // False after too many frames in a row without root motion.
  bool CountMissedFrame(bool present);
  void UpdateAnimated(float dt);
  void UpdateRootSpeed(float dt);
  void UpdateTimed(float dt);
  void UpdateFree();

  State m_eState = State::kUnset;
  float m_fTimeInState = 0.0f;
  int32_t m_iSequenceId = -1;
  int32_t m_iMode = kBHLinkRootSpeed;
  float m_fRadius = 0.0f;
  uint32_t m_uNextPathNode = 0;
  uint32_t m_uMissedFrames = 0;
  float m_fDuration = 0.0f;
  Kovan_Vector3 m_xStartPosition;
  Kovan_Quaternion m_xStartOrientation;
  Kovan_Vector3 m_xRootOffset;
  Kovan_Quaternion m_xRootRotation;
  float m_fDistance = 0.0f;
  float m_fElapsed = 0.0f;
  float m_fLeftOver = 0.0f;
  float m_fGroundOffset = kBHLinkNoGroundOffset;
  Zell_Behaviour* m_pxGetTo = nullptr;
};
