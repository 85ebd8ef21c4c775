#pragma once
// Render-target sets: up to four colour textures of one size bound together as
// simultaneous targets, with an optional depth-stencil surface. Every set is on one
// global list so that a device reset can release and re-create all of them in place;
// owners with further default-pool objects register a release / re-create pair here.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_PC_RenderTargetSet {
  IDirect3DSurface9* m_apxSurfaces[4] = {};
  IDirect3DTexture9* m_apxTextures[4] = {};
  IDirect3DSurface9* m_pxDepthStencil = nullptr;
  // A set made with a depth texture owns it; its level 0 is m_pxDepthStencil, so the
  // depths the set's draws test against can be sampled afterwards.
  IDirect3DTexture9* m_pxDepthTexture = nullptr;
  int32_t m_iWidth = 0;
  int32_t m_iHeight = 0;
  uint32_t m_uTargetCount = 0;
  float m_fWidthValue = 0.0f;
  float m_fHeightValue = 0.0f;
  D3DFORMAT m_aeFormats[4] = {};
  D3DFORMAT m_eDepthFormat = D3DFMT_UNKNOWN;
  bool m_bScreenRelative = false;
  bool m_bInUse = false;
  bool m_bUseDeviceDepth = false;
  bool m_bDepthTexture = false;

  void Bind();
  void ReleaseObjects();
  // Creates the textures, surfaces and depth surface from the set's parameters.
  HRESULT CreateObjects();
};

using Kovan_PC_RenderTargetCallback = HRESULT (*)();

Kovan_PC_RenderTargetSet* Kovan_PC_RenderTargetSet_CreateFormats(float widthValue, float heightValue,
                                                                 const D3DFORMAT* formats,
                                                                 D3DFORMAT depthFormat, bool screenRelative,
                                                                 uint32_t count, bool useDeviceDepth);
Kovan_PC_RenderTargetSet* Kovan_PC_RenderTargetSet_Create(float widthValue, float heightValue,
                                                          D3DFORMAT format, D3DFORMAT depthFormat,
                                                          bool screenRelative, uint32_t count,
                                                          bool useDeviceDepth);
// A set of `count` targets of one format whose depth-stencil is a texture of its own in
// `depthFormat`; null when the device makes no such texture.
Kovan_PC_RenderTargetSet* Kovan_PC_RenderTargetSet_CreateWithDepthTexture(float widthValue, float heightValue,
                                                                          D3DFORMAT format,
                                                                          D3DFORMAT depthFormat,
                                                                          bool screenRelative,
                                                                          uint32_t count);
Kovan_PC_RenderTargetSet* Kovan_PC_RenderTargetSet_Acquire(float widthValue, float heightValue,
                                                           D3DFORMAT format, D3DFORMAT depthFormat,
                                                           bool screenRelative, uint32_t count,
                                                           bool allowLarger);
void Kovan_PC_RenderTargetSet_Destroy(Kovan_PC_RenderTargetSet* set);
void Kovan_PC_RenderTargetSet_ReleaseAll();
HRESULT Kovan_PC_RenderTargetSet_RecreateAll();
void Kovan_PC_RenderTargetSet_DestroyAll();
void Kovan_PC_RenderTargetSet_AddCallbacks(Kovan_PC_RenderTargetCallback release,
                                           Kovan_PC_RenderTargetCallback recreate);
void Kovan_PC_RenderTargetSet_RemoveCallbacks(Kovan_PC_RenderTargetCallback release,
                                              Kovan_PC_RenderTargetCallback recreate);
uint32_t Kovan_PC_RenderTargetSet_Count();
uint32_t Kovan_NextPowerOfTwo(uint32_t n);
