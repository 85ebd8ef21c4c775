#include "engine/gui/movie/Kovan_Movie.h"

// No movie format is read yet: every movie fails to play.
bool Kovan_Movie_PlayFullScreen(const char*, int, float, int, bool) { return false; }
