#include "tools/sample/Kovan_SampleRoutes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "tools/chunks/Kovan_GameChunkWriter.h"
#include "tools/chunks/Kovan_WaypointBlockWriter.h"
#include "tools/nav/Kovan_AxatWriter.h"

namespace {

constexpr int32_t kColumns = 8;  // x 1.25 .. 18.75 over both rooms
constexpr int32_t kRows = 4;     // z 1.25 .. 8.75
constexpr float kSpacing = 2.5f;
constexpr float kRadius = 1.25f;
// The glass pane stands on z = 5 from x = 12 to 16: the link across it at x = 13.75 is left out.
constexpr int32_t kPaneColumn = 5;
constexpr int32_t kRowBelowPane = 1;

uint16_t NodeAt(int32_t column, int32_t row) { return static_cast<uint16_t>(row * kColumns + column); }

// How far a straight line from the point runs in the octant's centre direction before it
// leaves the rooms' floor (x 0 .. 20, z 0 .. 10), in whole metres.
uint8_t MetresToWalls(const Kovan_ToolRouteNode& node, int32_t octant) {
  const float angle = (22.5f + 45.0f * static_cast<float>(octant)) * 3.14159265f / 180.0f;
  const float dx = std::sin(angle), dz = std::cos(angle);
  const float toX = dx > 0.0f ? (kSpacing * kColumns - node.m_xPosition.x) / dx : -node.m_xPosition.x / dx;
  const float toZ = dz > 0.0f ? (kSpacing * kRows - node.m_xPosition.z) / dz : -node.m_xPosition.z / dz;
  return static_cast<uint8_t>(std::min(toX, toZ));
}

}  // namespace

Kovan_ToolNav1 Kovan_SampleRoutes_Graph() {
  Kovan_ToolNav1 nav1;
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t column = 0; column < kColumns; ++column) {
      Kovan_ToolRouteNode node;
      node.m_xPosition = {kSpacing * (static_cast<float>(column) + 0.5f), 0.0f,
                          kSpacing * (static_cast<float>(row) + 0.5f)};
      node.m_fRadius = kRadius;
      nav1.m_axNodes.push_back(node);
    }
  }
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t column = 0; column < kColumns; ++column) {
      if (column + 1 < kColumns) Kovan_Nav1Writer_Connect(nav1, NodeAt(column, row), NodeAt(column + 1, row));
      const bool acrossPane = column == kPaneColumn && row == kRowBelowPane;
      if (row + 1 < kRows && !acrossPane)
        Kovan_Nav1Writer_Connect(nav1, NodeAt(column, row), NodeAt(column, row + 1));
    }
  }
  return nav1;
}

Kovan_WaypointBlockDesc Kovan_SampleRoutes_Waypoints() {
  const Kovan_ToolNav1 nav1 = Kovan_SampleRoutes_Graph();
  Kovan_WaypointBlockDesc block;
  block.m_uVersion = kKovanSampleWaypointVersion;
  for (const Kovan_ToolRouteNode& node : nav1.m_axNodes) {
    block.m_auDynamicLight.push_back(128);
    block.m_auStaticLight.push_back(0);
    // The walls are the cover, so cover and sight both end at them.
    std::array<uint8_t, 16> ranges{};
    for (int32_t octant = 0; octant < 8; ++octant) ranges[octant] = ranges[8 + octant] = MetresToWalls(node, octant);
    block.m_axRanges.push_back(ranges);
  }
  // The hall's first row, and a group of no id that the map keeps but does not find.
  block.m_axGroups = {{kKovanSampleWaypointGroup, {NodeAt(0, 0), NodeAt(1, 0), NodeAt(2, 0), NodeAt(3, 0)}},
                      {999, {NodeAt(7, 3)}}};
  return block;
}

void Kovan_SampleRoutes_AddScoreRows(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  // Words: 1 distance falloff, 2 target within cover, 6 in front, 7 not behind, 9 open
  // node, 12 height match, 17 covered from threats; 22 the height tolerance.
  Kovan_AIScoreRowDesc attack{kKovanSampleScoreAttackRow, {{1, 5}, {2, 4}, {6, 7}, {12, 8}}, {{22, 2.0f}}};
  Kovan_AIScoreRowDesc cover{kKovanSampleScoreCoverRow, {{1, 2}, {7, 3}, {9, 2}, {17, 10}}, {}};
  const Kovan_PropertyCategoryDesc rows = Kovan_AIScore_Properties({attack, cover});
  for (Kovan_PropertyCategoryDesc& category : categories) {
    if (category.m_uHash != rows.m_uHash) continue;
    category.m_axSets.insert(category.m_axSets.end(), rows.m_axSets.begin(), rows.m_axSets.end());
    return;
  }
  categories.push_back(rows);
}

void Kovan_SampleRoutes_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_Nav1Writer_Add(chunks, Kovan_SampleRoutes_Graph());
  Kovan_WaypointChunk_Add(chunks, kKovanSampleWaypointChunkVersion,
                          Kovan_WaypointBlock_Write(Kovan_SampleRoutes_Waypoints()));
  Kovan_Nav1Writer_AddMargin(chunks, kKovanSampleBlockingMargin);
  // The figure's idle: its animation played twice, after a lead-in.
  Kovan_ToolAxatEntry idle;
  idle.m_uFlags = kKovanSampleIdleFlags;
  idle.m_uName = Kovan_Hash_NameNoCase(kKovanSampleIdleAnimation);
  idle.m_fCount = 2.0f;
  Kovan_ToolAxatSequence sequence;
  sequence.m_uId = kKovanSampleIdleSequence;
  sequence.m_sName = "FigureIdle";
  sequence.m_axEntries = {idle};
  Kovan_ToolAxat axat;
  axat.m_axSequences = {sequence};
  Kovan_AxatWriter_Add(chunks, axat);
}
