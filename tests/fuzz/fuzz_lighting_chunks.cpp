// Loads arbitrary bytes as a level file's lighting chunks ("LITE", "GISN", "FOG "), then
// queries what was loaded: lights near points, probe sets and fog amounts. No input may
// read outside its chunk, build half a light set or search outside the probe samples.
#include <cstddef>
#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

constexpr float kPoints[][3] = {{0, 0, 0}, {1e30f, -1e30f, 0}, {5, -2, 5}, {-3, 7, 100}};

void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Fuzz_ContentRoot();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Render_SetLoadLogQuiet(true);
  Kovan_Lighting_ProbeTree::Init();
  Kovan_Light_SystemInit();
  Kovan_Fog_Init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  if (!Kovan_Fuzz_WriteContainer(data, size)) return 0;
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  for (const auto& p : kPoints) {
    const Kovan_Vector3 point{p[0], p[1], p[2]};
    const Kovan_Vector3 reach{10.0f, 10.0f, 10.0f};
    Kovan_Light_GatherNearest(Kovan_Bounds::FromMinMax(point - reach, point + reach), point, true, true, 32);
    Kovan_Lighting_CoefficientSet set;
    Kovan_Lighting_ProbeTree::TotalSet(&set, point);
    Kovan_Fog_Amount(p[2]);
  }
  Kovan_Light_LevelReset();
  Kovan_Lighting_ProbeTree::Reset();
  Kovan_Fog_FreeCurves();
  return 0;
}
