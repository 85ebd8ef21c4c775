#include "tools/sample/Kovan_SampleRoutes.h"

#include "engine/core/Kovan_Hash.h"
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

void Kovan_SampleRoutes_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_Nav1Writer_Add(chunks, Kovan_SampleRoutes_Graph());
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
