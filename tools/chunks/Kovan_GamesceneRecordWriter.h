#pragma once
// Writers of the records of the gamescene behaviours: the actor (version 6, or 4 and 5
// with the child's own record after it), the node (0), the link (2), the attractor (2)
// the soldier's node watch (7) and the type-3014 child (4), each after the behaviour record (version 3 and
// the flags word).

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_GamesceneActorRecordDesc {
  uint32_t m_uVersion = 6;
  uint32_t m_uFlags = 1;
  int32_t m_iState = 2;
  uint32_t m_uCurrentId = 999;
  std::vector<uint32_t> m_auLinkQueue;
  std::vector<uint32_t> m_auDontStopNodes;
  std::vector<uint32_t> m_auPlannedPath;
  int32_t m_iChildType = 0;
  Kovan_Bytes m_xChildRecord;  // versions 4 and 5
};
Kovan_Bytes Kovan_GamesceneActorRecord_Write(const Kovan_GamesceneActorRecordDesc& record);

// The node (state 1, waiting, on a timeout).
Kovan_Bytes Kovan_GamesceneNodeBehaviourRecord_Write(float timer);
// The link (state 3, on root motion) at a distance, without a walker.
Kovan_Bytes Kovan_GamesceneLinkBehaviourRecord_Write(float distance, uint32_t nextPathNode);
// The attractor (state 1, moving) toward a target, without a walker.
Kovan_Bytes Kovan_GamesceneAttractorRecord_Write(float radius);
// A soldier's stay at a node (3014), with the reserved point.
Kovan_Bytes Kovan_AtNodeRecord_Write(uint32_t nodeId, const float (&point)[3]);
// A wounded soldier on the ground (version 1, or 0 with the fields first).
Kovan_Bytes Kovan_IncapacitatedRecord_Write(uint32_t version, uint32_t state, float lifeTimer, uint32_t target);
Kovan_Bytes Kovan_HaltRecord_Write(uint32_t state);
// A panicking soldier (version 1, or 0: the saved body interest alone, first).
Kovan_Bytes Kovan_PanicRecord_Write(uint32_t version, uint32_t state, bool bodyInterest);
// A soldier walking a link (version 2) in the mode given, heading for the point given.
Kovan_Bytes Kovan_PatrolLinkRecord_Write(int32_t mode, uint32_t pointCount, uint32_t pointIndex);
// The node watch in a state, with a timer.
Kovan_Bytes Kovan_NodeWatchRecord_Write(uint32_t state, int32_t alarmLevel, float timer);
