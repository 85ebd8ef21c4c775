#pragma once
// The run's line for a soldier's behaviour that changes its mode or state, so that what
// each soldier does can be followed from the program's output:
// "ai: <owner> behaviour <type> <from> -> <to>".

#include <cstdint>
#include <cstdio>

#include "zell/agent/Zell_Agent.h"
#include "zell/agent/Zell_Behaviour.h"

inline void BH_Behaviour_PrintChange(const Zell_Behaviour& behaviour, int32_t from, int32_t to) {
  const Zell_Agent* owner = behaviour.GetOwner();
  std::printf("ai: %u behaviour %d %d -> %d\n", owner != nullptr ? owner->GetOwnerId() : 999u, behaviour.GetType(),
              from, to);
}
