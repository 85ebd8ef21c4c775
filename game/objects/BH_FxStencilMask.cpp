/*
 * Turns a mask and a reference read from a stream into Direct3D 9 stencil state, under which a
 * pixel passes where (reference & mask) equals (stencil value & mask). ReadBody fills the two
 * fields, Render applies them to the device, and the creator makes the element for its one type
 * id.
 */
#include "game/objects/BH_FxStencilMask.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"

namespace {

constexpr uint32_t kStencilBits = 7;
constexpr uint32_t kWriteMask = 255;
constexpr uint32_t kStencilKeep = 1;

}  // namespace

bool BH_Fsfx_Element_StencilMask::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version == 1) {
    bool masked = false;
    stream.ReadBool(masked);
    m_uReadMask = masked ? 1u : 0u;
    m_uReference = 0;
    return true;
  }
  if (version != kVersion) return false;
  stream.ReadUInt32(m_uReadMask).ReadUInt32(m_uReference);
  // Bits above the low three are cut off: a stored 12 becomes 4, and a stored 8 becomes 0, which
  // turns the test off in Render.
  m_uReadMask &= kStencilBits;
  m_uReference &= kStencilBits;
  return true;
}

void BH_Fsfx_Element_StencilMask::Render(float) {
  Kovan_PC_FlushBatches();
  Kovan_PC_GetRenderStates().SetStencilTest(m_uReadMask != 0);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (m_uReadMask == 0 || device == nullptr) return;
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  device->SetRenderState(D3DRS_STENCILREF, m_uReference);
  device->SetRenderState(D3DRS_STENCILMASK, m_uReadMask);
  device->SetRenderState(D3DRS_STENCILWRITEMASK, kWriteMask);
  // Keep on pass, fail and depth fail means that drawing under the test leaves the stencil values
  // as they are, even with the write mask open.
  device->SetRenderState(D3DRS_STENCILPASS, kStencilKeep);
  device->SetRenderState(D3DRS_STENCILFAIL, kStencilKeep);
  device->SetRenderState(D3DRS_STENCILZFAIL, kStencilKeep);
}

Kovan_Fsfx_Element* BH_Fx_CreateFsfxElement(int32_t typeId) {
  if (typeId != BH_Fsfx_Element_StencilMask::kType) return nullptr;
  return new (std::nothrow) BH_Fsfx_Element_StencilMask();
}
