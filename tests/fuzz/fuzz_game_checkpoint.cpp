// Feeds arbitrary bytes to the game as its checkpoint save "BH_Autosave.sav": the load
// reads the length word and the bytes into the checkpoint stream only when they are
// whole, and the stream is rewound for the level's restore.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "game/persistence/BH_Profile.h"
#include "game/persistence/BH_ProfileFile.h"
#include "game/persistence/BH_Storage.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_PutDocumentsInRoot();
  const std::string path = BH_Profile_GetPath(false);
  BH_Profile_CreateDirectories(path);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  BH_Storage_Reset();
  BH_Storage_Get().m_bStarted = true;
  BH_Profile_Get().m_uCheckpoint = 100000;
  BH_Checkpoint_Read();
  Kovan_FixedMemoryBuffer& stream = BH_Storage_GetCheckpointStream();
  uint8_t byte = 0;
  while (stream.Read(&byte, 1) == 1) {
  }
  return 0;
}
