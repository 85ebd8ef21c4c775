#include "engine/render/deferred/Kovan_PhotonDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_DeferredParameters.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_ScenePoint.h"
#include "engine/render/deferred/Kovan_ShadowApply.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"
#include "engine/render/lighting/Kovan_PC_MaterialConstants.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxVector.h"

namespace {

constexpr const char* kLightRoutine = "ps_deferred_light";
constexpr const char* kVolumeLightRoutine = "ps_deferred_light_volume";
constexpr int32_t kDirectionalPass = 3;
// The pass that writes a light's own shadow mask before its shadows are applied.
constexpr uint32_t kMaskPass = 0;
constexpr int32_t kAdd = 13;  // blend preset: one / one

// What the effect's parameter set sends for each light, refilled in place before its draw; the
// light routines read the light's position, colour, falloff, direction, cone switch and the
// camera's inverse view from the pass's values of them.
struct EffectValues {
  D3DXMATRIX m_xInverseView, m_xLightOrientation;
  float m_afTwoOverScreen[4], m_afCameraTanHalfFov[4], m_afLightDirection[4], m_afLightPosScale[4],
      m_afLightColour[4], m_afFalloff[4], m_afMeshScaleAndPos[4];
  float m_fCubeLerpDistance;
  bool m_bUseProjCube, m_bUseDualProjCube, m_bUseAngularRange;
  IDirect3DBaseTexture9 *m_pxNormalDepth, *m_pxAlbedo, *m_pxProjCube, *m_pxProjCubeBlurred;
  Kovan_PC_MaterialConstants m_xMaterial;
};
EffectValues g_xValues{};

// The set's binders, by reference to the values above.
void AddBinders(Kovan_PC_EffectParameterSet& set) {
  EffectValues& v = g_xValues;
  Kovan_PC_Binder_AddMatrix(set, "g_xInvViewMatrix", &v.m_xInverseView.m[0][0], 1, false);
  Kovan_PC_Binder_AddMatrix(set, "g_xLightOrientation", &v.m_xLightOrientation.m[0][0], 1, false);
  const std::pair<const char*, const float*> vectors[] = {
      {"g_xTwoOverScreen", v.m_afTwoOverScreen},   {"g_xCameraTanHalfFOV", v.m_afCameraTanHalfFov},
      {"g_xLightDirection", v.m_afLightDirection}, {"g_xLightPosScale", v.m_afLightPosScale},
      {"g_xLightColour", v.m_afLightColour},       {"g_xFalloff", v.m_afFalloff},
      {"g_xMeshScaleAndPos", v.m_afMeshScaleAndPos}};
  for (const auto& [name, value] : vectors) Kovan_PC_Binder_AddVector(set, name, value, 1, false);
  Kovan_PC_Binder_AddFloat(set, "g_fProjCubeLerpDist", &v.m_fCubeLerpDistance, 1, false);
  const std::pair<const char*, const bool*> bools[] = {{"g_bUseProjCube", &v.m_bUseProjCube},
                                                       {"g_bUseDualProjCube", &v.m_bUseDualProjCube},
                                                       {"g_bUseAngularRange", &v.m_bUseAngularRange}};
  for (const auto& [name, value] : bools) Kovan_PC_Binder_AddBool(set, name, value, 1, false);
  const std::pair<const char*, IDirect3DBaseTexture9* const*> textures[] = {
      {"g_xNormalDepthBuffer", &v.m_pxNormalDepth},
      {"g_xAlbedoBuffer", &v.m_pxAlbedo},
      {"g_xProjCubeMap", &v.m_pxProjCube},
      {"g_xProjCubeMapBlurred", &v.m_pxProjCubeBlurred}};
  for (const auto& [name, value] : textures) Kovan_PC_Binder_AddTexture(set, name, value, 1, false);
  v.m_xMaterial.Register(set);
}
Kovan_DeferredParameters g_xParameters(AddBinders);

struct LightDraw {
  const Kovan_Light* m_pxLight;
  const Kovan_PhotonVolume* m_pxVolume;  // null: the quad over the viewport
  bool m_bOwnShadow;  // its light weighed by its shadow mask, 1 - target 0's alpha
  int32_t m_iPass;  // of the effect's technique 0
};

// The light's term at world point p (docs/LIGHTING.md): a directional light's is 1.
float Term(const IDirect3DDevice9::Pipeline& pipeline, const float p[3]) {
  const float* position = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawPositionRegister);
  const float* falloff = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawFalloffRegister);
  const float* direction = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawDirectionRegister);
  const float* kind = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawConeRegister);
  if (kind[1] != 0.0f) return 1.0f;
  const float toLight[3] = {position[0] - p[0], position[1] - p[1], position[2] - p[2]};
  const float d = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
  const float term = std::max(0.0f, 1.0f - d * position[3]);
  if (kind[0] == 0.0f || !(d > 0.0f)) return term;
  const float cosine =
      (toLight[0] * direction[0] + toLight[1] * direction[1] + toLight[2] * direction[2]) / d;
  return term * std::clamp((cosine + falloff[2]) * falloff[3], 0.0f, 1.0f);
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The three divisions side by side, each lane the quotient a lone division gives.
void Normalise(float v[3]) {
  const float length = std::sqrt(Dot(v, v));
  if (!(length > 0.0f)) return;
  const V4 unit = V4{v[0], v[1], v[2], 1.0f} / Splat(length);
  for (int32_t axis = 0; axis < 3; ++axis) v[axis] = unit[axis];
}

