#pragma once
// Full-screen movie playback in its own frame loop.

// Plays the named movie full screen until it ends, is skipped (a key after skipAfterSeconds)
// or the process is asked to quit; track 13 is the current language's sound track. False
// when the movie could not be played.
bool Kovan_Movie_PlayFullScreen(const char* name, int track, float skipAfterSeconds, int mode,
                                bool loop);
