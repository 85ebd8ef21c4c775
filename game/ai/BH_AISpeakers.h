#pragma once
// The humans' speech components, one for each server human that has been asked to speak,
// made at its first line: what fills the human services' SayLine. A speaker's set is the
// loaded "Dialogue" set its tuning names under "DialogueSet" (none: he says nothing). The
// components go when a level ends, with the sets they point into.

#include <cstdint>

// The line sent for the speaker (0 none; see BH_AISpeech::Play).
uint32_t BH_AISpeakers_Say(uint32_t speaker, int32_t category, bool force);
// A level starts: speech on and the level's dialogue sets loaded.
void BH_AISpeakers_StartLevel();
// A level ends: every component and set freed.
void BH_AISpeakers_EndLevel();
