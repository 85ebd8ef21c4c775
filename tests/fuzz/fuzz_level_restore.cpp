// Restores arbitrary bytes as a level-state snapshot, with a saveable game type
// registered so entity records create entities, and saves the result again. Any input
// must end the chunk loop without reading outside the buffer.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"

namespace {

class Saved : public Kovan_ServerEntity {
 public:
  explicit Saved(uint32_t guid) : Kovan_ServerEntity(guid) { SetType(0x8001); }
  bool IsSaveable() const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartWorldOnce();
  Kovan_EntityTypeRegistry_Set(
      0x8001,
      [](uint32_t guid, Kovan_Stream& record) {
        auto* entity = new Saved(guid);
        entity->Read(record);
      },
      nullptr);
  Kovan_FixedMemoryBuffer buffer(size + 16);
  buffer.BeginWrite(false);
  buffer.Write(data, size);
  Kovan_Level_RestoreState(buffer, true);
  Kovan_FixedMemoryBuffer saved(1 << 20);
  saved.BeginWrite(true);
  Kovan_Level_SaveState(saved);
  Kovan_Fuzz_EndLevel();
  return 0;
}
