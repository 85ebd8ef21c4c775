// Reads arbitrary bytes as a shape trigger's or a shape volume's record (the first byte
// picks which), runs a few frames with a subject to follow and writes it again, in both
// forms for the volume. Any input must read within its record and leave the entity
// consistent enough to update, write and destroy.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "engine/world_types/Kovan_ShapeVolumeEntities.h"
#include "tests/fuzz/worldtypes/Kovan_FuzzWorldTypes.h"

namespace {

constexpr uint32_t kGuid = 150000;
constexpr uint32_t kSubjectGuid = 150001;
constexpr int kFrames = 3;

class TestedTrigger : public Kovan_ShapeTriggerEntity {
 public:
  using Kovan_ShapeTriggerEntity::Kovan_ShapeTriggerEntity;
  bool Condition() override { return ContainsPoint({0.5f, 0.5f, 0.5f}); }
};

class TestedVolume : public Kovan_ShapeVolumeEntity {
 public:
  using Kovan_ShapeVolumeEntity::Kovan_ShapeVolumeEntity;
  void Test() override { OverlapsBounds({0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}); }
};

void Exercise(Kovan_StartableEntity& entity) {
  entity.Start();
  for (int i = 0; i < kFrames; ++i) entity.FrameUpdate();
  Kovan_CountingStream counter;
  entity.Write(counter);
  std::vector<uint8_t> memory(entity.GetWriteSize());
  entity.WriteToMemory(memory.data(), static_cast<uint32_t>(memory.size()));
  entity.Stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartWorldTypesOnce();
  new Kovan_RigidBodyEntity(kSubjectGuid);
  const uint8_t* cursor = data + 1;
  Kovan_MemoryReadStream stream(&cursor, size - 1);
  if ((data[0] & 1) == 0) {
    auto* trigger = new TestedTrigger(kGuid);
    trigger->Read(stream);
    Exercise(*trigger);
  } else {
    auto* volume = new TestedVolume(kGuid, stream);
    Exercise(*volume);
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