// The surface the G-buffer holds at the pixel's texel: its albedo (alpha 0 where no object
// wrote), its world normal and its specular mask (docs/LIGHTING.md, "G-buffer").
struct Surface {
  float albedo[4];
  float normal[3];
  float specular;
};

// False where no object wrote the G-buffer at the texel (its albedo's alpha is 0): its
// normal-depth texel is not read then.
bool HasSurface(const float albedo[4]) { return albedo[3] > 0.0f; }

// The surface from the G-buffer's two texels at the pixel, unpacked.
void SurfaceFrom(const IDirect3DDevice9::Pipeline& pipeline, const float albedo[4], const float encoded[4],
                 Surface* out) {
  Surface& surface = *out;
  std::copy_n(albedo, 4, surface.albedo);
  const float x = encoded[0] * 2.0f - 1.0f, y = encoded[1] * 2.0f - 1.0f;
  const float view[3] = {x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))};
  const float* camera = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawCameraRegister);
  for (int32_t axis = 0; axis < 3; ++axis)
    surface.normal[axis] = view[0] * camera[axis] + view[1] * camera[4 + axis] + view[2] * camera[8 + axis];
  Normalise(surface.normal);
  surface.specular = encoded[2];
}

// The light's diffuse and specular response of the surface at p (a directional light's
// direction is its own, towards it).
void Response(const IDirect3DDevice9::Pipeline& pipeline, const Surface& surface, const float p[3],
              float* diffuse, float* specular) {
  const float* position = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawPositionRegister);
  const float* kind = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawConeRegister);
  const float* eye = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawEyeRegister);
  float toLight[3];
  for (int32_t axis = 0; axis < 3; ++axis)
    toLight[axis] = kind[1] != 0.0f
                        ? Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawDirectionRegister)[axis]
                        : position[axis] - p[axis];
  Normalise(toLight);
  *diffuse = std::max(0.0f, Dot(surface.normal, toLight));
  *specular = 0.0f;
  if (!(surface.specular > 0.0f) || !(*diffuse > 0.0f)) return;
  float half[3] = {eye[0] - p[0], eye[1] - p[1], eye[2] - p[2]};
  Normalise(half);
  for (int32_t axis = 0; axis < 3; ++axis) half[axis] += toLight[axis];
  Normalise(half);
  *specular =
      surface.specular * std::pow(std::max(0.0f, Dot(surface.normal, half)), kKovanPhotonDrawShininess);
}

using ScenePointOf = bool (*)(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline&, float*);
using ViewPointOf = bool (*)(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline&,
                             const Kovan_ScenePointRays&, float*);
using TexelOfPixel = void (*)(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline&, float*);

