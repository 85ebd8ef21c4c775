#pragma once
// A level paused by a menu stands still, yet drawing it costs what play does. Paused, the
// world is drawn once and held, and the held frame is shown under the menus in its place
// for as long as the pause lasts. It is drawn again only when the picture would change:
// when the render settings differ from those it was drawn with (a setting changed in the
// pause menu) or when no held frame can be shown (a new back buffer). A minimised window
// shows nothing, so its world is not drawn at all (the game itself runs on). Play draws
// every frame and lets the held frame go.

#include <cstdint>

#include "game/persistence/BH_Profile.h"

struct BH_PausedFrameLink {
  void (*drawWorld)() = nullptr;
  bool (*holdFrame)() = nullptr;
  bool (*showHeldFrame)() = nullptr;
  void (*releaseHeldFrame)() = nullptr;
  // The settings the world's picture is drawn with.
  const BH_RenderSettings& (*renderSettings)() = nullptr;
};

// What one frame asks of the world's picture.
struct BH_PausedFrameState {
  bool m_bPaused = false;
  bool m_bMinimised = false;
};

// How a level's frames were drawn, for the line its end prints.
struct BH_PausedFrameCounts {
  uint32_t m_uDrawn = 0;         // frames whose world was drawn
  uint32_t m_uDrawnPaused = 0;   // of those, frames drawn while paused
  uint32_t m_uShownHeld = 0;     // paused frames that showed the held frame instead
  uint32_t m_uMinimised = 0;     // frames not drawn since the window was minimised
};

class BH_PausedFrame {
 public:
  // One frame's world: drawn, the held frame shown, or nothing when minimised.
  void Render(const BH_PausedFrameLink& link, const BH_PausedFrameState& state);
  const BH_PausedFrameCounts& Counts() const { return m_xCounts; }
  // The level ends: the held frame let go and the counts started again.
  void End(const BH_PausedFrameLink& link);

 private:
  void DrawAndHold(const BH_PausedFrameLink& link);

  BH_RenderSettings m_xHeldSettings{};
  BH_PausedFrameCounts m_xCounts;
  bool m_bHeld = false;
};

// The program's: the world's render, the device's held frame and the live render settings.
const BH_PausedFrameLink& BH_PausedFrame_ProgramLink();
// "world: N frames drawn (P while paused), H held frames shown, M minimised frames not drawn"
void BH_PausedFrame_PrintCounts(const BH_PausedFrameCounts& counts);
