#pragma once
// The message queue of the headless window system: post, peek, get, translate,
// dispatch, send and the quit message. Posting is safe from any thread (it is the seam
// a desktop backend or a signal-driven quit request feeds); the other calls belong to
// the main thread.

#include <cstddef>
#include <cstdint>

#include "platform/window/Kovan_WindowSystem.h"

struct Kovan_Wnd_Message {
  Kovan_Wnd_Handle window = nullptr;
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

// Queues a message for a window (or for the thread, with a null window). False when the
// window handle is not null and not a window.
bool Kovan_Wnd_PostMessage(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Marks the queue for WM_QUIT with the exit code; it is delivered once no posted
// message is left, as the desktop system does.
void Kovan_Wnd_PostQuitMessage(int exitCode);
// Copies the next message into `out` (which may be null); win::PM_REMOVE also takes it
// off the queue. False when nothing is waiting.
bool Kovan_Wnd_PeekMessage(Kovan_Wnd_Message* out, uint32_t removeFlags);
// Takes the next message, waiting for one when the queue is empty. 0 for WM_QUIT (its
// wparam holds the exit code), -1 for a null `out`, 1 for any other message.
int Kovan_Wnd_GetMessage(Kovan_Wnd_Message* out);
// For a key-down message whose key gives a character in the keyboard layout, queues
// WM_CHAR (WM_SYSCHAR for WM_SYSKEYDOWN) right in front of the other messages. True when
// a character message was queued.
bool Kovan_Wnd_TranslateMessage(const Kovan_Wnd_Message* message);
// Calls the procedure of the message's window; 0 when it has none.
intptr_t Kovan_Wnd_DispatchMessage(const Kovan_Wnd_Message* message);
// Calls the window's procedure at once; 0 for a handle that is not a window.
intptr_t Kovan_Wnd_SendMessage(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Messages waiting, WM_QUIT not counted (test surface).
size_t Kovan_Wnd_CountQueuedMessages();
// Empties the queue and drops a pending quit.
void Kovan_Wnd_ResetQueue();
