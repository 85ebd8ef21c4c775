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

namespace {

std::string g_sRoot;

void InstallLoadersOnce() {
  char pattern[] = "/tmp/kovan_fuzz_gui_XXXXXX";
  if (mkdtemp(pattern) == nullptr) abort();
  g_sRoot = pattern;
  Kovan_Platform_SetCurrentDirectory(g_sRoot.c_str());
  Kovan_File_Init();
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
  const std::string path = g_sRoot + "/menu.gui";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite("Kovan   ", 1, 8, file);
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain("menu.gui");
  Kovan_GUIMenu_DestroyAllPages();
  Kovan_GUIMenu_ClearTemplates();
  Kovan_ResourceGroup_Shutdown();
  return 0;
}
