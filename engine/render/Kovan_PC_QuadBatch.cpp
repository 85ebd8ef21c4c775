/*
 * Collects screen quads into per-head vertex buffers and draws them in as few calls as their
 * settings allow. A quad is copied to every head; there it joins a batch with the same settings,
 * claims an empty one, or forces the fullest to draw. A batch stays locked from its first quad
 * until its flush, which unlocks it, sets the device up, draws and puts the saved states back. All
 * batches share one index buffer and one vertex declaration, so creation has to run before quads
 * are accepted.
 */
#include "engine/render/Kovan_PC_QuadBatch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"

namespace {

struct BatchState {
  std::vector<Kovan_PC_QuadBatch> batches;
  uint32_t heads = 0;
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
};

BatchState& State() {
  static BatchState state;
  return state;
}

// Stores the float's bit pattern low byte first: 1.0f is 0x3F800000 and becomes the bytes 00 00 80
// 3F.
void PutFloat(uint8_t* p, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutWord(uint8_t* p, uint32_t word) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(word >> (8 * i));
}

void CreateSharedObjects(IDirect3DDevice9* device) {
  BatchState& s = State();
  // 256 quads of six 16-bit indices take 3072 bytes. The contents depend only on the quad number,
  // so they are written once here and serve every batch.
  constexpr uint32_t kIndexBytes = Kovan_PC_BatchQuads * 6 * 2;
  if (SUCCEEDED(device->CreateIndexBuffer(kIndexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                          &s.indices, nullptr))) {
    void* data = nullptr;
    if (SUCCEEDED(s.indices->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
      uint8_t* out = static_cast<uint8_t*>(data);
      for (uint32_t q = 0; q < Kovan_PC_BatchQuads; ++q) {
        // Each quad becomes two triangles over its four vertices: quad 1 gives 4, 5, 6 and 6, 7,
        // 4. The last quad ends at index 1023, well inside 16 bits.
        const uint16_t base = static_cast<uint16_t>(q * 4);
        const uint16_t order[6] = {base,
                                   static_cast<uint16_t>(base + 1),
                                   static_cast<uint16_t>(base + 2),
                                   static_cast<uint16_t>(base + 2),
                                   static_cast<uint16_t>(base + 3),
                                   base};
        for (int i = 0; i < 6; ++i) {
          out[(q * 6 + i) * 2] = static_cast<uint8_t>(order[i]);
          out[(q * 6 + i) * 2 + 1] = static_cast<uint8_t>(order[i] >> 8);
        }
      }
      s.indices->Unlock();
    }
  }
  // Same 28-byte layout as the batch FVF, but the position is plain POSITION instead of
  // pre-transformed XYZRHW, so an effect's vertex shader can take it as input.
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  device->CreateVertexDeclaration(elements, &s.declaration);
}

// Device states a flush changes and restores afterwards.
struct SavedStates {
  DWORD srgbWrite = 0, multisample = 0, anisotropy = 0, addressU = 0, addressV = 0;
};

// These states, depth writes aside, are set directly on the device, so the old values are read
// from it first; each read must stay ahead of the write to the same state.
SavedStates SaveAndPrepare(IDirect3DDevice9* device) {
  SavedStates saved;
  device->GetRenderState(D3DRS_SRGBWRITEENABLE, &saved.srgbWrite);
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
  Kovan_PC_RequestDepthWrite(false);
  device->GetRenderState(D3DRS_MULTISAMPLEANTIALIAS, &saved.multisample);
  device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, 0);
  device->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &saved.anisotropy);
  device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 1);
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &saved.addressU);
  device->GetSamplerState(0, D3DSAMP_ADDRESSV, &saved.addressV);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  return saved;
}

void Restore(IDirect3DDevice9* device, const SavedStates& saved) {
  device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, saved.multisample);
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, saved.srgbWrite);
  device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, saved.anisotropy);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, saved.addressU);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, saved.addressV);
}

void DrawWithEffect(IDirect3DDevice9* device, Kovan_PC_QuadBatch& batch) {
  Kovan_PC_Effect* effect = batch.m_pxEffect;
  IDirect3DVertexDeclaration9* savedDeclaration = nullptr;
  device->GetVertexDeclaration(&savedDeclaration);
  device->SetVertexDeclaration(State().declaration);
  // Slots -1 and -2 both leave the effect's own texture parameter alone.
  const bool setTexture = batch.m_iTextureSlot != -1 && batch.m_iTextureSlot != -2;
  if (setTexture) effect->SetTexture("g_xTexture", Kovan_PC_GetTexture(batch.m_iTextureSlot));
  effect->Begin(false, 0);
  if (effect->m_pxEffect != nullptr) effect->m_pxEffect->CommitChanges();
  // Four vertices make two triangles, so the primitive count is half the vertex count: 12
  // vertices, 6 triangles.
  effect->DrawIndexedAllPasses(D3DPT_TRIANGLELIST, 0, 0, batch.m_uVertexCount, 0, batch.m_uVertexCount / 2);
  effect->End();
  // The effect holds a reference to a texture parameter, so it is set to null once the draw is
  // done.
  if (setTexture) {
    effect->SetTexture("g_xTexture", nullptr);
    if (effect->m_pxEffect != nullptr) effect->m_pxEffect->CommitChanges();
  }
  device->SetVertexDeclaration(savedDeclaration);
  // GetVertexDeclaration added a reference, which is given back here.
  if (savedDeclaration != nullptr) savedDeclaration->Release();
  Kovan_PC_MarkTexturesStale();
}

}  // namespace

