#pragma once
// One full-screen quad drawn through a pass of a full-screen effect (double vision, fish
// eye): the picture captured and bound as "g_xTexture", the pass's pixel routine reading
// its constants, the scissor region applied before the draw, and afterwards the depth
// test, shaders, captures, view and sRGB reads put back.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_PC_Effect;

// Position (x, y, z, w) and texture coordinate.
struct Kovan_PC_FsfxQuadVertex {
  float x, y, z, w, u, v;
};

struct Kovan_PC_FsfxQuadPass {
  Kovan_PC_Effect* effect = nullptr;
  uint32_t pass = 0;
  const char* pixelRoutine = nullptr;
  const float* pixelConstants = nullptr;  // c0 onward
  uint32_t constantCount = 0;
  uint32_t addressMode = 0;                   // of sampler 0 (D3DTEXTUREADDRESS)
  const char* inputParameter = "g_xTexture";  // the effect's texture of the captured picture
};

// The quad's shaders (the position-and-coordinate vertex routine, the pass's pixel routine)
// and declaration, released with it.
class Kovan_PC_FsfxQuadShaders {
 public:
  Kovan_PC_FsfxQuadShaders(IDirect3DDevice9* device, const char* pixelRoutine);
  ~Kovan_PC_FsfxQuadShaders();
  Kovan_PC_FsfxQuadShaders(const Kovan_PC_FsfxQuadShaders&) = delete;
  Kovan_PC_FsfxQuadShaders& operator=(const Kovan_PC_FsfxQuadShaders&) = delete;
  bool Complete() const;
  void Bind(IDirect3DDevice9* device) const;

 private:
  IDirect3DVertexShader9* m_pxVertexShader = nullptr;
  IDirect3DPixelShader9* m_pxPixelShader = nullptr;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
};

// Render target 0 and the depth-stencil surface, put back when a pass is done with them.
class Kovan_PC_FsfxRememberedTargets {
 public:
  explicit Kovan_PC_FsfxRememberedTargets(IDirect3DDevice9* device);
  ~Kovan_PC_FsfxRememberedTargets();
  Kovan_PC_FsfxRememberedTargets(const Kovan_PC_FsfxRememberedTargets&) = delete;
  Kovan_PC_FsfxRememberedTargets& operator=(const Kovan_PC_FsfxRememberedTargets&) = delete;
  void Restore() const;

 private:
  IDirect3DDevice9* m_pxDevice;
  IDirect3DSurface9* m_pxTarget = nullptr;
  IDirect3DSurface9* m_pxDepth = nullptr;
};

// The first `count` stages while a pass borrows them, clamped and linearly filtered:
// textures and addressing come back, the linear filters stay.
class Kovan_PC_FsfxBorrowedStages {
 public:
  static constexpr uint32_t kMaxStages = 4;
  Kovan_PC_FsfxBorrowedStages(IDirect3DDevice9* device, uint32_t count);
  ~Kovan_PC_FsfxBorrowedStages();
  Kovan_PC_FsfxBorrowedStages(const Kovan_PC_FsfxBorrowedStages&) = delete;
  Kovan_PC_FsfxBorrowedStages& operator=(const Kovan_PC_FsfxBorrowedStages&) = delete;

 private:
  IDirect3DDevice9* m_pxDevice;
  uint32_t m_uCount;
  IDirect3DBaseTexture9* m_apxTextures[kMaxStages] = {};
  DWORD m_auAddress[kMaxStages][2] = {};
};

// The fan of a full-screen quad reading (u0, v0) at the top left to (u1, v1) at the bottom right.
void Kovan_PC_Fsfx_QuadFan(float u0, float v0, float u1, float v1, Kovan_PC_FsfxQuadVertex (&fan)[4]);

// The effect by name made current with technique 0, or null when it is missing or not
// loaded (its element type then draws nothing).
Kovan_PC_Effect* Kovan_PC_Fsfx_UseEffect(const char* name);
// Draws the fan and ends the effect.
void Kovan_PC_Fsfx_DrawEffectQuad(const Kovan_PC_FsfxQuadPass& pass, const Kovan_PC_FsfxQuadVertex (&fan)[4]);

// For a pass's row routine: the colours (red, green, blue to out[0..2]) of sampler `stage` at
// the (u, v) pairs `uv` holds for pixels 0 .. count-1, each what Kovan_Gfx_Sample gives there.
void Kovan_PC_Fsfx_SampleColoursAt(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                   const float* uv, int32_t count, float* const out[3]);

// Registers the quad's vertex routine (position and texture coordinate through).
void Kovan_PC_Fsfx_InstallEffectQuad();
