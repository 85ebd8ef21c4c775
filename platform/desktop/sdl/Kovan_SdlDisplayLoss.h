#pragma once
// The X connection lost while the program runs. Xlib ends the process when its
// connection breaks, and SDL reports nothing; this watch keeps the process alive, so that
// the program can log it and end the way a window's close request ends it.

struct SDL_Window;

// Watches the X display of `window` (the first call does; SDL keeps one display for all
// its windows). Does nothing on another video driver or a build without Xlib's exit
// handler.
void Kovan_SdlDisplayLoss_Watch(SDL_Window* window);
// True once the connection broke: from then on the desktop makes no call of SDL's video.
bool Kovan_SdlDisplayLoss_IsLost();
// True the first time it is asked after the connection broke, false otherwise.
bool Kovan_SdlDisplayLoss_TakeNews();
// Puts Xlib's own handler back (the watch ends with the desktop).
void Kovan_SdlDisplayLoss_Unwatch();
