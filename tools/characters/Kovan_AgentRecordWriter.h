#pragma once
// Writers of the AI records: a behaviour's own record (versions 1 to 3), a behaviour
// tree, and an agent's record (versions 4 to 6), for tests, fuzz seeds and the sample
// level's agents.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

// Version 1 takes the older flag layout word as `flags` unchanged.
Kovan_Bytes Kovan_BehaviourRecord_Write(uint32_t version, uint32_t flags);

struct Kovan_BehaviourTreeDesc {
  int32_t m_iType = 0;
  uint32_t m_uFlags = 0;
  uint32_t m_uRecordVersion = 3;
  std::vector<Kovan_BehaviourTreeDesc> m_axChildren;
};
Kovan_Bytes Kovan_BehaviourTree_Write(const Kovan_BehaviourTreeDesc& tree);

struct Kovan_AgentRecordDesc {
  uint32_t m_uVersion = 6;
  uint32_t m_uFlags = 0;
  // Top first. Versions 4 and 5 write each root's own record only (no children).
  std::vector<Kovan_BehaviourTreeDesc> m_axRoots;
};
Kovan_Bytes Kovan_AgentRecord_Write(const Kovan_AgentRecordDesc& agent);
