#pragma once
// Screen-quad batches: eight per head, each holding quads that share a texture, a blend
// preset, a texture-combine preset and an optional effect, drawn with one indexed draw
// when full, when a quad needs a batch that is not there, or when the frame (or a view
// change) flushes them all.

#include <cstdint>

#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_PC_Effect;

constexpr uint32_t Kovan_PC_BatchesPerHead = 8;
constexpr uint32_t Kovan_PC_BatchVertexBytes = 28;
constexpr uint32_t Kovan_PC_BatchVertices = 1024;
constexpr uint32_t Kovan_PC_BatchQuads = 256;
constexpr DWORD Kovan_PC_BatchFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144

struct Kovan_PC_QuadBatch {
  uint32_t m_uVertexCount = 0;
  IDirect3DVertexBuffer9* m_pxVertexBuffer = nullptr;
  int32_t m_iHead = 0;
  int32_t m_iTextureSlot = -2;
  Kovan_PC_Effect* m_pxEffect = nullptr;
  int32_t m_iBlendPreset = 10;
  int32_t m_iCombinePreset = 22;
  bool m_bLocked = false;
  uint8_t* m_pLockedVertices = nullptr;

  void AddQuad(const Kovan_Render_ScreenQuad& quad);
  void Flush();
  bool Lock();
  void Unlock();
  bool Matches(const Kovan_Render_ScreenQuad& quad, Kovan_PC_Effect* effect);
  // Back to the initial values (count 0, texture -2, no effect, presets 10 and 22).
  void Initialise(int32_t head);
};

void Kovan_PC_CreateQuadBatches();
void Kovan_PC_ReleaseQuadBatches();
// Frees the batch array too (device destruction).
void Kovan_PC_DestroyQuadBatches();
void Kovan_PC_AddScreenQuad(const Kovan_Render_ScreenQuad& quad, Kovan_PC_Effect* effect);
void Kovan_PC_FlushQuadBatches();
// The batches of every head, in array order (batch b belongs to head b mod head count).
Kovan_PC_QuadBatch* Kovan_PC_GetQuadBatches(uint32_t* count);
