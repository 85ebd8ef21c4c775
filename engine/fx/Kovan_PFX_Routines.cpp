#include "engine/fx/Kovan_PFX_Routines.h"

#include <vector>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// The weight of frame A rides in w of the position and reaches the pixel as texcoord 2.
constexpr int kWeightCoordinate = 2;

struct Shaders {
  IDirect3DVertexShader9* m_pxVertex = nullptr;
  IDirect3DPixelShader9* m_pxPixel = nullptr;
};

Shaders& TheShaders() {
  static Shaders shaders;
  return shaders;
}

void SlowPathVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* rows = constants + kKovanPFXViewProjectionRegister * 4;
  for (int c = 0; c < 4; ++c) {
    out->position[c] = in.position[0] * rows[c] + in.position[1] * rows[4 + c] + in.position[2] * rows[8 + c] +
                       rows[12 + c];
  }
  for (int c = 0; c < 4; ++c) out->colour[0][c] = in.colour[0][c];
  for (int t = 0; t < 2; ++t) {
    out->texcoord[t][0] = in.texcoord[t][0];
    out->texcoord[t][1] = in.texcoord[t][1];
  }
  out->texcoord[kWeightCoordinate][0] = in.position[3];
}

void ParticlePixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float a[4], b[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], a);
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[1][0], in.texcoord[1][1], b);
  const float weight = in.texcoord[kWeightCoordinate][0];
  for (int c = 0; c < 4; ++c) out[c] = (a[c] * weight + b[c] * (1.0f - weight)) * in.colour[0][c];
}

template <typename Resource>
void Release(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

}  // namespace

bool Kovan_PFX_CreateShaders(IDirect3DDevice9* device) {
  if (device == nullptr) return false;
  Kovan_PFX_ReleaseShaders();
  Kovan_Gfx_RegisterVertexRoutine(kKovanPFXSlowVertexRoutine, SlowPathVertex);
  Kovan_Gfx_RegisterPixelRoutine(kKovanPFXParticlePixelRoutine, ParticlePixel);
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanPFXSlowVertexRoutine);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanPFXParticlePixelRoutine);
  Shaders& s = TheShaders();
  const bool created = device->CreateVertexShader(vertex.data(), &s.m_pxVertex) == D3D_OK &&
                       device->CreatePixelShader(pixel.data(), &s.m_pxPixel) == D3D_OK;
  if (!created) Kovan_PFX_ReleaseShaders();
  return created;
}

void Kovan_PFX_ReleaseShaders() {
  Release(TheShaders().m_pxVertex);
  Release(TheShaders().m_pxPixel);
}

IDirect3DVertexShader9* Kovan_PFX_GetSlowVertexShader() { return TheShaders().m_pxVertex; }
IDirect3DPixelShader9* Kovan_PFX_GetParticlePixelShader() { return TheShaders().m_pxPixel; }
