/*
 * Draws the world on every visible frame while play runs, but while paused draws it once, holds
 * that picture and shows it again until the render settings change or it can no longer be shown.
 * All drawing goes through the link, and m_bHeld decides whether there is a held frame to show or
 * release.
 */
#include "game/flow/BH_PausedFrame.h"

#include <cstdio>

#include "engine/render/Kovan_PC_Device.h"
#include "game/world/BH_World.h"

void BH_PausedFrame::Render(const BH_PausedFrameLink& link, const BH_PausedFrameState& state) {
  // Play goes on (also unseen, minimised): the held frame no longer shows the world.
  if (!state.m_bPaused && m_bHeld) {
    link.releaseHeldFrame();
    m_bHeld = false;
  }
  // Minimising during a pause keeps the held frame, ready to be shown on return.
  if (state.m_bMinimised) {
    ++m_xCounts.m_uMinimised;
    return;
  }
  if (!state.m_bPaused) {
    link.drawWorld();
    ++m_xCounts.m_uDrawn;
    return;
  }
  if (m_bHeld && m_xHeldSettings.Equals(link.renderSettings()) && link.showHeldFrame()) {
    ++m_xCounts.m_uShownHeld;
    return;
  }
  DrawAndHold(link);
}

void BH_PausedFrame::DrawAndHold(const BH_PausedFrameLink& link) {
  link.drawWorld();
  ++m_xCounts.m_uDrawn;
  ++m_xCounts.m_uDrawnPaused;
  // Taken after the draw: the world's render applies what the settings changed.
  m_xHeldSettings = link.renderSettings();
  // If holding fails, m_bHeld stays false and the next visible paused frame draws the world again.
  m_bHeld = link.holdFrame();
}

void BH_PausedFrame::End(const BH_PausedFrameLink& link) {
  // The reset below also clears the counts, so read them before calling End.
  if (m_bHeld) link.releaseHeldFrame();
  *this = BH_PausedFrame{};
}

const BH_PausedFrameLink& BH_PausedFrame_ProgramLink() {
  static const BH_PausedFrameLink link{BH_World_Render, Kovan_PC_HoldFrame, Kovan_PC_ShowHeldFrame,
                                       Kovan_PC_ReleaseHeldFrame,
                                       []() -> const BH_RenderSettings& { return BH_Settings_GetLive().m_xRender; }};
  return link;
}

void BH_PausedFrame_PrintCounts(const BH_PausedFrameCounts& counts) {
  std::printf("world: %u frames drawn (%u while paused), %u held frames shown, %u minimised frames not drawn\n",
              counts.m_uDrawn, counts.m_uDrawnPaused, counts.m_uShownHeld, counts.m_uMinimised);
  std::fflush(stdout);
}
