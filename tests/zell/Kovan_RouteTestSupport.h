#pragma once
// Fixtures of the route tests: the graph started as the late init starts it, graphs
// written with the level writer and loaded through the dispatcher, and small graph
// builders.

#include <gtest/gtest.h>

#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/nav/Kovan_Nav1Writer.h"
#include "zell/nav/Kovan_RouteChunkLoaders.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RoutePools.h"

class Kovan_RouteGraphTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_RouteGraph_InitLate();
    Zell_Route_CreatePools();
    Kovan_RouteChunkLoaders_SetQuiet(true);
  }
  void TearDown() override {
    Kovan_RouteChunkLoaders_SetQuiet(false);
    Zell_Route_DestroyPools();
    Kovan_RouteGraph_Shutdown();
    Kovan_ChunkTest::TearDown();
  }
  bool LoadGraph(const Kovan_ToolNav1& nav1) {
    Kovan_ChunkWriter chunks;
    Kovan_Nav1Writer_Add(chunks, nav1);
    return Load(chunks);
  }
};

// Nodes along +x, `spacing` apart, each linked both ways to the next.
inline Kovan_ToolNav1 Kovan_Test_RouteLine(int32_t count, float spacing = 2.0f, float radius = 1.0f) {
  Kovan_ToolNav1 nav1;
  for (int32_t i = 0; i < count; ++i) {
    Kovan_ToolRouteNode node;
    node.m_xPosition = {spacing * static_cast<float>(i), 0.0f, 0.0f};
    node.m_fRadius = radius;
    nav1.m_axNodes.push_back(node);
  }
  for (int32_t i = 0; i + 1 < count; ++i)
    Kovan_Nav1Writer_Connect(nav1, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1));
  return nav1;
}

inline Kovan_ToolRouteNode Kovan_Test_RouteNode(const Kovan_Vector3& position, float radius = 1.0f) {
  Kovan_ToolRouteNode node;
  node.m_xPosition = position;
  node.m_fRadius = radius;
  return node;
}