// The world point the pixel shows: its view-space point, rebuilt from the screen's and the
// camera's values, taken to the world through the camera's rows.
template <ViewPointOf ViewPoint>
bool WorldPoint(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float p[3]) {
  const float* screen = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawScreenRegister);
  const float* tangents = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawTangentRegister);
  float view[4] = {0.0f, 0.0f, 0.0f, 1.0f}, world[4];
  if (!ViewPoint(in, pipeline, {screen[0], screen[1], tangents[0], tangents[1]}, view)) return false;
  Kovan_ScenePoint_Transform(view, Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawCameraRegister), world);
  std::copy_n(world, 3, p);
  return true;
}

// A pixel the light may reach: the world point it shows, the light's term there and the
// texel the G-buffer holds its surface at.
struct Reached {
  float p[3];
  float term;
  float texel[2];
};

// False where the scene drew nothing (depth 1) or the light's term is 0.
template <ScenePointOf ScenePoint, TexelOfPixel TexelOf>
bool Reach(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, Reached* out) {
  if (!ScenePoint(in, pipeline, out->p)) return false;
  out->term = Term(pipeline, out->p);
  if (!(out->term > 0.0f)) return false;
  TexelOf(in, pipeline, out->texel);
  return true;
}

// What the light's projected cube gives the light at p (white without a cube): the texel its
// direction from the light, in the light's axes, points at; with a blurred cube, blended towards
// that one's texel as the distance nears the blend distance (the blurred one alone from there,
// and throughout with no blend distance).
void CubeColour(const IDirect3DDevice9::Pipeline& pipeline, const float p[3], float out[3]) {
  std::fill_n(out, 3, 1.0f);
  if (Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawCubeRegister)[0] == 0.0f) return;
  const float* position = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawPositionRegister);
  const float offset[3] = {p[0] - position[0], p[1] - position[1], p[2] - position[2]};
  const float* rows = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawOrientationRegister);
  float local[3];
  for (int32_t axis = 0; axis < 3; ++axis)
    local[axis] = offset[0] * rows[axis] + offset[1] * rows[4 + axis] + offset[2] * rows[8 + axis];
  float sharp[4], blurred[4];
  Kovan_Gfx_SampleCube(pipeline, kKovanPhotonDrawCubeStage, local, sharp);
  std::copy_n(sharp, 3, out);
  if (Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawDualCubeRegister)[0] == 0.0f) return;
  Kovan_Gfx_SampleCube(pipeline, kKovanPhotonDrawBlurredCubeStage, local, blurred);
  const float blend = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawCubeBlendRegister)[0];
  const float weight = blend > 0.0f ? std::min(std::sqrt(Dot(offset, offset)) / blend, 1.0f) : 1.0f;
  for (int32_t channel = 0; channel < 3; ++channel) out[channel] += (blurred[channel] - sharp[channel]) * weight;
}

// The light's colour on the surface at a reached pixel, into out[0..2] (left 0 where the
// surface faces away from the light).
void Shade(const IDirect3DDevice9::Pipeline& pipeline, const Surface& surface, const Reached& reached,
           float* const out[3], int32_t at) {
  float diffuse = 0.0f, specular = 0.0f;
  Response(pipeline, surface, reached.p, &diffuse, &specular);
  if (!(diffuse > 0.0f)) return;
  const float term = reached.term;
  const float* colour = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawColourRegister);
  float cube[3];
  CubeColour(pipeline, reached.p, cube);
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel][at] = std::min(
        1.0f, 0.5f * colour[channel] * cube[channel] * term * (surface.albedo[channel] * diffuse + specular));
}

// A pixel where the scene drew nothing (depth 1) or no object wrote the G-buffer is left
// alone, as is one the light misses.
template <ScenePointOf ScenePoint, TexelOfPixel TexelOf>
void LightPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  Reached reached;
  if (!Reach<ScenePoint, TexelOf>(in, pipeline, &reached)) return;
  float albedo[4], encoded[4];
  Kovan_Gfx_Sample(pipeline, kKovanPhotonDrawAlbedoStage, reached.texel[0], reached.texel[1], albedo);
  if (!HasSurface(albedo)) return;
  Kovan_Gfx_Sample(pipeline, kKovanPhotonDrawNormalDepthStage, reached.texel[0], reached.texel[1], encoded);
  Surface surface;
  SurfaceFrom(pipeline, albedo, encoded, &surface);
  float* const channels[3] = {&out[0], &out[1], &out[2]};
  Shade(pipeline, surface, reached, channels, 0);
}

