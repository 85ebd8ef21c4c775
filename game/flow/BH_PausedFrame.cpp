#include "game/flow/BH_PausedFrame.h"

#include "engine/render/Kovan_PC_Device.h"
#include "game/world/BH_World.h"

void BH_PausedFrame::Render(const BH_PausedFrameLink& link, bool paused, float realSeconds) {
  if (!paused) {
    if (m_bHeld) link.releaseHeldFrame();
    m_bHeld = false;
    link.drawWorld();
    return;
  }
  // The seconds count from the first frame shown: the frame that drew may itself be long.
  if (m_bShownLast) m_fShownSeconds += realSeconds;
  m_bShownLast = m_bHeld && m_fShownSeconds < kRedrawSeconds && link.showHeldFrame();
  if (m_bShownLast) return;
  link.drawWorld();
  m_bHeld = link.holdFrame();
  m_fShownSeconds = 0.0f;
}

const BH_PausedFrameLink& BH_PausedFrame_ProgramLink() {
  static const BH_PausedFrameLink link{BH_World_Render, Kovan_PC_HoldFrame, Kovan_PC_ShowHeldFrame,
                                       Kovan_PC_ReleaseHeldFrame};
  return link;
}
