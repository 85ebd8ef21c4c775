#include "tools/sample/Kovan_SampleShadows.h"

#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"

namespace {

constexpr uint16_t kTypeLight = 71;
// A point light's record with an angular range lights a cone: a spot.
constexpr uint32_t kAngularRange = 1u << 14;
constexpr uint32_t kOwnShadow = 0x02;
// The level's geometry drawn into a shadow from the light (a cube, all round a point light).
constexpr uint32_t kEnvironmentShadow = 0x10;
// The filter's taps turned per map texel by the kernel texture, so the shadow's soft edge does
// not show the kernel's pattern.
constexpr uint32_t kNoiseTurns = 0x20;

// Record kinds: a point light, and a projector lit as a light (mode 1).
constexpr int32_t kPointKind = 0, kProjectorKind = 1;
constexpr int32_t kLightProjectorMode = 1;

struct ShadowingLight {
  uint32_t m_uGuid;
  int32_t m_iKind;
  uint32_t m_uFlags;
  float m_afPosition[3];
  float m_fRadius;
  float m_afColour[3];
  uint32_t m_uShadowFlags;
};

// The point light stands 3 above the floor (y grows downwards) between the crates at
// (+-2, 0, 6); the spot, a unit above the floor and facing along +z from the hall's near
// end, has a cone of 0.8 to 1.2 radians across. The point light also casts the level's geometry
// all round; the projector, 2.5 above the floor at the hall's near end and looking along it (a
// quarter turn wide, out to 15), casts the level's geometry through its frustum, its filter's
// taps turned by the kernel texture.
constexpr ShadowingLight kLights[] = {
    {kKovanSampleShadowPointGuid, kPointKind, 0, {0.0f, -3.0f, 6.0f}, 5.0f, {0.6f, 0.7f, 1.0f},
     kOwnShadow | kEnvironmentShadow},
    {kKovanSampleShadowSpotGuid, kPointKind, kAngularRange, {0.0f, -1.0f, 2.0f}, 8.0f, {1.0f, 0.9f, 0.7f},
     kOwnShadow},
    {kKovanSampleShadowProjectorGuid, kProjectorKind, 0, {0.0f, -2.5f, 1.0f}, 15.0f, {0.9f, 0.85f, 0.7f},
     kOwnShadow | kEnvironmentShadow | kNoiseTurns},
};

}  // namespace

void Kovan_SampleShadows_AddEntities(Kovan_ChunkWriter& chunks) {
  for (const ShadowingLight& placed : kLights) {
    Kovan_LightRecordDesc light;
    light.m_iKind = placed.m_iKind;
    if (placed.m_iKind == kProjectorKind) light.m_iProjectorMode = kLightProjectorMode;
    light.m_uFlags = placed.m_uFlags;
    for (int i = 0; i < 3; ++i) light.m_afPosition[i] = placed.m_afPosition[i];
    light.m_fRadius = placed.m_fRadius;
    for (int i = 0; i < 3; ++i) light.m_afColour[i] = placed.m_afColour[i];
    light.m_afAngles[0] = 0.8f;
    light.m_afAngles[1] = 1.2f;
    light.m_xShadow.m_uFlags = placed.m_uShadowFlags;
    Kovan_EntityChunk_Add(chunks, 0, placed.m_uGuid, kTypeLight, Kovan_LightRecord_Write(light));
  }
}