// The row routine beside LightPixel, the same colours a stretch of a row at a time: the pixels
// the light reaches are found first (the scene's depths and the camera's values read once for the
// row), then the G-buffer's texels fetched for those alone (the normals only where a surface was
// written).
constexpr int32_t kStretch = 128;

// The texel coordinates of the pixels picked from `reached`.
struct Texels {
  float u[kStretch], v[kStretch];
};

// What a row's pixels find their world points from, read once for the row.
struct RowScene {
  Kovan_ScenePointReader m_xReader;
  const float* m_pfCamera;
};
RowScene RowSceneOf(const IDirect3DDevice9::Pipeline& pipeline) {
  const float* screen = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawScreenRegister);
  const float* tangents = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawTangentRegister);
  return {Kovan_ScenePoint_Reader(pipeline, {screen[0], screen[1], tangents[0], tangents[1]}),
          Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawCameraRegister)};
}

// Reach for pixel i of the row: the quad's pixels give their viewport coordinates, the volume's
// their clip position (x, y, w).
template <bool kVolume>
bool ReachInRow(const Kovan_GfxPixelRow& row, int32_t i, const RowScene& scene,
                const IDirect3DDevice9::Pipeline& pipeline, Reached* out) {
  const Kovan_GfxRowAttribute& place = row.texcoord[0];
  float u = place.At(0, i), v = place.At(1, i);
  if (kVolume) {
    const float clip[3] = {u, v, place.At(2, i)};
    if (!Kovan_ScenePoint_ClipToViewport(clip, &u, &v)) return false;
  }
  float view[4] = {0.0f, 0.0f, 0.0f, 1.0f}, world[4];
  if (!Kovan_ScenePoint_ReadView(scene.m_xReader, u, v, view, out->texel)) return false;
  Kovan_ScenePoint_Transform(view, scene.m_pfCamera, world);
  std::copy_n(world, 3, out->p);
  out->term = Term(pipeline, out->p);
  return out->term > 0.0f;
}

// The texels of sampler `stage` at the first `count` of `texels`, channel by channel.
void SampleTexels(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, const Texels& texels, int32_t count,
                  float (&out)[4][kStretch]) {
  Kovan_GfxRowAttribute at;
  at.values[0] = texels.u;
  at.values[1] = texels.v;
  at.step = 1;
  float* const channels[4] = {out[0], out[1], out[2], out[3]};
  Kovan_Gfx_SampleFloats(pipeline, stage, at, 0, 1, count, channels);
}

// Texel k of channel rows, as one pixel's four floats.
struct Texel {
  float c[4];
};
Texel TexelOf(const float (&channels)[4][kStretch], int32_t k) {
  return {{channels[0][k], channels[1][k], channels[2][k], channels[3][k]}};
}

template <bool kVolume>
void LightStretch(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, const RowScene& scene,
                  int32_t first, int32_t count, float* const out[4]) {
  Reached reached[kStretch];
  int32_t pixelOf[kStretch];
  Texels texels;
  int32_t live = 0;
  for (int32_t i = first; i < first + count; ++i) {
    if (!ReachInRow<kVolume>(row, i, scene, pipeline, &reached[live])) continue;
    texels.u[live] = reached[live].texel[0];
    texels.v[live] = reached[live].texel[1];
    pixelOf[live++] = i;
  }
  // The G-buffer's texels as LightPixel samples them (floats, which the samplers' word rows would
  // cut to eight bits), each stage's view read once for the stretch.
  float albedo[4][kStretch], encoded[4][kStretch];
  SampleTexels(pipeline, kKovanPhotonDrawAlbedoStage, texels, live, albedo);
  int32_t surfaced = 0;
  for (int32_t k = 0; k < live; ++k) {
    if (!HasSurface(TexelOf(albedo, k).c)) continue;
    for (int32_t c = 0; c < 4; ++c) albedo[c][surfaced] = albedo[c][k];
    reached[surfaced] = reached[k];
    pixelOf[surfaced] = pixelOf[k];
    texels.u[surfaced] = texels.u[k];
    texels.v[surfaced++] = texels.v[k];
  }
  SampleTexels(pipeline, kKovanPhotonDrawNormalDepthStage, texels, surfaced, encoded);
  for (int32_t k = 0; k < surfaced; ++k) {
    Surface surface;
    SurfaceFrom(pipeline, TexelOf(albedo, k).c, TexelOf(encoded, k).c, &surface);
    Shade(pipeline, surface, reached[k], out, pixelOf[k]);
  }
}

