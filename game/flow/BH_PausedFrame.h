#pragma once
// A level paused by a menu stands still, yet drawing it costs what play does. Paused, the
// world is drawn once and held, and the held frame is shown under the menus in its place;
// it is drawn again after a second of held frames (a setting changed in the pause menu shows within that)
// and whenever no held frame can be shown (a new back buffer). Play draws every frame and
// lets the held frame go.

struct BH_PausedFrameLink {
  void (*drawWorld)() = nullptr;
  bool (*holdFrame)() = nullptr;
  bool (*showHeldFrame)() = nullptr;
  void (*releaseHeldFrame)() = nullptr;
};

class BH_PausedFrame {
 public:
  static constexpr float kRedrawSeconds = 1.0f;

  // One frame's world: drawn, or the held frame shown; `realSeconds` since the last frame.
  void Render(const BH_PausedFrameLink& link, bool paused, float realSeconds);

 private:
  float m_fShownSeconds = 0.0f;
  bool m_bShownLast = false;
  bool m_bHeld = false;
};

// The program's: the world's render and the device's held frame.
const BH_PausedFrameLink& BH_PausedFrame_ProgramLink();
