#pragma once
// The message pages: modal pages over the game (the controller-removed page and three
// others) that code asks for and that stay up until their own buttons close them or a
// stop is asked for. A request keeps its page up; the per-frame run opens it once, keeps
// it out of close-all, and notes when it has closed itself.

#include <cstdint>

inline constexpr int32_t kBHMessagePages = 4;
inline constexpr int32_t kBHPadRemovedMessage = 0;

struct BH_MessagePage {
  int32_t m_iHudRow = 0;
  bool m_bRequested = false;
  bool m_bShown = false;
  bool m_bStopRequested = false;
};

void BH_MessagePage_Request(int32_t index);
void BH_MessagePage_Stop(int32_t index);
bool BH_MessagePage_IsRequested(int32_t index);
const BH_MessagePage& BH_MessagePage_Get(int32_t index);
// Set by each request of the controller-removed page; the world's update clears it.
bool& BH_MessagePage_PadRemovedPending();
// Every page once a frame, in order: a page asked for opens (by message, out of close-all's
// reach) and the first one asked for takes the input for the frame.
void BH_MessagePages_Run();
// The record that took the input in this frame's run; -1 for none.
int32_t BH_MessagePages_GetActive();
// After the GUI's render: the shown pages it did not draw, the one taking the input last,
// with the 16:9 bars when one of them asks for them.
void BH_MessagePages_Draw();
// As at start-up (tests and the menus' reset).
void BH_MessagePages_Reset();

// The controller-removed watch: while the pad in use is missing, its page is asked for
// once it has been missing a second, and a running game pauses under it.
void BH_PadWatch_Update(float realSeconds);

// Once a second of real time the attached controllers are counted; when a pad was
// plugged in or pulled out since the last count the pad list and the menus' navigation
// map are built again, the player's controls take the new pads' schemes, and
// "BH.FrontEnd.Has360PadForWin" tells whether one of them is a 360-layout pad.
void BH_PadPoll_Update(float realSeconds);
// How many controllers the last count found; -1 before the first.
int32_t BH_PadPoll_GetCount();
