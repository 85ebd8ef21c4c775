#pragma once
// One full-screen quad drawn through a pass of a full-screen effect (double vision, fish
// eye): the picture captured and bound as "g_xTexture", the pass's pixel routine reading
// its constants, the scissor region applied before the draw, and afterwards the depth
// test, shaders, captures, view and sRGB reads put back.

#include <cstdint>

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
  uint32_t addressMode = 0;  // of sampler 0 (D3DTEXTUREADDRESS)
};

// The effect by name made current with technique 0, or null when it is missing or not
// loaded (its element type then draws nothing).
Kovan_PC_Effect* Kovan_PC_Fsfx_UseEffect(const char* name);
// Draws the fan and ends the effect.
void Kovan_PC_Fsfx_DrawEffectQuad(const Kovan_PC_FsfxQuadPass& pass, const Kovan_PC_FsfxQuadVertex (&fan)[4]);

// Registers the quad's vertex routine (position and texture coordinate through).
void Kovan_PC_Fsfx_InstallEffectQuad();
