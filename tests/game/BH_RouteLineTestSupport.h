#pragma once
// A route graph for the agents' tests: nodes along x, two metres apart, each linked both
// ways to its neighbours, all of one region, with the route pools it needs. Shut down
// with BH_Test_RemoveRouteLine. And the level of one combat soldier with his agent, to walk
// such a graph.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "tools/nav/Kovan_Nav1Writer.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/nav/Kovan_RouteGraphReader.h"
#include "zell/route/Zell_RoutePools.h"

inline void BH_Test_PublishRouteLine(int32_t nodes, uint16_t region = 0) {
  ASSERT_TRUE(Zell_Route_CreatePools());
  Kovan_RouteGraph_InitLate();
  Kovan_ToolNav1 nav1;
  for (int32_t i = 0; i < nodes; ++i) {
    Kovan_ToolRouteNode node;
    node.m_xPosition = {2.0f * static_cast<float>(i), 0.0f, 0.0f};
    node.m_uRegion = region;
    nav1.m_axNodes.push_back(node);
  }
  for (uint16_t i = 0; i + 1 < nodes; ++i) Kovan_Nav1Writer_Connect(nav1, i, static_cast<uint16_t>(i + 1));
  const Kovan_Bytes body = Kovan_Nav1Writer_Body(nav1);
  Kovan_RouteGraphData data;
  ASSERT_TRUE(Kovan_Nav1_ReadBody({kKovanNav1LatestVersion, 0, static_cast<uint32_t>(nodes), 0}, body.data(),
                                  body.size(), &data)
                  .m_bRead);
  ASSERT_TRUE(Kovan_RouteGraph_Publish(std::move(data)));
}

inline void BH_Test_RemoveRouteLine() {
  Kovan_RouteGraph_Shutdown();
  Zell_Route_DestroyPools();
}

inline Kovan_Bytes BH_Test_SoldierLevel(uint32_t guid) {
  Kovan_ActorRecordDesc record;
  record.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
  record.m_xServer.m_xPhysics.m_uObjectFlags |= kKovanObjHasAgent;
  record.m_xServer.m_xPhysics.m_xAgentBlock = Kovan_TypesAgentRecord_Write(0x802C, Kovan_AgentRecord_Write({6, 0, {}}));
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, guid, 0x802C, Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
  return chunks.Finish();
}
