#pragma once
// The X connection lost, or a window destroyed by another client, while the program
// runs. Xlib ends the process when its connection breaks or a request fails, and SDL
// reports neither; this watch keeps the process alive, so that the program can log it
// and end the way a window's close request ends it.

union SDL_Event;
struct SDL_Window;

// Watches `window` and its X display (the first call takes the display; SDL keeps one
// for all its windows). Does nothing on another video driver or a build without Xlib's
// exit handler.
void Kovan_SdlDisplayLoss_Watch(SDL_Window* window);
// The program closes the window. A window already destroyed from outside keeps its X
// id watched, so that the failures of the requests that close it are not fatal either.
void Kovan_SdlDisplayLoss_Forget(SDL_Window* window);
// Looks at one of SDL's system events: the destruction of a watched window is noted.
void Kovan_SdlDisplayLoss_NoteSystemEvent(const SDL_Event& event);
// True once the connection broke: from then on the desktop makes no call of SDL's video.
bool Kovan_SdlDisplayLoss_IsLost();
// True once the window's X window is gone (destroyed from outside, or the display lost):
// the desktop then draws nothing more into it.
bool Kovan_SdlDisplayLoss_IsGone(SDL_Window* window);
// True the first time it is asked after the connection broke, false otherwise.
bool Kovan_SdlDisplayLoss_TakeNews();
// A window destroyed from outside that was not told yet (told from now on); null when none.
SDL_Window* Kovan_SdlDisplayLoss_TakeGoneWindow();
// Waits for the answers to every request sent so far: the failures of the requests that
// closed a window destroyed from outside reach this watch, not the handler SDL puts back
// before it closes its display. Nothing is asked of a lost display.
void Kovan_SdlDisplayLoss_Settle();
// Moves the events the connection has already read into the queue SDL looks at. A reply
// read for any request (a frame's buffer swap, say) can bring events in behind it that
// stay in the connection's own queue: SDL, seeing none queued and nothing more to read,
// would leave them there until the next event arrives, a close request among them.
// Nothing is asked of a lost display.
void Kovan_SdlDisplayLoss_TakeReadEvents();
// Puts Xlib's own handlers back (the watch ends with the desktop).
void Kovan_SdlDisplayLoss_Unwatch();
