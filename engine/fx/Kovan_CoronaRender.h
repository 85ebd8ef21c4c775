#pragma once
// The corona pass of RT_MAIN: every live corona is culled per viewport, the survivors are
// grouped by texture into at most eight batches of 32 (a ninth texture flushes the
// fullest batch early), and each batch is drawn as camera-facing quads with the
// "Coronas" effect, pass 0 for coronas without depth pull and pass 1 for those with.
// Brightness falls off from 60 to 75 units (culled beyond), with the near side of the
// sprite and, for directional coronas, with the angle to the direction.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_Corona.h"

struct Kovan_RenderCamera;

inline constexpr int32_t kKovanCoronaBatches = 8;
inline constexpr int32_t kKovanCoronaBatchSize = 32;
inline constexpr float kKovanCoronaCullDistance = 75.0f;

// What the culling and the brightness read of one viewport's camera.
struct Kovan_CoronaView {
  Kovan_Vector3 m_xCamera;
  Kovan_Vector3 m_xRight;
  Kovan_Vector3 m_xUp;
  Kovan_Vector3 m_xForward;
  float m_fTanHorizontal = 1.0f;
  float m_fCosHorizontal = 1.0f;
  float m_fCosVertical = 1.0f;
  float m_fAspect = 1.0f;
};
Kovan_CoronaView Kovan_CoronaView_Of(const Kovan_RenderCamera& camera);

// The distance and side-plane tests of one viewport (the cell test is the caller's).
bool Kovan_Corona_IsInView(const Kovan_Corona& corona, const Kovan_CoronaView& view);
// 0..255.
float Kovan_Corona_Intensity(const Kovan_Corona& corona, const Kovan_CoronaView& view);

// Pool, batches and device objects; the device steps do nothing without a device.
// Init also installs the "CRNA" loader; Clear (engine reset) and Shutdown release the
// level's placed coronas with the pool.
void Kovan_Coronas_Init();
void Kovan_Coronas_Clear();
void Kovan_Coronas_Shutdown();
void Kovan_Coronas_Render();

// Told of every batch flush with its texture and its number of coronas (tests, profiler).
using Kovan_CoronaFlushObserver = void (*)(int32_t texture, int32_t count);
void Kovan_Coronas_SetFlushObserver(Kovan_CoronaFlushObserver observer);
