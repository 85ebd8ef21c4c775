#pragma once
// What a behaviour's Stop does with its children when it ends them all: each is stopped
// (its tree) and given back to the agent, first to last.

#include "zell/agent/Zell_Behaviour.h"

inline void BH_Behaviour_RemoveAllChildren(Zell_Behaviour& behaviour) {
  while (Zell_Behaviour* child = behaviour.GetFirstChild()) behaviour.RemoveChildByType(child->GetType(), true, false);
}
