#pragma once
// What a window shows already. A menu or a paused level presents the same frame many
// times a second; fitting it to the window and handing it to the display again costs
// more than drawing it did. The frame last shown is kept, and a frame equal to it, for a
// window of the same size, need not be shown again. Whatever else may have spoilt the
// window's contents (exposed, resized, shown again) forgets it, and the frames of the next
// half second are all shown: the display may take a restored window back only after the
// first of them (a full-screen window is set up again once it is mapped).

#include <cstdint>
#include <vector>

#include "platform/desktop/Kovan_DesktopFrameFit.h"

class Kovan_DesktopShownFrame {
 public:
  static constexpr int32_t kShownAfterSpoilt = 30;

  // True, and the frame kept as the one shown, when the frame or the window's size differs
  // from what was shown last, or nothing was; false when showing it would change nothing.
  bool Differs(const Kovan_DesktopFrameView& frame, int32_t windowWidth, int32_t windowHeight);
  // The window's contents are no longer known: the next kShownAfterSpoilt frames are shown
  // whatever they hold.
  void Forget();

  uint64_t ShownFrames() const { return m_uShown; }
  uint64_t UnchangedFrames() const { return m_uUnchanged; }

 private:
  bool Equals(const Kovan_DesktopFrameView& frame, int32_t windowWidth, int32_t windowHeight) const;
  void Keep(const Kovan_DesktopFrameView& frame, int32_t windowWidth, int32_t windowHeight);

  std::vector<uint8_t> m_auPixels;  // rows packed, width * 4 bytes each
  uint32_t m_uWidth = 0;
  uint32_t m_uHeight = 0;
  int32_t m_iWindowWidth = 0;
  int32_t m_iWindowHeight = 0;
  bool m_bKept = false;
  int32_t m_iStillToShow = 0;  // frames shown whatever they hold, after a spoilt window
  uint64_t m_uShown = 0;
  uint64_t m_uUnchanged = 0;
};
