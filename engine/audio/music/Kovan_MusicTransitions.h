#pragma once
// The four transitions the music runs one request at a time: a bar-aligned cross-fade to
// another track (or to silence), a switch, a fade-out (through the outro when the curve
// outlasts its time) and a mix of the layers' levels over time.

#include <memory>

#include "engine/audio/music/Kovan_MusicPlayer.h"

// What a transition works on in one update.
struct Kovan_MusicRun {
  std::unique_ptr<Kovan_MusicPlayer>& current;
  std::unique_ptr<Kovan_MusicPlayer>& incoming;
  float& elapsed;  // -1 while waiting to begin
  float volume;    // the music category's level
  float realDelta;
};

// One update of the transition; true once it is done.
bool Kovan_MusicTransition_Run(const Kovan_MusicTransition& transition, Kovan_MusicRun& run);
