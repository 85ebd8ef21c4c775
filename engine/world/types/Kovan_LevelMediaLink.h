#pragma once
// What the level's phonon entities and movie triggers reach of the audio system and the
// movie player, which sit above this library: the program installs the table. Without
// it (or with a null entry) phonons do nothing and no movie plays.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_LevelMediaLink {
  // Each acts on the phonon of the key; false when there is none.
  bool (*SetPhononEnabled)(uint32_t key, bool enabled);
  bool (*ActivatePhonon)(uint32_t key);
  bool (*SetPhononPosition)(uint32_t key, const Kovan_Vector3& position);
  bool (*GetPhononPosition)(uint32_t key, Kovan_Vector3* position);
  // Plays the movie full screen until it ends; false when it could not be played.
  bool (*PlayMovieFullScreen)(const char* name);
};

void Kovan_LevelMedia_SetLink(const Kovan_LevelMediaLink* link);
const Kovan_LevelMediaLink* Kovan_LevelMedia_GetLink();
bool Kovan_LevelMedia_HasLink();
