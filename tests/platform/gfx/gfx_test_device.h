#pragma once
// The device the rasteriser tests draw with: a windowed A8R8G8B8 back buffer of the size
// given, with the control surface at its defaults and the draw log off.

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"

// Null when the device could not be made.
inline IDirect3DDevice9* MakeTestDevice(IDirect3D9* d3d, UINT width, UINT height) {
  Kovan_Gfx_ResetControl();
  Kovan_Gfx_GetControl().logDraws = false;
  D3DPRESENT_PARAMETERS p;
  p.BackBufferWidth = width;
  p.BackBufferHeight = height;
  p.BackBufferFormat = D3DFMT_A8R8G8B8;
  p.Windowed = 1;
  IDirect3DDevice9* device = nullptr;
  if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device) != D3D_OK)
    return nullptr;
  return device;
}

// A quad over a size x size target, pre-transformed, its texture coordinates 0..1 across it.
inline void DrawTexturedQuad(IDirect3DDevice9* device, UINT size) {
  struct Vertex {
    float x, y, z, rhw, u, v;
  };
  const float end = static_cast<float>(size) - 0.5f;
  const Vertex quad[4] = {
      {-0.5f, -0.5f, 0, 1, 0, 0}, {end, -0.5f, 0, 1, 1, 0}, {end, end, 0, 1, 1, 1}, {-0.5f, end, 0, 1, 0, 1}};
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
}
