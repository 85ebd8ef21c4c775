#pragma once
// The frame's shadows: the list of casters (at most 128, owned), their ranking and the
// slots that hand the best ones a shadow map: 5 maps of 512, 5 of 256 and 5 of 128
// texels to the non-cube casters in priority order, and up to 128 turns at the shared
// cube map to the point lights. The list lives from the requests before the deferred
// frame to its end; the light passes ask it which sources have shadows of their own.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/Kovan_Frustum.h"

class Kovan_ShadowCaster;

inline constexpr int32_t kKovanMaxShadowCasters = 128;
inline constexpr int32_t kKovanShadowMapSizes = 3;
inline constexpr int32_t kKovanShadowMapsPerSize = 5;
inline constexpr int32_t kKovanShadowMapCount = kKovanShadowMapSizes * kKovanShadowMapsPerSize;
inline constexpr int32_t kKovanCubeShadowSlots = 128;
inline constexpr int32_t kKovanShadowSlotCount = kKovanShadowMapCount + kKovanCubeShadowSlots;
inline constexpr float kKovanShadowPriorityLimit = 10000.0f;
inline constexpr int32_t kKovanCubeFaces = 6;

// One slot of the frame: its caster and, for a non-cube caster, its map (-1 none). A cube
// caster's slot holds no map: the shared cube is drawn for it when its shadow is applied.
struct Kovan_ShadowTarget {
  Kovan_ShadowCaster* m_pxCaster = nullptr;
  int32_t m_iMap = -1;
  int32_t m_iMapSize = 0;
};

struct Kovan_ShadowCullingView {
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  Kovan_Quaternion m_xConjugate;
  Kovan_Frustum m_xFrustum;
};

// The console values of the shadow system; "Render.Shadows.Enable" is the graphics
// options' switch, Kovan_Shadows_Enabled.
struct Kovan_ShadowVariables {
  bool m_bDisplayStats = false;
  int32_t m_iDebugLevel = 0;
  float m_fGISoftness = 1.0f;
  float m_fGIStrength = 1.0f;
  float m_fGICutoff = 0.2f;
  float m_fMaxShadowDistance = 25.0f;
  float m_fMaxFilterDistance = 150.0f;
  float m_fMinAveragedDarkness = 0.7f;
  float m_fAveragedCutoff = 0.0f;
};
Kovan_ShadowVariables& Kovan_Shadow_GetVariables();

// Late init, shutdown and level reset.
void Kovan_Shadow_Init();
void Kovan_Shadow_Shutdown();
void Kovan_Shadow_LevelReset();

// Takes the caster into the list; with the list full, while the frame step ranks and draws
// it, or with no caster, the caster is deleted and false returned.
bool Kovan_Shadow_AddCaster(Kovan_ShadowCaster* caster);
int32_t Kovan_Shadow_CountCasters();
Kovan_ShadowCaster* Kovan_Shadow_GetCaster(int32_t index);
// Whether the source has a caster this frame whose shadow is its own (not darkening).
bool Kovan_Shadow_HasCasterFor(int32_t kind, int32_t handle);
void Kovan_Shadow_ClearCasters();

void Kovan_Shadow_SetCullingView(int32_t cameraIndex, float farDistance);
const Kovan_ShadowCullingView& Kovan_Shadow_GetCullingView();

// What the frame step asks of the layers above: every renderable entity's shadow
// requests (null: none). The playing cutscenes' actors ask in the scene pass, before the
// step; the list keeps what came before it.
struct Kovan_ShadowRequestFunctions {
  void (*requestEntityShadows)() = nullptr;
};
void Kovan_Shadow_SetRequestFunctions(const Kovan_ShadowRequestFunctions& functions);

// The frame's shadow step: requests, environment casters, ranking and maps.
void Kovan_Shadow_BeginFrame();
// The casters' end: every one deleted.
void Kovan_Shadow_EndFrame();
// The slots handed out this frame, in slot order.
int32_t Kovan_Shadow_CountTargets();
const Kovan_ShadowTarget& Kovan_Shadow_GetTarget(int32_t index);
int32_t Kovan_Shadow_CountMapsUsed();