template <bool kVolume>
void LightRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  for (int32_t c = 0; c < 3; ++c) std::fill_n(out[c], row.count, 0.0f);
  std::fill_n(out[3], row.count, 1.0f);
  const RowScene scene = RowSceneOf(pipeline);
  for (int32_t first = 0; first < row.count; first += kStretch)
    LightStretch<kVolume>(row, pipeline, scene, first, std::min(kStretch, row.count - first), out);
}

// The quad's pixels read its viewport coordinates (u, v); the volume's its clip x, y, w.
constexpr uint64_t kQuadReads = Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1);
constexpr uint64_t kVolumeReads = kQuadReads | Kovan_Gfx_ReadsTexcoord(0, 2);

// The light routines as a graphics card shades them (Kovan_GfxGlsl.h), in the same registers
// and stages: `place` finds the pixel's viewport coordinates (u, v) from its texture
// coordinates 0. A light with a projected cube binds a cube texture, which the card leaves to
// the software device, so the cube's colour is white here.
std::string LightGlsl(const char* place) {
  return std::string(place) + R"(
  vec2 pixel = vec2(u, v) * kC[9].xy;
  pixel = sign(pixel) * floor(abs(pixel) + 0.5);
  vec2 texel = (kC[9].zw + pixel + 0.5) / kC[10].xy;
  float depth = kDepthAt(kSampler0, texel);
  kOut = vec4(0.0, 0.0, 0.0, 1.0);
  if (!(depth < 1.0) || depth == kC[0].x) return;
  float z = kC[0].y / (depth - kC[0].x);
  vec3 view = vec3((pixel.x * kC[18].x - 1.0) * kC[19].x * z, (pixel.y * kC[18].y - 1.0) * kC[19].y * z, z);
  vec3 p = (view.x * kC[36] + view.y * kC[37] + view.z * kC[38] + kC[39]).xyz;
  vec3 toLight = kC[4].xyz - p;
  float d = length(toLight);
  float term = kC[8].y != 0.0 ? 1.0 : max(0.0, 1.0 - d * kC[4].w);
  if (kC[8].y == 0.0 && kC[8].x != 0.0 && d > 0.0)
    term *= clamp((dot(toLight, kC[7].xyz) / d + kC[6].z) * kC[6].w, 0.0, 1.0);
  if (!(term > 0.0)) return;
  vec4 albedo = texture(kSampler6, texel);
  if (!(albedo.a > 0.0)) return;
  vec4 encoded = texture(kSampler5, texel);
  vec2 xy = encoded.rg * 2.0 - 1.0;
  vec3 viewNormal = vec3(xy, -sqrt(max(0.0, 1.0 - xy.x * xy.x - xy.y * xy.y)));
  vec3 normal = viewNormal.x * kC[36].xyz + viewNormal.y * kC[37].xyz + viewNormal.z * kC[38].xyz;
  if (length(normal) > 0.0) normal = normalize(normal);
  vec3 light = kC[8].y != 0.0 ? kC[7].xyz : toLight;
  if (length(light) > 0.0) light = normalize(light);
  float diffuse = max(0.0, dot(normal, light));
  if (!(diffuse > 0.0)) return;
  float specular = 0.0;
  if (encoded.b > 0.0) {
    vec3 eye = kC[39].xyz - p;
    if (length(eye) > 0.0) eye = normalize(eye);
    vec3 halfway = eye + light;
    if (length(halfway) > 0.0) halfway = normalize(halfway);
    specular = encoded.b * pow(max(0.0, dot(normal, halfway)), )" +
         std::to_string(kKovanPhotonDrawShininess) + R"();
  }
  kOut.rgb = min(vec3(1.0), 0.5 * kC[5].rgb * term * (albedo.rgb * diffuse + specular));)";
}

