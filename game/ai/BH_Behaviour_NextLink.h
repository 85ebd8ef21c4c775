#pragma once
// BH_Behaviour_NextLink (type 7000): a gamescene node child that leaves the node by the
// link toward where the agent's route goes next: the node's route node is found on the
// route, and the first of the node's links whose end node sits on the following route
// node is chosen, as the behaviour starts (it finishes at once). No such link (or a route
// of fewer than two nodes) chooses none, which ends the scene. A gamescene node sits on
// the route node nearest to it.
//
// Record: version word (0), then the behaviour record.

#include <cstdint>

#include "game/ai/BH_GamesceneChild.h"

class BH_AIAgent;

inline constexpr int32_t kBHBehaviourNextLink = 7000;

class BH_Behaviour_NextLink : public BH_GamesceneChild {
 public:
  explicit BH_Behaviour_NextLink(BH_AIAgent* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  bool Start() override;
  void PerFrameUpdate(float dt) override;

  bool IsExitRequested() const override { return m_uChosenLink == kBHGamesceneNone; }
  bool HasChosenLink() const override { return true; }
  uint32_t GetChosenLink() override { return m_uChosenLink; }
  float GetSpareTime() const override { return m_fSpareTime; }

 private:
  uint32_t ChooseAlongRoute() const;

  BH_AIAgent* m_pxAgent;
  uint32_t m_uChosenLink = kBHGamesceneNone;
  float m_fSpareTime = 0.0f;
};
