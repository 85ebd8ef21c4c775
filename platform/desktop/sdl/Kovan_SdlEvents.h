#pragma once
// Reads what the desktop reported since the last call and hands it on: window and key
// events as window messages (Kovan_WindowDesktopEvents.h), mouse movement, buttons and
// wheel into the mouse device, pads into the pad model. It also holds the mouse captured
// while the game has it in exclusive mode and the window has the focus.

void Kovan_SdlEvents_Pump();
// Waits at most `seconds` for the desktop's next report (left for the next pump); true
// when one came.
bool Kovan_SdlEvents_Wait(float seconds);