// The pixel routines of the quad over the viewport and of the light's volume.
constexpr Kovan_GfxPixelRoutine kQuadLightPixel =
    LightPixel<WorldPoint<Kovan_ScenePoint_ViewAt>, Kovan_ScenePoint_TexelAt>;
constexpr Kovan_GfxPixelRoutine kVolumeLightPixel =
    LightPixel<WorldPoint<Kovan_ScenePoint_ViewAtClip>, Kovan_ScenePoint_TexelAtClip>;

void CopyVector(const float* from, float* to) { std::copy_n(from, 4, to); }

// The camera's and the screen's values, the G-buffer and the material record's specular switch
// and materials texture.
void SetFrameValues(const D3DVIEWPORT9& viewport) {
  EffectValues& v = g_xValues;
  float cameraWorld[4][4];
  Kovan_RenderCamera_GetWorldMatrix(cameraWorld);
  std::memcpy(v.m_xInverseView.m, cameraWorld, sizeof cameraWorld);
  const Kovan_ScenePointRays rays = Kovan_ScenePoint_CameraRays(viewport);
  const float tangents[4] = {rays.m_fTangentAcross, rays.m_fTangentUp, 0.0f, 0.0f};
  CopyVector(tangents, v.m_afCameraTanHalfFov);
  const float twoOverScreen[4] = {rays.m_fTwoOverWidth, rays.m_fTwoOverHeight, 0.0f, 0.0f};
  CopyVector(twoOverScreen, v.m_afTwoOverScreen);
  std::tie(v.m_pxNormalDepth, v.m_pxAlbedo) = Kovan_ScenePoint_GBufferTextures();
  v.m_xMaterial.m_abUse[kKovanMaterialSpecularSlot] = true;
  v.m_xMaterial.SetMaterialsTexture();
}

// A light's projected cube, with its orientation rows, and its blurred cube with the blend
// distance; without one both cube textures are none.
void SetCubeValues(const Kovan_Light& light) {
  EffectValues& v = g_xValues;
  v.m_bUseProjCube = light.m_iProjectedCube != -1;
  v.m_pxProjCube = v.m_pxProjCubeBlurred = nullptr;
  if (!v.m_bUseProjCube) return;
  v.m_pxProjCube = Kovan_PC_GetTexture(light.m_iProjectedCube);
  v.m_xLightOrientation = D3DXMATRIX{};
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column)
      v.m_xLightOrientation.m[row][column] = light.m_xOrientation.m[row][column];
  v.m_bUseDualProjCube = light.m_iBlurredCube != -1;
  if (!v.m_bUseDualProjCube) return;
  v.m_pxProjCubeBlurred = Kovan_PC_GetTexture(light.m_iBlurredCube);
  v.m_fCubeLerpDistance = light.m_fCubeBlendDistance;
}

// The light's values; the direction only for the passes that read it (2 and 3), the cone's
// offset and scale only for a cone.
void SetLightValues(const Kovan_Light& light, const Kovan_PhotonVolume& volume,
                    const Kovan_PhotonConstants& constants, int32_t pass) {
  EffectValues& v = g_xValues;
  SetCubeValues(light);
  const bool cone = (light.m_uFlags & kKovanLightCone) != 0;
  std::copy_n(constants.m_afFalloff, cone ? 4 : 2, v.m_afFalloff);
  v.m_bUseAngularRange = cone;
  if (pass >= 2) CopyVector(constants.m_afDirection, v.m_afLightDirection);
  CopyVector(constants.m_afPosScale, v.m_afLightPosScale);
  CopyVector(constants.m_afColour, v.m_afLightColour);
  CopyVector(volume.m_afMeshScaleAndPos, v.m_afMeshScaleAndPos);
}

