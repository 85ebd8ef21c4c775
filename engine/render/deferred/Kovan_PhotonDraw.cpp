#include "engine/render/deferred/Kovan_PhotonDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_DeferredQuad.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"

namespace {

constexpr const char* kLightRoutine = "ps_deferred_light";
constexpr uint32_t kDepthStage = 0;
constexpr int32_t kDirectionalPass = 3;
constexpr int32_t kAddDestinationColour = 9;  // blend preset: destination colour / one

using Matrix = float[4][4];

const float* Register(const IDirect3DDevice9::Pipeline& pipeline, unsigned index) {
  return pipeline.pixelConstants.data() + index * 4;
}

// The light's term at world point p (docs/LIGHTING.md).
float Term(const float position[4], const float falloff[4], const float direction[4], bool cone,
           const float p[3]) {
  const float toLight[3] = {position[0] - p[0], position[1] - p[1], position[2] - p[2]};
  const float d = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
  const float term = std::max(0.0f, 1.0f - d * position[3]);
  if (!cone || !(d > 0.0f)) return term;
  const float cosine =
      (toLight[0] * direction[0] + toLight[1] * direction[1] + toLight[2] * direction[2]) / d;
  return term * std::clamp((cosine + falloff[2]) * falloff[3], 0.0f, 1.0f);
}

// A pixel where the scene drew nothing (depth 1) is left alone, as is one the light misses.
void LightPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  // The quad's coordinates at a pixel centre fall on a texel's edge, where interpolation
  // could land either side, so the pixel (in the viewport) is found from them and its depth
  // read at its texel's centre.
  const float* viewport = Register(pipeline, kKovanPhotonDrawViewportRegister);
  const float* target = Register(pipeline, kKovanPhotonDrawTargetRegister);
  const float x = std::round(in.texcoord[0][0] * viewport[0]),
              y = std::round(in.texcoord[0][1] * viewport[1]);
  const float depth = Kovan_Gfx_SampleDepth(pipeline, kDepthStage, (viewport[2] + x + 0.5f) / target[0],
                                            (viewport[3] + y + 0.5f) / target[1]);
  if (!(depth < 1.0f)) return;
  const float clip[4] = {2.0f * x / viewport[0] - 1.0f, 1.0f - 2.0f * y / viewport[1], depth, 1.0f};
  const float* unproject = Register(pipeline, kKovanPhotonDrawUnprojectRegister);
  float world[4] = {};
  for (int32_t column = 0; column < 4; ++column)
    for (int32_t row = 0; row < 4; ++row) world[column] += clip[row] * unproject[row * 4 + column];
  if (world[3] == 0.0f) return;
  const float p[3] = {world[0] / world[3], world[1] / world[3], world[2] / world[3]};
  const float term = Term(Register(pipeline, kKovanPhotonDrawPositionRegister),
                          Register(pipeline, kKovanPhotonDrawFalloffRegister),
                          Register(pipeline, kKovanPhotonDrawDirectionRegister),
                          Register(pipeline, kKovanPhotonDrawConeRegister)[0] != 0.0f, p);
  const float* colour = Register(pipeline, kKovanPhotonDrawColourRegister);
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] = std::min(1.0f, 0.5f * colour[channel] * term);
}

void Multiply(const Matrix a, const Matrix b, Matrix out) {
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t column = 0; column < 4; ++column) {
      out[row][column] = 0.0f;
      for (int32_t k = 0; k < 4; ++k) out[row][column] += a[row][k] * b[k][column];
    }
}

void SetConstants(IDirect3DDevice9* device, const Kovan_Light& light, const Kovan_PhotonConstants& constants,
                  const D3DVIEWPORT9& viewport, const D3DSURFACE_DESC& target) {
  Matrix inverseProjection, cameraWorld, unproject;
  Kovan_RenderCamera_GetInverseProjection(inverseProjection);
  Kovan_RenderCamera_GetWorldMatrix(cameraWorld);
  Multiply(inverseProjection, cameraWorld, unproject);
  device->SetPixelShaderConstantF(kKovanPhotonDrawUnprojectRegister, &unproject[0][0], 4);
  device->SetPixelShaderConstantF(kKovanPhotonDrawPositionRegister, constants.m_afPosScale, 1);
  device->SetPixelShaderConstantF(kKovanPhotonDrawColourRegister, constants.m_afColour, 1);
  device->SetPixelShaderConstantF(kKovanPhotonDrawFalloffRegister, constants.m_afFalloff, 1);
  device->SetPixelShaderConstantF(kKovanPhotonDrawDirectionRegister, constants.m_afDirection, 1);
  const float cone[4] = {(light.m_uFlags & kKovanLightCone) != 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kKovanPhotonDrawConeRegister, cone, 1);
  const float view[4] = {static_cast<float>(viewport.Width), static_cast<float>(viewport.Height),
                         static_cast<float>(viewport.X), static_cast<float>(viewport.Y)};
  device->SetPixelShaderConstantF(kKovanPhotonDrawViewportRegister, view, 1);
  const float size[4] = {static_cast<float>(target.Width), static_cast<float>(target.Height), 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kKovanPhotonDrawTargetRegister, size, 1);
}

