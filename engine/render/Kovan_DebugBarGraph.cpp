/*
 * Draws a frame budget bar from screen quads, with the cell count held in state shared by all
 * graphs. A draw first steps that count from the frame clock, then lays out cells, segments and
 * remainder on a scale of cells times the target frame period. Colour and time arrays are kept as
 * pointers, so they must stay valid until the draw, and the total has to be set again before each
 * draw that is to show a remainder.
 */
#include "engine/render/Kovan_DebugBarGraph.h"

#include <algorithm>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"

namespace {

struct Settings {
  float growDelay = 0.5f;
  float shrinkDelay = 1.5f;
  int32_t maxCells = 12;
  float targetRate = 60.0f;
};

struct CellState {
  // Signed and 64 bits wide, so the start value -1 equals no 32-bit frame count.
  int64_t lastFrame = -1;
  float changeFrameTime = -1.0f;  // negative: no count accepted yet
  int32_t cells = -1;
  float growTimer = 0.0f;
  float shrinkTimer = 0.0f;
};

Settings g_xSettings;
CellState g_xState;

// Rearms both timers, so each accepted count starts with the full delays.
void Accept(int32_t cells, float frameTime) {
  g_xState.cells = cells;
  g_xState.changeFrameTime = frameTime;
  g_xState.growTimer = g_xSettings.growDelay;
  g_xState.shrinkTimer = g_xSettings.shrinkDelay;
}

float ScreenWidth() { return static_cast<float>(Kovan_PC_GetBackBufferWidth()); }
float ScreenHeight() { return static_cast<float>(Kovan_PC_GetBackBufferHeight()); }

void DrawRect(float x, float y, float width, float height, uint32_t colour) {
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.textureSlot = -1;
  quad.blendPreset = 0;
  quad.corners[0].colour = colour;
  quad.SetRect(x, y, width, height);
  quad.Draw(true);
}

}  // namespace

void Kovan_DebugBarGraph::SetCellColours(const uint32_t* colours, int32_t count) {
  m_puCellColours = colours;
  m_iCellColourCount = count;
}

void Kovan_DebugBarGraph::SetSegmentColours(const uint32_t* colours, int32_t count,
                                            uint32_t remainderColour) {
  m_puSegmentColours = colours;
  m_iSegmentColourCount = count;
  m_uRemainderColour = remainderColour;
}

void Kovan_DebugBarGraph::SetSegments(float total, const float* times, uint32_t count) {
  m_fTotal = total;
  m_pfSegmentTimes = times;
  m_uSegmentCount = count;
}

void Kovan_DebugBarGraph_SetGrowDelay(float seconds) { g_xSettings.growDelay = seconds; }
void Kovan_DebugBarGraph_SetShrinkDelay(float seconds) { g_xSettings.shrinkDelay = seconds; }
void Kovan_DebugBarGraph_SetMaxCells(int32_t cells) { g_xSettings.maxCells = cells; }
void Kovan_DebugBarGraph_SetTargetRate(float framesPerSecond) { g_xSettings.targetRate = framesPerSecond; }

void Kovan_DebugBarGraph_Reset() {
  g_xSettings = Settings();
  g_xState = CellState();
}

int32_t Kovan_DebugBarGraph_GetCellCount() { return g_xState.cells; }

int32_t Kovan_DebugBarGraph_UpdateCellCount(uint32_t frameCount, float frameTime) {
  const bool noChangeYet = g_xState.changeFrameTime < 0.0f;
  if (static_cast<int64_t>(frameCount) == g_xState.lastFrame && !noChangeYet) return g_xState.cells;
  const float cellTime = 1.0f / g_xSettings.targetRate;
  // At 60 frames per second a 20 ms frame is 1.2 periods, truncated to 1 and raised to 2 cells;
  // the default cap of 12 stands for 200 ms.
  const int32_t wanted = std::min(static_cast<int32_t>(frameTime / cellTime) + 1, g_xSettings.maxCells);
  if (noChangeYet || wanted == g_xState.cells) {
    Accept(wanted, frameTime);
  } else if (wanted > g_xState.cells) {
    // Runs down only while frames keep asking for more cells, though not necessarily the same
    // number: at 20 ms a frame, the default 0.5 s takes about 25 frames. A frame that asks for
    // fewer cells rearms this timer, and one that asks for the current count rearms both.
    g_xState.growTimer -= frameTime;
    g_xState.shrinkTimer = g_xSettings.shrinkDelay;
    if (g_xState.growTimer <= 0.0f) Accept(wanted, frameTime);
  } else {
    g_xState.shrinkTimer -= frameTime;
    g_xState.growTimer = g_xSettings.growDelay;
    if (g_xState.shrinkTimer <= 0.0f) Accept(wanted, frameTime);
  }
  g_xState.lastFrame = frameCount;
  return g_xState.cells;
}

void Kovan_DebugBarGraph_DrawBar(float x, float width, float y, uint32_t colour) {
  DrawRect((0.1f + 0.8f * x) * ScreenWidth(), (y + 0.004f) * ScreenHeight(), 0.8f * width * ScreenWidth(),
           0.01f * ScreenHeight(), colour);
}

void Kovan_DebugBarGraph::Draw() {
  Kovan_PC_FlushBatches();
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  const int32_t cells = Kovan_DebugBarGraph_UpdateCellCount(clock.frameCount, clock.frameTime);
  const float cellTime = 1.0f / g_xSettings.targetRate;
  const float cellWidth = 0.8f * ScreenWidth() / static_cast<float>(cells);
  // The colour count is tested first, so having no colours means no cells and no modulo by zero.
  for (int32_t i = 0; m_iCellColourCount > 0 && i < cells; ++i) {
    DrawRect(static_cast<float>(i) * cellWidth + 0.1f * ScreenWidth(), m_fY * ScreenHeight(), cellWidth,
             0.018f * ScreenHeight(), m_puCellColours[i % m_iCellColourCount]);
  }
  const float span = static_cast<float>(cells) * cellTime;
  float fraction = 0.0f, covered = 0.0f;
  for (uint32_t j = 0; j < m_uSegmentCount; ++j) {
    const float time = m_pfSegmentTimes[j];
    // Added before the skip, so a zero or negative time still enters the sum though it draws
    // nothing.
    covered += time;
    if (time <= 0.0f) continue;
    const uint32_t colour = m_iSegmentColourCount > 0 ? m_puSegmentColours[j % m_iSegmentColourCount] : 0;
    // With 2 cells at 60 per second the span is 33.3 ms, so a 10 ms segment takes 0.3 of the bar.
    Kovan_DebugBarGraph_DrawBar(fraction, time / span, m_fY, colour);
    fraction += time / span;
  }
  const float remainder = m_fTotal - covered;
  if (remainder > 0.0f) Kovan_DebugBarGraph_DrawBar(fraction, remainder / span, m_fY, m_uRemainderColour);
  Kovan_PC_FlushBatches();
  // With non-negative times, a total of -1 leaves the remainder below zero, so nothing is drawn
  // for it until SetSegments runs again.
  m_fTotal = -1.0f;
}
