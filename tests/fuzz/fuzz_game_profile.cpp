// Feeds arbitrary bytes to the game as its profile "Settings.prf": the storage flow reads
// it, applies it only when valid, and the settings take their per-frame step.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "game/persistence/BH_Profile.h"
#include "game/persistence/BH_ProfileFile.h"
#include "game/persistence/BH_Storage.h"
#include "platform/files/Kovan_PlatformTempFile.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_PutDocumentsInRoot();
  const std::string path = BH_Profile_GetPath(true);
  BH_Profile_CreateDirectories(path);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  BH_Storage_Reset();
  BH_Storage_Get().m_bStarted = true;
  BH_Storage_Init();
  BH_Settings_GetLive().Refresh();
  BH_Storage_Update(0.1f);
  return 0;
}
