#pragma once
// BH_GamesceneAttractor (type 9): brings the actor to the attractor that drew it in. The
// game's walker takes it there (to a point spread within the attractor's radius, or the
// exact point and orientation for radius 0); when no walker can run, or it fails, the
// actor is placed there at once.
//
// Record: version word (2), the behaviour record, state, sequence id, radius, target,
// whether a walker child follows (taken from the loaded tree). Other versions read
// nothing more.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_GamesceneChild.h"

inline constexpr int32_t kBHBehaviourGamesceneAttractor = 9;

class BH_GamesceneAttractor : public BH_GamesceneChild {
 public:
  explicit BH_GamesceneAttractor(Zell_Agent* agent)
      : BH_GamesceneChild(kBHBehaviourGamesceneAttractor, agent) {}

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void SetParams(const void* parameters) override;
  bool Start() override;
  void Stop() override;
  void PerFrameUpdate(float dt) override;

  const Kovan_Vector3& GetTarget() const { return m_xTarget; }
  bool HasWalker() const { return m_pxGetTo != nullptr; }

 private:
  enum class State : int32_t { kUnset = 0, kMoving = 1, kFinished = 3 };

  void SwitchToState(State state);
  void EnterMoving();
  void LeaveMoving();

  State m_eState = State::kUnset;
  int32_t m_iSequenceId = -1;
  float m_fRadius = 0.0f;
  Kovan_Vector3 m_xTarget;
  Zell_Behaviour* m_pxGetTo = nullptr;
};
