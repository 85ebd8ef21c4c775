// Feeds arbitrary text to the front end's page commands as a menu path ('-', ".", "..",
// "./name", "../name", "/name" or a name) over the sample's front-end pages, with the
// start screen focused and the main menu page list behind it. The first byte picks the
// command; the pages are opened again after each input, so every input starts alike.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/gui/Kovan_GUIMenuChunks.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "game/frontend/BH_MenuPages.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"
#include "tools/sample/Kovan_SampleMenus.h"

namespace {

void LoadPagesOnce() {
  Kovan_Fuzz_ContentRoot();
  Kovan_GUIMenu_SetLogSink([](const std::string&) {});
  Kovan_GUIMenu_InstallChunkLoaders();
  Kovan_GUIMenu_Init();
  Kovan_ChunkWriter pages;
  Kovan_SampleMenus_AddFrontEndPages(pages);
  const Kovan_Bytes file = pages.Finish();
  Kovan_Fuzz_WriteContainer(file.data(), file.size());
  Kovan_ResourceGroup_Begin(1, "Frontend", 3);
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  // The pages go before the manager's own statics at exit.
  std::atexit([] {
    Kovan_GUIMenu_DestroyAllPages();
    Kovan_ResourceGroup_Shutdown();
  });
}

void OpenStartPages() {
  BH_MenuCommand_CloseAllPages("", true, false);
  BH_Menu_ClearExclusions();
  Kovan_GUIMenu_OpenPage(Kovan_Hash_NameNoCase("FE_ART_MissionSelect"), 0, true, false);
  Kovan_GUIMenu_OpenPage(Kovan_Hash_NameNoCase("FE_ART_Startscreen"), 0, true, true);
  Kovan_GUIMenu_DispatchMessages();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded = (LoadPagesOnce(), true);
  (void)loaded;
  if (size == 0) return 0;
  OpenStartPages();
  const std::string path(reinterpret_cast<const char*>(data) + 1, size - 1);
  BH_MenuPath resolved;
  BH_Menu_ResolvePath(path.c_str(), &resolved);
  switch (data[0] % 5) {
    case 0:
      BH_MenuCommand_OpenPage(path.c_str(), false, false);
      break;
    case 1:
      BH_MenuCommand_ClosePage(path.c_str(), false, false);
      break;
    case 2:
      BH_MenuCommand_CloseAllPages(path.c_str(), false, false);
      break;
    case 3:
      BH_MenuCommand_ExcludeFromCloseAll(path.c_str(), false, false);
      break;
    default:
      BH_MenuCommand_IsPageOpen(path.c_str(), false, false);
      break;
  }
  Kovan_GUIMenu_DispatchMessages();
  return 0;
}
