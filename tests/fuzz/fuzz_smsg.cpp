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

namespace {

std::string g_sRoot;

void StartOnce() {
  if (!g_sRoot.empty()) return;
  char pattern[] = "/tmp/kovan_fuzz_smsg_XXXXXX";
  if (mkdtemp(pattern) == nullptr) abort();
  g_sRoot = pattern;
  Kovan_Platform_SetCurrentDirectory(g_sRoot.c_str());
  Kovan_File_Init();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Fuzz_StartWorldOnce();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  const std::string path = g_sRoot + "/level.pc";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite("Kovan   ", 1, 8, file);
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain("level.pc");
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
