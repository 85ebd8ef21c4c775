// Restores arbitrary bytes as a level-state snapshot over the sample's sounds and level
// mix, with the level-state links the program installs: the ambience regions' flags
// ("SBIG"), the dialogue events' states ("DLIG") and the music's players and requests
// ("DYMG") reach their subsystems through them. A few audio frames then run on what was
// restored, so restored players open their streams and start, and the state is saved
// again. Counts that do not match the loaded level must be refused, and no record may
// be read past its chunk.
#include <cstddef>
#include <cstdint>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/program/Kovan_LevelLinks.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"
#include "tests/fuzz/support/Kovan_FuzzAudio.h"

namespace {

bool StartOnce() {
  Kovan_Fuzz_StartWorldOnce();
  if (!Kovan_FuzzAudio_LoadSample()) return false;
  Kovan_LevelLinks_Install();
  return true;
}

// What one input restored is undone before the next: the regions' flags as loaded, and
// the music's state read back from an empty one, since a body cut short leaves the music
// waiting for a whole one.
void PutBackTheLoadedState() {
  for (int32_t i = 0; i < Kovan_AudioStream_GetRegionCount(); ++i)
    Kovan_AudioStream_GetRegion(i)->m_uFlags = kKovanAmbienceEnabled;
  uint8_t silence[16] = {};
  Kovan_BufferStream out(silence, sizeof silence);
  Kovan_Music_WriteState(out);
  Kovan_BufferStream in(static_cast<const void*>(silence), sizeof silence);
  Kovan_Music_ReadState(in);
  Kovan_Music_Update();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = StartOnce();
  if (!ready) return 0;
  Kovan_FixedMemoryBuffer buffer(size + 16);
  buffer.BeginWrite(false);
  buffer.Write(data, size);
  Kovan_Level_RestoreState(buffer, true);
  Kovan_FuzzAudio_RunFrames(4);
  Kovan_FixedMemoryBuffer saved(1 << 16);
  saved.BeginWrite(true);
  Kovan_Level_SaveState(saved);
  Kovan_Level_Reset();
  Kovan_AudioStream_StopAll();
  Kovan_Mixer_Reset();
  PutBackTheLoadedState();
  Kovan_Fuzz_EndLevel();
  return 0;
}