// Leaves m_pxVertexBuffer alone: the creation code calls this first and releases the old buffer
// through that pointer afterwards.
void Kovan_PC_QuadBatch::Initialise(int32_t head) {
  m_uVertexCount = 0;
  m_iHead = head;
  m_iTextureSlot = -2;
  m_pxEffect = nullptr;
  m_iBlendPreset = 10;
  m_iCombinePreset = 22;
  m_bLocked = false;
  m_pLockedVertices = nullptr;
}

// Maps the whole buffer and discards its old contents, so it may only be taken for the first quad
// of a fill; later quads write through the pointer kept here.
bool Kovan_PC_QuadBatch::Lock() {
  void* data = nullptr;
  if (m_pxVertexBuffer == nullptr || FAILED(m_pxVertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)))
    return false;
  m_pLockedVertices = static_cast<uint8_t*>(data);
  m_bLocked = true;
  return true;
}

void Kovan_PC_QuadBatch::Unlock() {
  if (m_pxVertexBuffer != nullptr) m_pxVertexBuffer->Unlock();
  m_bLocked = false;
  m_pLockedVertices = nullptr;
}

// Not a pure test: an empty batch takes over the quad's settings and answers true. A filled batch
// answers true only if texture, blend, combine and effect all agree.
bool Kovan_PC_QuadBatch::Matches(const Kovan_Render_ScreenQuad& quad, Kovan_PC_Effect* effect) {
  if (m_uVertexCount == 0) {
    m_iTextureSlot = quad.textureSlot;
    m_iBlendPreset = quad.blendPreset;
    m_iCombinePreset = quad.combinePreset;
    m_pxEffect = effect;
    return true;
  }
  return m_iTextureSlot == quad.textureSlot && m_iBlendPreset == quad.blendPreset &&
         m_iCombinePreset == quad.combinePreset && m_pxEffect == effect;
}

void Kovan_PC_QuadBatch::AddQuad(const Kovan_Render_ScreenQuad& quad) {
  const Kovan_PC_HeadRect rect = Kovan_PC_GetHeadRect(m_iHead);
  // If the buffer cannot be locked the quad is dropped, and the zero count leaves the batch free
  // for other settings.
  if (!m_bLocked && !Lock()) {
    m_uVertexCount = 0;
    return;
  }
  for (int corner = 0; corner < 4; ++corner) {
    const Kovan_Render_ScreenQuadCorner& c = quad.corners[corner];
    uint8_t* vertex = m_pLockedVertices + static_cast<size_t>(m_uVertexCount) * Kovan_PC_BatchVertexBytes;
    // Corners come in desktop-wide coordinates and are stored relative to the head: with a head
    // starting at x 1920, a corner at 2000 is stored as 80.
    PutFloat(vertex, c.x - rect.left);
    PutFloat(vertex + 4, c.y - rect.top);
    PutFloat(vertex + 8, 0.0f);
    PutFloat(vertex + 12, 1000.0f);
    PutWord(vertex + 16, quad.perCornerColour ? c.colour : quad.corners[0].colour);
    PutFloat(vertex + 20, c.u);
    PutFloat(vertex + 24, c.v);
    ++m_uVertexCount;
  }
  // The count grows by four, so this first holds at 1024, when the 256th quad has filled the
  // buffer. Drawing at once keeps room for the next quad.
  if (m_uVertexCount > Kovan_PC_BatchVertices - 1) Flush();
}

