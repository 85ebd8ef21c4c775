// Delivers arbitrary payloads of the game's effect messages (the first byte picks the
// scripted rumble 0x805E, the surface impact 0x808C or the foliage disturbances 0x808D
// and 0x808E; the rest is the payload) to their handlers, with a rumble effect loaded and
// a foliage patch to disturb. A record of another length or with numbers that are not
// finite must be refused, never read past.
#include <cstddef>
#include <cstdint>

#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_VibrationEffects.h"

namespace {

class OnePatch final : public BH_FoliageSource {
 public:
  int32_t GetPatchCount() override { return 1; }
  bool GetPatch(int32_t, BH_Box* box, int32_t* instances, float* radius) override {
    *box = {{-10.0f, -10.0f, -10.0f}, {10.0f, 10.0f, 10.0f}};
    *instances = 4;
    *radius = 1.0f;
    return true;
  }
  Kovan_Vector3 GetInstancePosition(int32_t, int32_t instance) override {
    return {static_cast<float>(instance) * 2.0f, 0.0f, 0.0f};
  }
  bool Disturb(int32_t, int32_t, const uint8_t*, uint32_t) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OnePatch patch;
  BH_ImpactEffects_SetFoliage(&patch);
  if (size == 0) return 0;
  const uint8_t* payload = data + 1;
  const auto length = static_cast<uint32_t>(size - 1);
  switch (data[0] % 4) {
    case 0:
      BH_VibrationEffects_OnScriptedMessage(payload, length);
      break;
    case 1:
      BH_ImpactEffects_OnSurfaceImpact(payload, length);
      break;
    case 2:
      BH_FoliageDisturb_Sphere(payload, length);
      break;
    default:
      BH_FoliageDisturb_Segment(payload, length);
      break;
  }
  return 0;
}
