// Walks arbitrary bytes as a menu file through the chunk dispatcher with the four menu
// loaders installed: pages, text tables, animation templates and the GUI sounds. Every
// count must be checked against the chunk and every broken page must be dropped whole.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuChunks.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

void InstallLoadersOnce() {
  Kovan_Fuzz_ContentRoot();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_GUIMenu_SetLogSink([](const std::string&) {});
  Kovan_GUIMenu_InstallChunkLoaders();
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
  Kovan_GUIMenu_DestroyAllPages();
  Kovan_GUIMenu_ClearTemplates();
  Kovan_ResourceGroup_Shutdown();
  return 0;
}