void Kovan_PC_QuadBatch::Flush() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (m_uVertexCount == 0 || device == nullptr) return;
  Kovan_PC_RequestCullMode(0);
  Kovan_PC_RequestWireframe(false);
  // The vertex buffer must be unlocked before the device draws from it.
  if (m_bLocked) Unlock();
  Kovan_PC_RequestBlendMode(m_iBlendPreset);
  Kovan_PC_RequestTextureCombine(m_iCombinePreset);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  const SavedStates saved = SaveAndPrepare(device);
  device->SetStreamSource(0, m_pxVertexBuffer, 0, Kovan_PC_BatchVertexBytes);
  device->SetIndices(State().indices);
  Kovan_PC_SelectHeadIfNeeded(m_iHead);
  if (m_pxEffect != nullptr) {
    DrawWithEffect(device, *this);
  } else {
    Kovan_PC_SetFixedFunctionFVF(Kovan_PC_BatchFVF);
    // With -2 no texture is requested: the draw uses whatever stage 0 holds, and the recorded slot
    // is marked stale.
    if (m_iTextureSlot == -2) {
      Kovan_PC_GetRenderStates().m_aiTextureSlot[0] = Kovan_PC_TextureStale;
    } else {
      Kovan_PC_RequestTexture(0, m_iTextureSlot);
    }
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_uVertexCount, 0, m_uVertexCount / 2);
  }
  // A zero count is what lets the next quad claim this batch with new settings.
  m_uVertexCount = 0;
  Restore(device, saved);
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  Kovan_PC_RequestWireframe(services.isWireframe != nullptr && services.isWireframe());
  Kovan_PC_RestoreHead0();
}

void Kovan_PC_CreateQuadBatches() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  BatchState& s = State();
  const uint32_t heads = std::max(1u, Kovan_PC_GetHeadCount());
  // With an unchanged head count the array is kept and only its buffers are made anew.
  if (heads != s.heads) {
    s.batches.assign(Kovan_PC_BatchesPerHead * heads, Kovan_PC_QuadBatch());
    s.heads = heads;
  }
  for (size_t b = 0; b < s.batches.size(); ++b) {
    Kovan_PC_QuadBatch& batch = s.batches[b];
    batch.Initialise(static_cast<int32_t>(b % heads));
    Kovan_PC_Release(batch.m_pxVertexBuffer);
    // Default-pool buffers do not survive a device reset, so they have to be released before one
    // and created again after it.
    device->CreateVertexBuffer(Kovan_PC_BatchVertices * Kovan_PC_BatchVertexBytes,
                               D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, Kovan_PC_BatchFVF, D3DPOOL_DEFAULT,
                               &batch.m_pxVertexBuffer, nullptr);
  }
  Kovan_PC_Release(s.indices);
  Kovan_PC_Release(s.declaration);
  CreateSharedObjects(device);
}

// Quads still waiting are discarded undrawn. The array and the head count stay, ready for the next
// creation.
void Kovan_PC_ReleaseQuadBatches() {
  BatchState& s = State();
  for (Kovan_PC_QuadBatch& batch : s.batches) {
    if (batch.m_bLocked) batch.Unlock();
    Kovan_PC_Release(batch.m_pxVertexBuffer);
    batch.m_uVertexCount = 0;
  }
  Kovan_PC_Release(s.indices);
  Kovan_PC_Release(s.declaration);
}

void Kovan_PC_DestroyQuadBatches() {
  Kovan_PC_ReleaseQuadBatches();
  State().batches.clear();
  // Zero heads makes later quads return early and forces the next creation to build the array
  // again.
  State().heads = 0;
}

void Kovan_PC_AddScreenQuad(const Kovan_Render_ScreenQuad& quad, Kovan_PC_Effect* effect) {
  BatchState& s = State();
  if (s.heads == 0) return;
  for (uint32_t head = 0; head < s.heads; ++head) {
    Kovan_PC_QuadBatch* chosen = nullptr;
    Kovan_PC_QuadBatch* fullest = nullptr;
    // Steps through one head's batches only: with two heads, head 1 owns batches 1, 3, 5 and so on
    // up to 15.
    for (size_t b = head; b < s.batches.size(); b += s.heads) {
      Kovan_PC_QuadBatch& batch = s.batches[b];
      if (batch.Matches(quad, effect)) {
        chosen = &batch;
        break;
      }
      // On a tie the earlier batch stays the candidate. Evicting the fullest gets the most quads
      // out of the forced draw.
      if (fullest == nullptr || batch.m_uVertexCount > fullest->m_uVertexCount) fullest = &batch;
    }
    if (chosen == nullptr) {
      // Reaching this means all the head's batches hold quads with other settings, as an empty one
      // would have matched; fullest is therefore set. The second Matches call claims the emptied
      // batch.
      fullest->Flush();
      fullest->Matches(quad, effect);
      chosen = fullest;
    }
    chosen->AddQuad(quad);
  }
}

void Kovan_PC_FlushQuadBatches() {
  // Draws in array order, not in the order quads arrived, so overlapping quads with different
  // settings may not keep their submission order.
  for (Kovan_PC_QuadBatch& batch : State().batches) batch.Flush();
}

// The pointer is good only until the array is rebuilt or cleared.
Kovan_PC_QuadBatch* Kovan_PC_GetQuadBatches(uint32_t* count) {
  if (count != nullptr) *count = static_cast<uint32_t>(State().batches.size());
  return State().batches.data();
}