// The pixels of the viewport the light's bounding cube covers, in the target's pixels; the
// whole viewport when a corner lies at or behind the near plane.
RECT ScreenRectangle(const Kovan_Light& light, const D3DVIEWPORT9& viewport) {
  const int32_t left0 = static_cast<int32_t>(viewport.X), top0 = static_cast<int32_t>(viewport.Y);
  const int32_t width = static_cast<int32_t>(viewport.Width), height = static_cast<int32_t>(viewport.Height);
  const RECT whole{left0, top0, left0 + width, top0 + height};
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return whole;
  Matrix view, projection, viewProjection;
  Kovan_RenderCamera_GetViewMatrix(view);
  Kovan_RenderCamera_GetProjection(projection);
  Multiply(view, projection, viewProjection);
  float left = 1.0f, right = -1.0f, top = 1.0f, bottom = -1.0f;
  for (int32_t corner = 0; corner < 8; ++corner) {
    const float r = light.m_fRadius;
    const float p[4] = {light.m_xPosition.x + ((corner & 1) != 0 ? r : -r),
                        light.m_xPosition.y + ((corner & 2) != 0 ? r : -r),
                        light.m_xPosition.z + ((corner & 4) != 0 ? r : -r), 1.0f};
    float clip[4] = {};
    for (int32_t column = 0; column < 4; ++column)
      for (int32_t row = 0; row < 4; ++row) clip[column] += p[row] * viewProjection[row][column];
    if (!(clip[3] > camera->m_fNearPlane)) return whole;
    left = std::min(left, clip[0] / clip[3]), right = std::max(right, clip[0] / clip[3]);
    top = std::min(top, clip[1] / clip[3]), bottom = std::max(bottom, clip[1] / clip[3]);
  }
  const auto pixel = [](float ndc, int32_t size) {
    return static_cast<int32_t>(
        std::clamp((ndc * 0.5f + 0.5f) * static_cast<float>(size), 0.0f, static_cast<float>(size)));
  };
  // Clip space's y grows upwards, the target's rows downwards.
  return RECT{left0 + pixel(left, width), top0 + height - pixel(bottom, height),
              left0 + pixel(right, width) + 1, top0 + height - pixel(top, height) + 1};
}

void SetStates() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetBlendMode(kAddDestinationColour);
  states.SetDepthTest(false);
  states.SetDepthWrite(false);
  states.SetStencilTest(false);
}

void DrawOver(IDirect3DDevice9* device, IDirect3DSurface9* target, const Kovan_Light& light,
              const Kovan_PhotonConstants& constants, IDirect3DPixelShader9* shader) {
  D3DSURFACE_DESC desc{};
  D3DVIEWPORT9 viewport{};
  if (FAILED(target->GetDesc(&desc)) || FAILED(device->GetViewport(&viewport))) return;
  RECT rectangle = ScreenRectangle(light, viewport);
  rectangle.right = std::min(rectangle.right, static_cast<int32_t>(desc.Width));
  rectangle.bottom = std::min(rectangle.bottom, static_cast<int32_t>(desc.Height));
  if (rectangle.left >= rectangle.right || rectangle.top >= rectangle.bottom) return;
  DWORD scissor = 0;
  RECT savedRectangle{};
  device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
  device->GetScissorRect(&savedRectangle);
  device->SetScissorRect(&rectangle);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
  SetStates();
  const Kovan_DeferredPointSampler sampler(device, kDepthStage);
  IDirect3DBaseTexture9* stageTexture = nullptr;
  device->GetTexture(kDepthStage, &stageTexture);
  device->SetTexture(kDepthStage, Kovan_PC_GetSceneDepthTexture());
  device->SetPixelShader(shader);
  SetConstants(device, light, constants, viewport, desc);
  Kovan_DeferredQuad_Draw(device);
  device->SetPixelShader(nullptr);
  device->SetTexture(kDepthStage, stageTexture);
  if (stageTexture != nullptr) stageTexture->Release();
  device->SetScissorRect(&savedRectangle);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, scissor);
}

}  // namespace

void Kovan_PhotonDraw_Light(const Kovan_Light& light, const Kovan_PhotonVolume&,
                            const Kovan_PhotonConstants& constants, int32_t pass, bool) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || pass == kDirectionalPass || Kovan_PC_GetSceneDepthTexture() == nullptr) return;
  IDirect3DSurface9* target = nullptr;
  if (FAILED(device->GetRenderTarget(0, &target))) return;
  IDirect3DSurface9* depth = nullptr;
  device->GetDepthStencilSurface(&depth);
  // The depths are read, not tested against.
  device->SetDepthStencilSurface(nullptr);
  if (IDirect3DPixelShader9* shader = Kovan_DeferredQuad_MakeShader(device, kLightRoutine, LightPixel)) {
    DrawOver(device, target, light, constants, shader);
    shader->Release();
  }
  device->SetDepthStencilSurface(depth);
  if (depth != nullptr) depth->Release();
  target->Release();
}
