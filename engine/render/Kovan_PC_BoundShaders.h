#pragma once
// For drawing code that binds its own shaders and vertex layout past the shader cache:
// whatever was bound (declaration or FVF, vertex and pixel shader) is put back when the
// scope ends, so that the cache's belief stays true.

#include "engine/render/Kovan_PC_Release.h"
#include "platform/gfx/Kovan_D3D9Device.h"

class Kovan_PC_BoundShaders {
 public:
  explicit Kovan_PC_BoundShaders(IDirect3DDevice9* device) : m_pxDevice(device) {
    device->GetFVF(&m_uFvf);
    device->GetVertexDeclaration(&m_pxDeclaration);
    device->GetVertexShader(&m_pxVertexShader);
    device->GetPixelShader(&m_pxPixelShader);
  }
  ~Kovan_PC_BoundShaders() {
    if (m_pxDeclaration != nullptr)
      m_pxDevice->SetVertexDeclaration(m_pxDeclaration);
    else
      m_pxDevice->SetFVF(m_uFvf);
    m_pxDevice->SetVertexShader(m_pxVertexShader);
    m_pxDevice->SetPixelShader(m_pxPixelShader);
    Kovan_PC_Release(m_pxDeclaration);
    Kovan_PC_Release(m_pxVertexShader);
    Kovan_PC_Release(m_pxPixelShader);
  }
  Kovan_PC_BoundShaders(const Kovan_PC_BoundShaders&) = delete;
  Kovan_PC_BoundShaders& operator=(const Kovan_PC_BoundShaders&) = delete;

 private:
  IDirect3DDevice9* m_pxDevice;
  DWORD m_uFvf = 0;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  IDirect3DVertexShader9* m_pxVertexShader = nullptr;
  IDirect3DPixelShader9* m_pxPixelShader = nullptr;
};
