#pragma once
// The dynamic music: two players (the current one and the one fading in), the request
// at the head of the transition queue run until it is done, pause and resume, and the
// music's part of a level snapshot (DYMG). Everything runs in the audio update's music
// step on the main thread.

#include <cstdint>

#include "engine/audio/music/Kovan_MusicPlayer.h"

class Kovan_Stream;
struct Kovan_Message;

void Kovan_Music_Init();
void Kovan_Music_Update();
// Stops and destroys both players, empties the queue, drops the request, clears paused.
void Kovan_Music_StopAll();
// StopAll, then the tracks without their keep byte go (the audio reset).
void Kovan_Music_Reset();
// StopAll, then the track of that name goes (a player may hold it); false when none has it.
bool Kovan_MusicTrack_Remove(const char* name);
// StopAll and every record (the audio shutdown).
void Kovan_Music_FreeLists();
void Kovan_Music_Pause();
void Kovan_Music_Resume();
bool Kovan_Music_IsPaused();
bool Kovan_Music_IsPlaying();
// False when the music is not running or no transition has the key; a transition that
// may not queue behind others empties the queue first.
bool Kovan_Music_QueueTrack(uint32_t key);
// Message 107 queues the transition keyed by its payload's first word (a payload too short
// for it queues nothing); false for any other message, which is not the music's.
bool Kovan_Music_HandleMessage(const Kovan_Message* message);
// 0 current, 1 incoming; null when none.
Kovan_MusicPlayer* Kovan_Music_GetPlayer(int32_t index);
// The transition being run (0 none) and its elapsed time (-1 while it waits to begin).
uint32_t Kovan_Music_GetRequestKey();
float Kovan_Music_GetRequestElapsed();
// 0 running, 1 loading, 2 loaded and waiting for the streams.
int32_t Kovan_Music_GetLoadingState();

// The DYMG body.
bool Kovan_Music_WriteState(Kovan_Stream& stream);
bool Kovan_Music_ReadState(Kovan_Stream& stream);
