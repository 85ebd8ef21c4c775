#pragma once
// BH_GamesceneChild: what the gamescene actor asks of the behaviours a node, link or
// attractor makes for it: whether the scene should end, which link to leave by and the
// time left over when it finished. Each keeps a pointer back to the actor that made it.

#include <cstdint>

#include "zell/agent/Zell_Behaviour.h"

class BH_GamesceneActor;

inline constexpr uint32_t kBHGamesceneNone = 999;

class BH_GamesceneChild : public Zell_Behaviour {
 public:
  using Zell_Behaviour::Zell_Behaviour;

  virtual bool IsExitRequested() const { return false; }
  virtual bool HasChosenLink() const { return false; }
  virtual uint32_t GetChosenLink() { return kBHGamesceneNone; }
  virtual float GetSpareTime() const { return 0.0f; }

  void SetActor(BH_GamesceneActor* actor) { m_pxActor = actor; }
  BH_GamesceneActor* GetActor() const { return m_pxActor; }

 protected:
  BH_GamesceneActor* m_pxActor = nullptr;
};
