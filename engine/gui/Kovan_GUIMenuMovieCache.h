#pragma once
// The movies of GUI movie elements. Elements showing the same movie in the same texture
// slot with the same settings share one entry (counted references). An element asks for
// its entry's movie every update while it is visible; at most one movie is open at a
// time, and one that nobody drew or asked for during more than four frames closes by
// itself, so a second element's movie opens once the first's closes. An entry whose
// movie failed to open never tries again. Opening and closing are told (Kovan_GUIMenu_Inform),
// closing with the count of frames the movie showed. Main thread only.

#include <cstdint>
#include <string>

struct Kovan_Movie;

// The new or shared entry's id; -1 when no memory.
int32_t Kovan_GUIMenu_MovieCache_Add(const std::string& name, int32_t textureSlot, uint32_t soundTrack,
                                     bool withSound, bool looping);
// One reference less (the entry and its movie go with the last); the id becomes -1.
void Kovan_GUIMenu_MovieCache_Release(int32_t* id);
// Asks for the movie to be open this frame; true when it is.
bool Kovan_GUIMenu_MovieCache_Request(int32_t id);
// One user less; the movie closes with the last (the entry stays).
void Kovan_GUIMenu_MovieCache_Unrequest(int32_t id);
// The entry was drawn or asked for this frame.
void Kovan_GUIMenu_MovieCache_Touch(int32_t id);
// The entry's movie (null while closed), touching it.
Kovan_Movie* Kovan_GUIMenu_MovieCache_GetMovie(int32_t id);
bool Kovan_GUIMenu_MovieCache_IsPlaying(int32_t id);
// True when the entry exists; otherwise the id becomes -1.
bool Kovan_GUIMenu_MovieCache_Validate(int32_t* id);
// Per frame, from the menu update: starts ready movies, closes those left undrawn and
// advances the others.
void Kovan_GUIMenu_MovieCache_Update();
// From the menu draw, before the pages: the open movies' frames into their textures.
void Kovan_GUIMenu_MovieCache_CopyFrames();
void Kovan_GUIMenu_MovieCache_CloseAll();
// Every entry and its movie gone.
void Kovan_GUIMenu_MovieCache_Clear();
// One line per entry: "name slot references users", with " (Playing)" while its movie is
// open, from text line 1 down.
void Kovan_GUIMenu_MovieCache_PrintDebug();

// For tests and the debug display.
int32_t Kovan_GUIMenu_MovieCache_GetEntryCount();
int32_t Kovan_GUIMenu_MovieCache_GetReferences(int32_t id);
int32_t Kovan_GUIMenu_MovieCache_GetOpenCount();