// The effect lets go of the scene's textures and the light's cubes after the light: it holds
// what it is given.
void ReleaseEffectTextures() {
  Kovan_PC_EffectParameterSet* set = g_xParameters.Bound();
  if (set == nullptr) return;
  EffectValues& v = g_xValues;
  v.m_pxNormalDepth = v.m_pxAlbedo = v.m_pxProjCube = v.m_pxProjCubeBlurred = nullptr;
  v.m_xMaterial.m_pxMaterialsTexture = nullptr;
  set->Apply(nullptr);
}

// The routines' constant tables: the effect's values they read.
void RegisterConstantTables(const char* routine) {
  Kovan_Gfx_RegisterPixelConstants(routine, {{"g_xLightPosScale", kKovanPhotonDrawPositionRegister},
                                             {"g_xLightColour", kKovanPhotonDrawColourRegister},
                                             {"g_xFalloff", kKovanPhotonDrawFalloffRegister},
                                             {"g_xLightDirection", kKovanPhotonDrawDirectionRegister},
                                             {"g_bUseAngularRange", kKovanPhotonDrawConeRegister},
                                             {"g_bUseProjCube", kKovanPhotonDrawCubeRegister},
                                             {"g_bUseDualProjCube", kKovanPhotonDrawDualCubeRegister},
                                             {"g_fProjCubeLerpDist", kKovanPhotonDrawCubeBlendRegister},
                                             {"g_xLightOrientation", kKovanPhotonDrawOrientationRegister},
                                             {"g_xTwoOverScreen", kKovanPhotonDrawScreenRegister},
                                             {"g_xCameraTanHalfFOV", kKovanPhotonDrawTangentRegister},
                                             {"g_xInvViewMatrix", kKovanPhotonDrawCameraRegister}});
}

// The G-buffer and the light's cubes (none without) on the routine's samplers.
void BindTextures(IDirect3DDevice9* device) {
  const auto [normalDepth, albedo] = Kovan_ScenePoint_GBufferTextures();
  device->SetTexture(kKovanPhotonDrawNormalDepthStage, normalDepth);
  device->SetTexture(kKovanPhotonDrawAlbedoStage, albedo);
  device->SetTexture(kKovanPhotonDrawCubeStage, g_xValues.m_pxProjCube);
  device->SetTexture(kKovanPhotonDrawBlurredCubeStage, g_xValues.m_pxProjCubeBlurred);
}

void SetLight(IDirect3DDevice9* device, const void* context) {
  const LightDraw& draw = *static_cast<const LightDraw*>(context);
  const Kovan_Light& light = *draw.m_pxLight;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetBlendMode(kAdd);
  states.SetDepthTest(draw.m_pxVolume != nullptr);
  states.SetDepthWrite(false);
  states.SetStencilTest(false);
  // No parameter says the light is directional; its x, the cone switch, comes from the pass.
  const float kind[4] = {0.0f, (light.m_uFlags & kKovanLightDirectional) != 0 ? 1.0f : 0.0f, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kKovanPhotonDrawConeRegister, kind, 1);
  BindTextures(device);
  // Added where its shadow mask leaves light: source x (1 - mask) + scene.
  if (draw.m_bOwnShadow) device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTALPHA);
}

void DrawVolume(IDirect3DDevice9* device, const void* context) {
  Kovan_LightVolumes_Draw(device, *static_cast<const LightDraw*>(context)->m_pxVolume);
}

// Draws the light over `rectangle` (null: the viewport) through `geometry` (null: the quad); a
// light with a shadow of its own first clears its mask over the same pixels and has its
// casters' shadows (maps and cube) kept in it, and is added weighed by it.
void DrawLight(const char* routineName, Kovan_GfxPixelRoutine routine, const RECT* rectangle,
               Kovan_ScenePointGeometry geometry, const LightDraw& draw) {
  if (draw.m_bOwnShadow) {
    {
      Kovan_PC_EffectPassScope mask(kKovanPhotonDrawEffect, 0, kMaskPass);
      // The mask is drawn through the light's volume, placed by the light's values.
      if (mask.Effect() != nullptr) g_xParameters.For(mask.Effect()).Apply(nullptr);
      mask.Begin();
      Kovan_ShadowApply_ClearMask(rectangle, geometry, &draw);
    }
    Kovan_ShadowApply_ForSource(kKovanShadowLightKind, draw.m_pxLight->m_iHandle);
  }
  Kovan_PC_EffectPassScope pass(kKovanPhotonDrawEffect, 0, static_cast<uint32_t>(draw.m_iPass));
  if (pass.Effect() == nullptr) return;
  g_xParameters.For(pass.Effect()).Apply(nullptr);  // a bound set applies to its own effect
  RegisterConstantTables(routineName);
  pass.Begin();
  Kovan_ScenePoint_Draw(routineName, routine, rectangle, SetLight, &draw, geometry);
  if (draw.m_bOwnShadow) Kovan_PC_GetD3DDevice()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
}

