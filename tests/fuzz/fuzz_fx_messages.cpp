// Feeds arbitrary payloads to the special effects' message readers: the first byte picks
// message 176 (decal placement), 139 (beam), 175 (collision effects, applied as a client
// applies them), 123 (a composite effect's creation record) or 172 (its transforms), the
// rest is the payload. No input may read past the payload.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fx/Kovan_Beam.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_DecalMessage.h"
#include "engine/fx/Kovan_FXCompositeRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t* payload = data + 1;
  const uint32_t bytes = static_cast<uint32_t>(size - 1);
  const int selector = data[0] % 5;
  if (selector == 0) {
    const Kovan_DecalPlacement placement = Kovan_DecalMessage_Read(payload, bytes);
    (void)placement;
  } else if (selector == 3) {
    Kovan_FXCompositeCreation creation;
    creation.Decode(payload, bytes);
  } else if (selector == 4) {
    std::vector<Kovan_FXCompositeTransform> transforms;
    Kovan_FXComposite_DecodeTransforms(kKovanMsgCompositeTransforms, payload, bytes, &transforms);
  } else if (selector == 2) {
    // Twice: the second message meets the copies the first one made.
    Kovan_CollisionFX_ReceiveState(payload, bytes, 1.0f);
    Kovan_CollisionFX_ReceiveState(payload, bytes, 1.0f);
    Kovan_CollisionFX_Reset();
  } else {
    Kovan_Beam_SpawnFromRecord(payload, bytes);
    Kovan_Beam_Update(0.5f);
    Kovan_Beam_Clear();
  }
  return 0;
}
