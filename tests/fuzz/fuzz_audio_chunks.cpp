// Walks arbitrary bytes as a resource container through the chunk dispatcher with the
// audio loaders installed: sound samples, events, aliases, global settings, streamed
// sounds and the dialogue records. Every count must be checked against the chunk.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

void InstallLoadersOnce() {
  Kovan_Fuzz_ContentRoot();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_SoundEvent_InstallLoaders();
  Kovan_Dialogue_InstallLoaders();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("ASTS"), &Kovan_ChunkLoader_ASTS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = false;
  if (!installed) {
    InstallLoadersOnce();
    installed = true;
  }
  if (!Kovan_Fuzz_WriteContainer(data, size)) return 0;

  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  Kovan_SoundEvent_ReleaseStores();
  Kovan_Dialogue_ReleaseAll();
  Kovan_StreamingSounds_ReleaseTable();
  Kovan_ResourceGroup_Shutdown();
  return 0;
}
