// Walks arbitrary bytes as a resource container through the chunk dispatcher with the
// mix's loaders installed: the mixer, effect chains, reverb presets, module values and
// zones, music, phonons and streamed ambience. Every count must be checked against the
// chunk and every record consumed whole or the chunk refused.
#include <cstddef>
#include <cstdint>

#include "engine/audio/Kovan_AudioStores.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/audio/effects/Kovan_EffectChain.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/audio/phonons/Kovan_Phonon.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/audio/zones/Kovan_AudioZone.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

void InstallLoadersOnce() {
  Kovan_Fuzz_ContentRoot();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Mixer_InstallLoaders();
  Kovan_EffectChain_InstallLoaders();
  Kovan_Reverb_InstallLoaders();
  Kovan_AudioZone_InstallLoaders();
  Kovan_Music_InstallLoaders();
  Kovan_Phonon_InstallLoaders();
  Kovan_AudioStream_InstallLoaders();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = false;
  if (!installed) {
    InstallLoadersOnce();
    installed = true;
  }
  if (!Kovan_Fuzz_WriteContainer(data, size)) return 0;

  Kovan_Mixer_Init();
  Kovan_AudioZone_CreateSet();
  Kovan_Music_Init();
  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  Kovan_AudioStream_Shutdown();
  Kovan_Phonon_Shutdown();
  Kovan_Music_FreeLists();
  Kovan_AudioZone_DestroySet();
  Kovan_AudioModuleTable_Free();
  Kovan_AudioStores_Get().reverbPresets.ReleaseAll();
  Kovan_EffectChain_DestroyAll();
  Kovan_Mixer_Shutdown();
  Kovan_ResourceGroup_Shutdown();
  return 0;
}
