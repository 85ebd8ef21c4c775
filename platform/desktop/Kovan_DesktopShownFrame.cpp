/*
 * Tells the caller whether a frame has to be shown, by comparing it byte for byte with a packed
 * copy of the last one it said to show.
 */
#include "platform/desktop/Kovan_DesktopShownFrame.h"

#include <cstring>

bool Kovan_DesktopShownFrame::Differs(const Kovan_DesktopFrameView& frame, int32_t windowWidth,
                                      int32_t windowHeight) {
  // With no pixels there is nothing to compare or keep, so the old copy is disowned and neither
  // counter moves.
  if (frame.pixels == nullptr) {
    Forget();
    return true;
  }
  // The countdown skips the comparison but still reaches Keep: after Forget, frames 1 to 30 return
  // true and frame 31 is the first compared, against frame 30.
  if (m_iStillToShow > 0) {
    --m_iStillToShow;
  } else if (Equals(frame, windowWidth, windowHeight)) {
    ++m_uUnchanged;
    return false;
  }
  Keep(frame, windowWidth, windowHeight);
  ++m_uShown;
  return true;
}

void Kovan_DesktopShownFrame::Forget() {
  m_bKept = false;
  m_iStillToShow = kShownAfterSpoilt;
}

bool Kovan_DesktopShownFrame::Equals(const Kovan_DesktopFrameView& frame, int32_t windowWidth,
                                     int32_t windowHeight) const {
  if (!m_bKept || frame.width != m_uWidth || frame.height != m_uHeight || windowWidth != m_iWindowWidth ||
      windowHeight != m_iWindowHeight) {
    return false;
  }
  const size_t rowBytes = size_t{frame.width} * 4;
  for (uint32_t y = 0; y < frame.height; ++y) {
    // Source rows lie pitch bytes apart, so padding beyond width * 4 is never compared.
    if (std::memcmp(frame.pixels + size_t{y} * frame.pitch, m_auPixels.data() + y * rowBytes, rowBytes) != 0) {
      return false;
    }
  }
  return true;
}

void Kovan_DesktopShownFrame::Keep(const Kovan_DesktopFrameView& frame, int32_t windowWidth, int32_t windowHeight) {
  const size_t rowBytes = size_t{frame.width} * 4;
  m_auPixels.resize(rowBytes * frame.height);
  for (uint32_t y = 0; y < frame.height; ++y) {
    std::memcpy(m_auPixels.data() + y * rowBytes, frame.pixels + size_t{y} * frame.pitch, rowBytes);
  }
  m_uWidth = frame.width;
  m_uHeight = frame.height;
  m_iWindowWidth = windowWidth;
  m_iWindowHeight = windowHeight;
  m_bKept = true;
}
