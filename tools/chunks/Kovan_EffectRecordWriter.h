#pragma once
// Writers of the game's effect messages as the simulating machine sends them: the surface
// impact (68 bytes), the foliage disturbances around a point (48) and along a segment
// (52), and the host's scripted rumble (32). Tests, seeds and benchmarks share them.

#include <cstdint>

#include "tools/container/Kovan_ContainerWriter.h"

struct Kovan_SurfaceImpactDesc {
  uint32_t m_uImpactKind = 0;
  uint32_t m_uOwner = 999;
  float m_afPosition[3] = {};
  float m_afNormal[3] = {0.0f, 1.0f, 0.0f};
  uint32_t m_uMaterial = 0;
  bool m_bFullEffect = true;
};
Kovan_Bytes Kovan_SurfaceImpactRecord_Write(const Kovan_SurfaceImpactDesc& impact);
Kovan_Bytes Kovan_FoliageSphereRecord_Write(const float (&centre)[3], float radius);
Kovan_Bytes Kovan_FoliageSegmentRecord_Write(const float (&start)[3], const float (&along)[3]);
// Per motor its two levels and rate (motor 1 first), then the two counts.
Kovan_Bytes Kovan_ScriptedVibrationRecord_Write(const float (&motor1)[3], const float (&motor0)[3],
                                                int32_t motor1Count, int32_t motor0Count);
