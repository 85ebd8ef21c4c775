#pragma once
// BH_Behaviour_PathPatrol (type 3010): a soldier walking the patrol route assigned to his
// character. He walks (through the navigate child, 3001) to a node of it, waits there
// facing along the node's forward axis for its wait time, then picks the next: by the
// route's selection mode the next in order (the nearest first), or at random; a node held
// by another patroller is never picked, and with none free he waits where he is. A focus
// sends him searching (3003; without a search to run he stands while it lasts), a
// target ends the patrol so that his agent can fight. Each node he heads for is printed
// ("ai: <soldier> patrols to point <node>").
//
// Record: the behaviour record alone (nothing of the patrol is kept).

#include <cstdint>

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;
class BH_PatrolNode;

enum class BH_PathPatrolState : uint32_t { kGetPath = 1, kChoosePoint = 2, kWalk = 3, kWait = 4, kSearch = 5 };

inline constexpr float kBHPathPatrolArrivalRadius = 1.0f;

class BH_Behaviour_PathPatrol : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_PathPatrol(BH_AIAgent* agent);

  void Stop() override;
  void PerFrameUpdate(float dt) override;

  BH_PathPatrolState GetState() const { return m_eState; }
  uint32_t GetCurrentPoint() const { return m_uCurrentPoint; }
  float GetWaitTimer() const { return m_fWaitTimer; }

 private:
  void GetPath();
  void ChoosePoint();
  void Wait(float dt);
  void Search();
  void ReleasePoint();

  BH_AIAgent* m_pxAgent;
  BH_PathPatrolState m_eState = BH_PathPatrolState::kGetPath;
  uint32_t m_uPath = 999;
  float m_fWaitTimer = 0.0f;
  uint32_t m_uCurrentPoint = 999;
};
