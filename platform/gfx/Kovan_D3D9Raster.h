#pragma once
// The rasteriser of the software graphics device. It reads vertices through the bound
// flexible vertex format or declaration, transforms them (pre-transformed positions,
// the fixed-function world x view x projection, or a vertex routine), fills triangles
// with the D3D9 pixel-centre rule and draws line lists and strips a pixel per step,
// shades every pixel (the fixed-function texture stages, sampling with point or linear
// filtering, or a pixel routine), and applies alpha test, depth test, blending and the
// colour-write mask to A8R8G8B8 / X8R8G8B8 targets. Shader programs are C++ routines
// registered by name; a shader whose routine is unknown draws nothing (the device logs and
// counts it).

#include <cstdint>
#include <string>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_GfxVertexInput {
  float position[4] = {0, 0, 0, 1};
  float normal[3] = {};
  float colour[2][4] = {{1, 1, 1, 1}, {0, 0, 0, 0}};
  float texcoord[8][4] = {};
};

struct Kovan_GfxVertexOutput {
  float position[4] = {0, 0, 0, 1};  // clip space
  float colour[2][4] = {{1, 1, 1, 1}, {0, 0, 0, 0}};
  float texcoord[8][4] = {};
};

struct Kovan_GfxPixelInput {
  float colour[2][4] = {};
  float texcoord[8][4] = {};
};

// A vertex routine computes one output vertex from one input vertex and the constants
// (float4 registers). A pixel routine returns the pixel's colour, sampling the bound
// textures through Kovan_Gfx_Sample.
using Kovan_GfxVertexRoutine = void (*)(const Kovan_GfxVertexInput& in, const float* constants,
                                        Kovan_GfxVertexOutput* out);
using Kovan_GfxPixelRoutine = void (*)(const Kovan_GfxPixelInput& in,
                                       const IDirect3DDevice9::Pipeline& pipeline, float out[4]);

// Registering a name again replaces the routine.
void Kovan_Gfx_RegisterVertexRoutine(const std::string& name, Kovan_GfxVertexRoutine routine);
void Kovan_Gfx_RegisterPixelRoutine(const std::string& name, Kovan_GfxPixelRoutine routine);
Kovan_GfxVertexRoutine Kovan_Gfx_FindVertexRoutine(const std::string& name);
Kovan_GfxPixelRoutine Kovan_Gfx_FindPixelRoutine(const std::string& name);

// The routine name of the first bound shader (vertex, then pixel) that has no routine;
// null when every bound shader has one.
const std::string* Kovan_Gfx_MissingRoutine(const IDirect3DDevice9::Pipeline& pipeline);

// Texel of sampler `stage` at (u, v), as RGBA floats 0..1 (point, or linear when the
// sampler's magnification filter is linear or anisotropic; with its wrap or clamp
// addressing). Opaque white without a texture.
void Kovan_Gfx_Sample(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v,
                      float out[4]);

// ARGB word <-> RGBA floats.
void Kovan_Gfx_UnpackColour(uint32_t argb, float out[4]);
uint32_t Kovan_Gfx_PackColour(const float rgba[4]);

// Decodes vertex `index` of the vertex data through the pipeline's FVF or declaration.
struct Kovan_GfxVertexSource {
  const uint8_t* data[Kovan_D3D_MaxStreams] = {};
  UINT bytes[Kovan_D3D_MaxStreams] = {};
  UINT stride[Kovan_D3D_MaxStreams] = {};
};
bool Kovan_Gfx_FetchVertex(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                           UINT index, Kovan_GfxVertexInput* vertex);

// Rasterises the primitives; returns the number of pixels written.
uint64_t Kovan_Gfx_Rasterise(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                             D3DPRIMITIVETYPE type, const uint32_t* vertexIndices, UINT indexCount);
