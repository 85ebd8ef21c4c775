#include "engine/audio/Kovan_Sound.h"

namespace {
bool g_muted = false;
}  // namespace

void Kovan_Sound_MuteAll() { g_muted = true; }

void Kovan_Sound_UnmuteAll() { g_muted = false; }

bool Kovan_Sound_IsMuted() { return g_muted; }
