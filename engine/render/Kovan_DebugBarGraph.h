#pragma once
// A frame-budget bar for performance overlays: a row of cells, one per frame period at
// the target rate, over which coloured segments show how the frame's measured parts
// fill the budget. The cell count follows the frame time with hysteresis (a longer
// frame time must last the grow delay, a shorter one the shrink delay) so that the bar
// does not flicker between sizes.

#include <cstdint>

inline constexpr uint32_t kKovanDebugBarDefaultCellColours[2] = {0xFF666666, 0xFF333333};

struct Kovan_DebugBarGraph {
  const uint32_t* m_puCellColours = nullptr;
  int32_t m_iCellColourCount = 0;
  const uint32_t* m_puSegmentColours = nullptr;
  int32_t m_iSegmentColourCount = 0;
  uint32_t m_uRemainderColour = 0;
  float m_fY = -1e30f;     // fraction of the screen height
  float m_fTotal = -1.0f;  // -1: none; back to -1 after each draw
  const float* m_pfSegmentTimes = nullptr;
  uint32_t m_uSegmentCount = 0;

  void Init() { *this = Kovan_DebugBarGraph(); }
  void SetCellColours(const uint32_t* colours, int32_t count);
  void SetDefaultCellColours() { SetCellColours(kKovanDebugBarDefaultCellColours, 2); }
  void SetSegmentColours(const uint32_t* colours, int32_t count, uint32_t remainderColour);
  void SetY(float y) { m_fY = y; }
  void SetSegments(float total, const float* times, uint32_t count);
  // Updates the cell count from the frame clock (once per frame) and draws the bar.
  void Draw();
};

void Kovan_DebugBarGraph_SetGrowDelay(float seconds);
void Kovan_DebugBarGraph_SetShrinkDelay(float seconds);
void Kovan_DebugBarGraph_SetMaxCells(int32_t cells);
void Kovan_DebugBarGraph_SetTargetRate(float framesPerSecond);
// The settings and the cell-count state back to their start values.
void Kovan_DebugBarGraph_Reset();

// One step of the cell count for a frame: the first call of each frame count (or any
// call before a count was accepted) weighs the frame time; later calls of that frame
// answer the current count. Draw calls it with the frame clock's values.
int32_t Kovan_DebugBarGraph_UpdateCellCount(uint32_t frameCount, float frameTime);
int32_t Kovan_DebugBarGraph_GetCellCount();

// One flat bar at x = (0.1 + 0.8 x) of the screen width, y + 0.004 of its height, 0.8
// width of the width and 0.01 of the height.
void Kovan_DebugBarGraph_DrawBar(float x, float width, float y, uint32_t colour);
