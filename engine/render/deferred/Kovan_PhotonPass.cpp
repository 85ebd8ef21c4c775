/*
 * Turns the lights a run selects into what the device needs to draw them: a volume, shader
 * constants, a pass number and a shadow flag. Kovan_PhotonPass_Run puts the run's choices and the
 * camera position into a RunContext, and VisitLight filters the lights it is given against that
 * context before calling the installed draw function. The fade, volume, pass and constant helpers
 * depend only on their arguments. The two installed callbacks are the only state kept between
 * runs.
 */
#include "engine/render/deferred/Kovan_PhotonPass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/lighting/Kovan_Light.h"

namespace {

constexpr float kPi = 3.14159265f;
// Within about 8.1 degrees of a pole. The finest mesh has 16 rings, so its first ring lies at
// 11.25 degrees (cosine 0.981) and is left alone; from 23 rings on, a real ring would collapse
// into the pole.
constexpr float kPoleCosine = 0.99f;
constexpr float kInsideMargin = 0.1f;
constexpr float kEqualConeScale = 1e15f;
// Corner order: the -z face as 0..3, then the +z face as 4..7, each going (-,-), (+,-), (+,+),
// (-,+). Kovan_Projector's corners follow the same order and are drawn as a Box volume too, so the
// two must change together.
constexpr float kSignX[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
constexpr float kSignY[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
constexpr float kSignZ[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

Kovan_PhotonDrawFunction g_pfnDraw = nullptr;
void (*g_pfnRunEnd)() = nullptr;

struct RunContext {
  bool m_bFirst;
  bool m_bSecond;
  bool m_bPlain;
  Kovan_Vector3 m_xCamera;
  int32_t m_iDrawn;
};

void BoxVolume(const Kovan_Light& light, const Kovan_Vector3& camera, Kovan_PhotonVolume& volume) {
  const Kovan_Bounds& box = light.m_xVolumeBox;
  const Kovan_Vector3 centre = box.Centre();
  const Kovan_Vector3 half = box.Size() * 0.5f;
  for (int32_t i = 0; i < 8; ++i) {
    const Kovan_Vector3 local{kSignX[i] * half.x, kSignY[i] * half.y, kSignZ[i] * half.z};
    volume.m_axCorners[i] = centre + light.m_xVolumeRotation.RotateVector(local);
  }
  // The corners were turned about the box's centre, so the conjugate undoes that turn for the
  // camera, and the inside test can use the unrotated box. This needs a unit rotation.
  const Kovan_Vector3 back = centre + light.m_xVolumeRotation.Conjugate().RotateVector(camera - centre);
  Kovan_Bounds widened = box;
  widened.minX -= kInsideMargin, widened.minY -= kInsideMargin, widened.minZ -= kInsideMargin;
  widened.maxX += kInsideMargin, widened.maxY += kInsideMargin, widened.maxZ += kInsideMargin;
  volume.m_bCameraInside = widened.ContainsPoint(back);
}

void CubeVolume(const Kovan_Light& light, const Kovan_Vector3& camera, Kovan_PhotonVolume& volume) {
  const float r = light.m_fRadius;
  for (int32_t i = 0; i < 8; ++i)
    volume.m_axCorners[i] = light.m_xPosition + Kovan_Vector3{kSignX[i] * r, kSignY[i] * r, kSignZ[i] * r};
  const Kovan_Vector3 d = camera - light.m_xPosition;
  const float reach = r + kInsideMargin;
  volume.m_bCameraInside = std::fabs(d.x) <= reach && std::fabs(d.y) <= reach && std::fabs(d.z) <= reach;
}

// Divides by the radius, so it must be above 0; VisitLight has already rejected the rest.
void SphereVolume(const Kovan_Light& light, const Kovan_Vector3& camera, Kovan_PhotonVolume& volume) {
  const float d = (camera - light.m_xPosition).Length();
  const float r = light.m_fRadius;
  // Mesh 0's scale is used because a distance below two radii selects that mesh.
  volume.m_bCameraInside = d < r * kKovanPhotonSpheres[0].m_fScale + kInsideMargin;
  // One step coarser for each two radii of distance: 0 below 2r, 1 from 2r, 2 from 4r, 3 from 6r.
  // With r = 5 and d = 23, 23 / 5 * 0.5 = 2.3 gives mesh 2.
  volume.m_iSphereMesh = std::clamp(static_cast<int32_t>(d / r * 0.5f), 0, kKovanPhotonSphereCount - 1);
  const float meshScaleAndPos[4] = {light.m_xPosition.x, light.m_xPosition.y, light.m_xPosition.z, r};
  std::copy(meshScaleAndPos, meshScaleAndPos + 4, volume.m_afMeshScaleAndPos);
}

void VisitLight(Kovan_Light& light, void* user) {
  RunContext& run = *static_cast<RunContext*>(user);
  // The negated comparison also rejects a NaN radius.
  if ((light.m_uFlags & kKovanLightOn) == 0 || !(light.m_fRadius > 0.0f)) return;
  const uint32_t shadow = light.m_xShadow.m_uFlags;
  if (!Kovan_Deferred_IsInRun(shadow, run.m_bFirst, run.m_bSecond, run.m_bPlain)) return;
  float fade = 1.0f;
  if (!Kovan_PhotonPass_FadeFactor(light, run.m_xCamera, &fade) || !Kovan_Deferred_IsLightVisible(light))
    return;
  const Kovan_PhotonVolume volume =
      Kovan_PhotonPass_ChooseVolume(light, run.m_xCamera, Kovan_Deferred_GetVariables().m_bCubesForPhotons);
  // The flag alone is not enough: without a caster registered for this light it is drawn without a
  // mask.
  const bool ownShadow = (shadow & (kKovanShadowIndividual | kKovanShadowEnvironment)) != 0 &&
                         Kovan_Shadow_HasCasterFor(kKovanShadowLightKind, light.m_iHandle);
  // Counted even when no draw function is installed.
  ++run.m_iDrawn;
  if (g_pfnDraw != nullptr)
    g_pfnDraw(light, volume, Kovan_PhotonPass_LightConstants(light, fade), Kovan_PhotonPass_PassNumber(light),
              ownShadow);
}

}  // namespace

// Four vertices per segment, plus one repeated at each end of a ring: mesh 0 gives (32 * 4 + 2) *
// 16 = 2080. The index is not checked and must be 0 to 3.
int32_t Kovan_PhotonPass_SphereVertexCount(int32_t mesh) {
  const Kovan_PhotonSphere& s = kKovanPhotonSpheres[mesh];
  return (s.m_iSegments * 4 + 2) * s.m_iRings;
}

Kovan_Vector3 Kovan_PhotonPass_SpherePoint(float a, float b) {
  const float polar = a * kPi;
  const float c = std::cos(polar);
  if (c <= -kPoleCosine) return {0.0f, -1.0f, 0.0f};
  if (c >= kPoleCosine) return {0.0f, 1.0f, 0.0f};
  const float azimuth = b * 2.0f * kPi;
  const float s = std::sin(polar);
  return {s * std::cos(azimuth), c, s * std::sin(azimuth)};
}

// Each ring starts with its first point doubled and ends with its last point doubled, which yields
// zero-area triangles at the joins. A ring has an even number of vertices, so every ring starts
// with the same winding.
void Kovan_PhotonPass_BuildSphere(Kovan_Vector3* out, int32_t segments, int32_t rings, float scale) {
  for (int32_t i = 0; i < rings; ++i) {
    const float top = static_cast<float>(i) / static_cast<float>(rings);
    const float bottom = static_cast<float>(i + 1) / static_cast<float>(rings);
    *out++ = Kovan_PhotonPass_SpherePoint(top, 0.0f) * scale;
    for (int32_t k = 0; k < segments; ++k) {
      const float left = static_cast<float>(k) / static_cast<float>(segments);
      // The last segment closes on azimuth 0 rather than 1, so its edge matches the first one
      // exactly instead of differing by rounding.
      const float right = k + 1 == segments ? 0.0f : static_cast<float>(k + 1) / static_cast<float>(segments);
      *out++ = Kovan_PhotonPass_SpherePoint(top, left) * scale;
      *out++ = Kovan_PhotonPass_SpherePoint(bottom, left) * scale;
      *out++ = Kovan_PhotonPass_SpherePoint(top, right) * scale;
      *out++ = Kovan_PhotonPass_SpherePoint(bottom, right) * scale;
    }
    *out = *(out - 1);
    ++out;
  }
}

Kovan_PhotonVolume Kovan_PhotonPass_ChooseVolume(const Kovan_Light& light, const Kovan_Vector3& camera,
                                                 bool cubes) {
  Kovan_PhotonVolume volume;
  // The light's own box wins over the cube setting.
  if ((light.m_uFlags & kKovanLightBoxVolume) != 0) {
    volume.m_eKind = Kovan_PhotonVolumeKind::Box;
    BoxVolume(light, camera, volume);
  } else if (cubes) {
    volume.m_eKind = Kovan_PhotonVolumeKind::Cube;
    CubeVolume(light, camera, volume);
  } else {
    SphereVolume(light, camera, volume);
  }
  return volume;
}

// Falls linearly from 1 at the fade start to 0 one fade range further on: with start 50 and range
// 10, a distance of 55 gives 0.5 and 60 returns false. A range of 0 becomes a hard cut just past
// the start.
bool Kovan_PhotonPass_FadeFactor(const Kovan_Light& light, const Kovan_Vector3& camera, float* fade) {
  *fade = 1.0f;
  if (!light.m_bFadeEnabled) return true;
  const float d = (camera - light.m_xPosition).Length();
  if (d <= light.m_fFadeStart) return true;
  *fade = 1.0f - (d - light.m_fFadeStart) / light.m_fFadeRange;
  return *fade > 0.0f;
}

int32_t Kovan_PhotonPass_PassNumber(const Kovan_Light& light) {
  // Tested first, so a directional light that also has a cone or a cube still takes pass 3.
  if ((light.m_uFlags & kKovanLightDirectional) != 0) return 3;
  if ((light.m_uFlags & kKovanLightCone) != 0 || light.m_iProjectedCube != -1) return 2;
  return 1;
}

Kovan_PhotonConstants Kovan_PhotonPass_LightConstants(const Kovan_Light& light, float fade) {
  Kovan_PhotonConstants c;
  const Kovan_Vector3& p = light.m_xPosition;
  const float posScale[4] = {p.x, p.y, p.z, 1.0f / light.m_fRadius};
  const Kovan_Vector3& rgb = light.m_xColour;
  // The rgb is doubled but w is the plain mean, both faded: colour (1, 0.5, 0) at fade 0.5 gives
  // (1, 0.5, 0, 0.25).
  const float colour[4] = {2.0f * fade * rgb.x, 2.0f * fade * rgb.y, 2.0f * fade * rgb.z,
                           fade * (rgb.x + rgb.y + rgb.z) / 3.0f};
  std::copy(posScale, posScale + 4, c.m_afPosScale);
  std::copy(colour, colour + 4, c.m_afColour);
  c.m_afFalloff[0] = light.m_afFalloff[0];
  c.m_afFalloff[1] = light.m_afFalloff[1];
  if ((light.m_uFlags & kKovanLightCone) != 0) {
    // For an angle's cosine c, (c + z) * w is 0 at the outer cosine and 1 at the inner one: 0.9
    // and 0.7 give z = -0.7 and w = 5. Equal cosines take a huge scale, a near-step edge in place
    // of a division by zero. Without a cone both stay 0.
    const float spread = light.m_fConeInnerCosine - light.m_fConeOuterCosine;
    c.m_afFalloff[2] = -light.m_fConeOuterCosine;
    c.m_afFalloff[3] = spread == 0.0f ? kEqualConeScale : 1.0f / spread;
  }
  const Kovan_Vector3 direction = -light.m_xOrientation.GetColumn(2);
  const float towards[4] = {direction.x, direction.y, direction.z, 0.0f};
  std::copy(towards, towards + 4, c.m_afDirection);
  return c;
}

void Kovan_PhotonPass_SetDrawFunction(Kovan_PhotonDrawFunction draw) { g_pfnDraw = draw; }
void Kovan_PhotonPass_SetRunEndFunction(void (*end)()) { g_pfnRunEnd = end; }

int32_t Kovan_PhotonPass_Run(bool first, bool second, bool plain) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  RunContext run{first, second, plain, {}, 0};
  if (camera != nullptr)
    run.m_xCamera = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  Kovan_Light_ForEachDynamic(VisitLight, &run);
  // Called even when no light was drawn, so the closing states do not depend on the count.
  if (g_pfnRunEnd != nullptr) g_pfnRunEnd();
  return run.m_iDrawn;
}
