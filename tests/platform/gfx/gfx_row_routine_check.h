#pragma once
// A pixel routine beside its row routine on the device at hand: seeded pre-transformed
// triangles, each vertex with its own diffuse and specular colours and two sets of texture
// coordinates (the second's u from 0.25 to 1.75, so that a triangle's pixels fall on
// either side of 1), drawn alpha-blended over seeded textures on stages 0 and 1, bilinear
// and wrapping or point and clamped, through the one-pixel reference path or a row at a
// time on the band threads.

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

enum class GfxRowCheckPath { Reference, Rows };

// The back buffer's pixels after the scene of `seed` is drawn through pixel routine `routine`
// along `path`, the device's control put back to its defaults after.
inline std::vector<uint32_t> GfxRowCheck_Draw(IDirect3DDevice9* device, const char* routine, uint32_t seed,
                                              GfxRowCheckPath path) {
  struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u0, v0, u1, v1;
  };
  std::mt19937 random(seed);
  auto unit = [&] { return static_cast<float>(random() % 1001) / 1000.0f; };
  IDirect3DSurface9* target = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
  const float width = static_cast<float>(target->Width()), height = static_cast<float>(target->Height());
  IDirect3DTexture9* textures[2] = {};
  const UINT sizes[2][2] = {{16, 16}, {12, 10}};
  for (int stage = 0; stage < 2; ++stage) {
    device->CreateTexture(sizes[stage][0], sizes[stage][1], 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                          &textures[stage], nullptr);
    D3DLOCKED_RECT locked;
    textures[stage]->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < sizes[stage][1]; ++y)
      for (UINT x = 0; x < sizes[stage][0]; ++x) {
        const uint32_t texel = static_cast<uint32_t>(random());
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch) + x * 4, &texel, 4);
      }
    textures[stage]->UnlockRect(0);
  }
  const std::vector<DWORD> form = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), routine);
  IDirect3DPixelShader9* shader = nullptr;
  device->CreatePixelShader(form.data(), &shader);

  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  control.scalarOutput = path == GfxRowCheckPath::Reference;
  device->SetRenderTarget(0, target);
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80402010, 1.0f, 0);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(shader);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  for (int draw = 0; draw < 12; ++draw) {
    const bool linear = draw % 2 == 0;
    for (DWORD stage = 0; stage < 2; ++stage) {
      device->SetTexture(stage, textures[stage]);
      device->SetSamplerState(stage, D3DSAMP_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
      device->SetSamplerState(stage, D3DSAMP_ADDRESSU, linear ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
      device->SetSamplerState(stage, D3DSAMP_ADDRESSV, linear ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    }
    Vertex triangle[3];
    for (Vertex& v : triangle)
      v = {unit() * (width + 40) - 20.5f,
           unit() * (height + 40) - 20.5f,
           0.5f,
           0.25f + unit(),
           static_cast<D3DCOLOR>(random()),
           static_cast<D3DCOLOR>(random()),
           unit() * 4 - 2,
           unit() * 4 - 2,
           0.25f + unit() * 1.5f,
           unit()};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex));
  }
  device->EndScene();
  device->SetPixelShader(nullptr);
  for (DWORD stage = 0; stage < 2; ++stage) device->SetTexture(stage, nullptr);
  Kovan_Gfx_ResetControl();

  std::vector<uint32_t> pixels;
  for (UINT y = 0; y < target->Height(); ++y)
    for (UINT x = 0; x < target->Width(); ++x) pixels.push_back(target->ReadPixel(x, y));
  if (shader != nullptr) shader->Release();
  for (IDirect3DTexture9* texture : textures) texture->Release();
  target->Release();
  return pixels;
}

// How many of the pixels a scene drew over the cleared colour.
inline size_t GfxRowCheck_Drawn(const std::vector<uint32_t>& pixels) {
  size_t drawn = 0;
  for (uint32_t pixel : pixels) drawn += pixel != 0x80402010u;
  return drawn;
}
