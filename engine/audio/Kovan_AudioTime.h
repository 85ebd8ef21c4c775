#pragma once
// The times the audio layer steps by. They come from the frame clock unless a source is
// installed (tests step time themselves; nothing in audio reads a real clock directly).

struct Kovan_AudioTimes {
  float realDelta = 0.0f;  // seconds of real time in this frame
  float gameDelta = 0.0f;  // game time in this frame, 0 while the game is paused
  float realTotal = 0.0f;  // real seconds since the clock started
  float timeScale = 1.0f;  // the game clock's scale
  bool paused = false;     // the game clock is paused
  float gameTotal = 0.0f;  // game time since the reset (timed mixer presets expire on it)
};

using Kovan_AudioTimeSource = Kovan_AudioTimes (*)();

// Null restores the frame clock.
void Kovan_AudioTime_SetSource(Kovan_AudioTimeSource source);
Kovan_AudioTimes Kovan_AudioTime_Get();
