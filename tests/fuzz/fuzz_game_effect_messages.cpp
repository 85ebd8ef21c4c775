// Delivers arbitrary payloads of the game's effect messages (the first byte picks the
// scripted rumble 0x805E, the surface impact 0x808C, the foliage disturbances 0x808D
// and 0x808E or the damage outcome 0x808B on a model; the rest is the payload) to their
// handlers, with a rumble effect loaded, a foliage patch to disturb and a model whose
// bones an effect can follow. A record of another length or with numbers that are not
// finite must be refused, never read past.
#include <cstddef>
#include <cstdint>

#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_SurfaceEffects.h"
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

// Makes every effect and attaches it, so the bone's transform is always worked out.
class AttachingSink final : public BH_SurfaceEffectSink {
 public:
  int32_t SpawnAttachable(uint32_t, const Kovan_Vector3&, const Kovan_Vector3&, uint32_t, uint32_t) override {
    return 0;
  }
  bool AttachToBone(int32_t, BH_ImpactModel&, int32_t, const Kovan_Transform&) override { return true; }
};

class TurnedModel final : public BH_ImpactModel {
 public:
  Kovan_Transform GetPlacement() override {
    Kovan_Transform placement;
    placement.position = {1.0f, 2.0f, 3.0f};
    placement.rotation.SetAxisAngle(0.5f, {0.0f, 1.0f, 0.0f});
    return placement;
  }
  bool SolveForBone(int32_t bone, const Kovan_Transform& local, Kovan_Transform* out) override {
    *out = local;
    return bone >= 0 && bone < 32;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OnePatch patch;
  static AttachingSink sink;
  static TurnedModel model;
  BH_ImpactEffects_SetFoliage(&patch);
  BH_SurfaceEffects_SetSink(&sink);
  if (size == 0) return 0;
  const uint8_t* payload = data + 1;
  const auto length = static_cast<uint32_t>(size - 1);
  switch (data[0] % 5) {
    case 0:
      BH_VibrationEffects_OnScriptedMessage(payload, length);
      break;
    case 1:
      BH_ImpactEffects_OnSurfaceImpact(payload, length);
      break;
    case 2:
      BH_FoliageDisturb_Sphere(payload, length);
      break;
    case 4:
      BH_ImpactEffects_SpawnOnModel(payload, length, 1, &model);
      break;
    default:
      BH_FoliageDisturb_Segment(payload, length);
      break;
  }
  return 0;
}