bool HasEffect() {
  return Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(kKovanPhotonDrawEffect)) != nullptr;
}

// A run without the effect or the G-buffer draws nothing and leaves the states as they were.
bool RunDraws() {
  const auto [normalDepth, albedo] = Kovan_ScenePoint_GBufferTextures();
  return Kovan_PC_GetD3DDevice() != nullptr && normalDepth != nullptr && albedo != nullptr && HasEffect();
}

}  // namespace

void Kovan_PhotonDraw_EndRun() {
  if (!RunDraws()) return;
  Kovan_LightVolumes_RestoreSceneTests();
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetDepthWrite(true);
  states.SetBlendMode(0);
}

void Kovan_PhotonDraw_Light(const Kovan_Light& light, const Kovan_PhotonVolume& volume,
                            const Kovan_PhotonConstants& constants, int32_t pass, bool ownShadow) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  D3DVIEWPORT9 viewport{};
  if (device == nullptr || FAILED(device->GetViewport(&viewport)) ||
      !HasEffect())
    return;
  SetFrameValues(viewport);
  SetLightValues(light, volume, constants, pass);
  if (pass == kDirectionalPass) {
    const LightDraw draw{&light, nullptr, ownShadow, pass};
    Kovan_Gfx_RegisterPixelRowRoutine(kLightRoutine, LightRow<false>, kQuadReads);
    DrawLight(kLightRoutine, kQuadLightPixel, nullptr, nullptr, draw);
  } else {
    const LightDraw draw{&light, &volume, ownShadow, pass};
    const RECT rectangle = Kovan_ScenePoint_SphereRectangle(light.m_xPosition, light.m_fRadius, viewport);
    Kovan_Gfx_RegisterPixelRowRoutine(kVolumeLightRoutine, LightRow<true>, kVolumeReads);
    DrawLight(kVolumeLightRoutine, kVolumeLightPixel, &rectangle, DrawVolume, draw);
  }
  for (uint32_t stage : {kKovanPhotonDrawNormalDepthStage, kKovanPhotonDrawAlbedoStage, kKovanPhotonDrawCubeStage,
                         kKovanPhotonDrawBlurredCubeStage})
    device->SetTexture(stage, nullptr);
  ReleaseEffectTextures();
  // Whatever a light's textures asked for, the passes after it read their textures as stored.
  for (DWORD sampler = 0; sampler < Kovan_D3D_SamplerCount; ++sampler)
    device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 0);
}

void Kovan_PhotonDraw_RegisterRoutines() {
  Kovan_Gfx_RegisterPixelRoutine(kLightRoutine, kQuadLightPixel);
  Kovan_Gfx_RegisterPixelRoutine(kVolumeLightRoutine, kVolumeLightPixel);
  Kovan_Gfx_RegisterPixelRowRoutine(kLightRoutine, LightRow<false>, kQuadReads);
  Kovan_Gfx_RegisterPixelRowRoutine(kVolumeLightRoutine, LightRow<true>, kVolumeReads);
  Kovan_Gfx_RegisterPixelGlsl(kLightRoutine, LightGlsl("  float u = kTexcoord[0].x, v = kTexcoord[0].y;"));
  // The volume's pixels carry their clip position (x, y, w); behind the eye they take no light.
  Kovan_Gfx_RegisterPixelGlsl(kVolumeLightRoutine, LightGlsl(R"(  vec3 clip = kTexcoord[0].xyz;
  if (!(clip.z > 0.0)) {
    kOut = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  float u = (clip.x / clip.z + 1.0) * 0.5, v = (1.0 - clip.y / clip.z) * 0.5;)"));
}
