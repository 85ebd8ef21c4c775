// Loads arbitrary bytes as a level file's chunks through the chunk dispatcher into the
// real event banks, then fires every event and lets the delayed ones fall due. Any
// input must load without reading outside its chunk and fire without harm.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Fuzz_ContentRoot();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Fuzz_StartWorldOnce();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  if (!Kovan_Fuzz_WriteContainer(data, size)) return 0;
  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  Kovan_ResourceGroup_Shutdown();
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  for (int32_t bank = 0; bank < 2; ++bank) {
    for (uint16_t index = 0; index < events.GetBank(bank).GetCount() && index < 256; ++index) {
      events.FireEvent(Kovan_EventSystem::MakeId(bank, index), 150000, 0.0f);
    }
  }
  events.UpdateDelayed(1e9f);
  Kovan_Fuzz_EndLevel();
  return 0;
}
