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
#include <vector>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxSampler.h"

// Positions 1 to 4 and colours 2 and 3 reach only a vertex routine (an instanced draw's
// matrix rows, a corner number): the rest of the pipeline has no use for them.
struct Kovan_GfxVertexInput {
  float position[4] = {0, 0, 0, 1};
  float normal[3] = {};
  float colour[4][4] = {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  float texcoord[8][4] = {};
  float morePositions[4][4] = {};  // usage indices 1 to 4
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

// One attribute of a row's pixels: component c of pixel i is values[c][i * step] (step 0
// for an attribute the triangle's three vertices share).
struct Kovan_GfxRowAttribute {
  const float* values[4] = {};
  int32_t step = 0;
  float At(int32_t component, int32_t pixel) const { return values[component][pixel * step]; }
};

// Pixels 0 .. count-1 of one row of a triangle, for a row routine. Only the components
// the routine was registered as reading are filled in.
struct Kovan_GfxPixelRow {
  int32_t count = 0;
  Kovan_GfxRowAttribute colour[2];
  Kovan_GfxRowAttribute texcoord[8];
};

// A row routine shades a whole row of pixels at once, writing pixel i's colour to
// out[c][i]: the per-pixel cost of calling a routine and finding its textures is paid
// once a row. It stands beside the pixel routine of the same name and must give the very
// colours that routine gives pixel by pixel; the one-pixel reference path calls only the
// pixel routine. Pixels the triangle's weights leave undefined may be shaded with
// meaningless inputs; their colours are not used.
using Kovan_GfxPixelRowRoutine = void (*)(const Kovan_GfxPixelRow& row,
                                          const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]);

// Registering a name again replaces the routine.
void Kovan_Gfx_RegisterVertexRoutine(const std::string& name, Kovan_GfxVertexRoutine routine);
void Kovan_Gfx_RegisterPixelRoutine(const std::string& name, Kovan_GfxPixelRoutine routine);
// `reads`: the attribute components the row routine reads, bits Kovan_Gfx_ReadsTexcoord and
// Kovan_Gfx_ReadsColour; the rest are not mixed for it.
constexpr uint64_t Kovan_Gfx_ReadsTexcoord(int set, int component) {
  return uint64_t{1} << (set * 4 + component);
}
constexpr uint64_t Kovan_Gfx_ReadsColour(int k, int component) {
  return uint64_t{1} << (32 + k * 4 + component);
}
void Kovan_Gfx_RegisterPixelRowRoutine(const std::string& name, Kovan_GfxPixelRowRoutine routine,
                                       uint64_t reads);
Kovan_GfxVertexRoutine Kovan_Gfx_FindVertexRoutine(const std::string& name);
Kovan_GfxPixelRoutine Kovan_Gfx_FindPixelRoutine(const std::string& name);

// The effect parameters a pixel routine reads from its float registers, as a compiled
// shader's constant table names them: while an effect's pass draws through the routine, each
// named parameter's values (a matrix row by row) are loaded into the registers from `first`
// on before the draw, as the pass sets its shader's constants. Registers of a parameter the
// effect does not have keep what was set.
struct Kovan_GfxConstantBinding {
  std::string parameter;
  UINT first = 0;
};
void Kovan_Gfx_RegisterPixelConstants(const std::string& routine, std::vector<Kovan_GfxConstantBinding> bindings);
// Null for a routine without a table.
const std::vector<Kovan_GfxConstantBinding>* Kovan_Gfx_FindPixelConstants(const std::string& routine);
// The same for a vertex routine's float registers.
void Kovan_Gfx_RegisterVertexConstants(const std::string& routine, std::vector<Kovan_GfxConstantBinding> bindings);
const std::vector<Kovan_GfxConstantBinding>* Kovan_Gfx_FindVertexConstants(const std::string& routine);

// The routine name of the first bound shader (vertex, then pixel) that has no routine;
// null when every bound shader has one.
const std::string* Kovan_Gfx_MissingRoutine(const IDirect3DDevice9::Pipeline& pipeline);

// Texel of sampler `stage` at (u, v), as RGBA floats 0..1 (point, or linear when the
// sampler's magnification filter is linear or anisotropic; with its wrap or clamp
// addressing); an A16B16G16R16F level's floats as stored, at full precision. Opaque white
// without a texture.
void Kovan_Gfx_Sample(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v,
                      float out[4]);

// Texel of the cube texture on sampler `stage` that `direction` (from the cube's centre)
// points at, read as Kovan_Gfx_Sample reads the face of the direction's largest component m
// (x before y before z on a tie; faces +x, -x, +y, -y, +z, -z) at u = (s / |m| + 1) / 2,
// v = (t / |m| + 1) / 2, with (s, t) = +x (-z, -y), -x (z, -y), +y (x, z), -y (x, -z),
// +z (x, -y), -z (-x, -y). Opaque white without a texture or for a zero direction.
void Kovan_Gfx_SampleCube(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, const float direction[3],
                          float out[4]);

// The words of sampler `stage` for a row routine's pixels 0 .. count-1, pixel i at
// u = coordinates.At(uComponent, i), v = coordinates.At(vComponent, i): each the word
// Kovan_Gfx_Sample unpacks there.
void Kovan_Gfx_SampleWords(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                           const Kovan_GfxRowAttribute& coordinates, int32_t uComponent, int32_t vComponent,
                           int32_t count, uint32_t* out);

// The words of sampler `stage` at the taps around a row routine's pixels 0 .. count-1
// (coordinates as for Kovan_Gfx_SampleWords), out[k][i] for tap k of pixel i: each the word
// Kovan_Gfx_Sample unpacks at (u + taps.du[k], v + taps.dv[k]).
void Kovan_Gfx_SampleTapWords(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                              const Kovan_GfxRowAttribute& coordinates, int32_t uComponent, int32_t vComponent,
                              int32_t count, const Kovan_GfxTaps& taps, uint32_t* const out[]);

// The colours of sampler `stage` for a row routine's pixels 0 .. count-1 (coordinates as for
// Kovan_Gfx_SampleWords), out[c][i] for channel c of pixel i: each what Kovan_Gfx_Sample gives
// there, a half-float level's floats as stored included. A null out[c] leaves channel c out.
void Kovan_Gfx_SampleFloats(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                            const Kovan_GfxRowAttribute& coordinates, int32_t uComponent, int32_t vComponent,
                            int32_t count, float* const out[4]);

// ARGB word <-> RGBA floats.
void Kovan_Gfx_UnpackColour(uint32_t argb, float out[4]);
uint32_t Kovan_Gfx_PackColour(const float rgba[4]);
// Component `component` (0 red, 1 green, 2 blue, 3 alpha, as Kovan_Gfx_UnpackColour
// orders them) of each of `count` ARGB words, as Kovan_Gfx_UnpackColour gives it.
void Kovan_Gfx_UnpackChannel(const uint32_t* words, int32_t count, int32_t component, float* out);

// Decodes vertex `index` of the vertex data through the pipeline's FVF or declaration.
struct Kovan_GfxVertexSource {
  const uint8_t* data[Kovan_D3D_MaxStreams] = {};
  UINT bytes[Kovan_D3D_MaxStreams] = {};
  UINT stride[Kovan_D3D_MaxStreams] = {};
};
bool Kovan_Gfx_FetchVertex(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                           UINT index, Kovan_GfxVertexInput* vertex);

// A vertex as the pipeline's vertex stage leaves it, for a draw backend that rasterises it
// itself: its clip-space position and attributes (a pretransformed one's screen position taken
// back through the viewport, w = 1 / rhw), and, for a vertex in front of the eye, the very
// depth the rasteriser gives it through the viewport's depth range.
struct Kovan_GfxClipVertex {
  Kovan_GfxVertexOutput attributes;
  float depth = 0.0f;
  uint8_t usable = 0;   // 0: outside its stream
  uint8_t inFront = 0;  // 1: `depth` is the rasteriser's
};

// The vertices of `order` as Kovan_GfxClipVertex. False when the draw cannot transform its
// vertices (a vertex shader without a routine).
bool Kovan_Gfx_ClipVertices(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                            const uint32_t* order, UINT count, std::vector<Kovan_GfxClipVertex>* vertices);

// Rasterises the primitives; returns the number of pixels written.
uint64_t Kovan_Gfx_Rasterise(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                             D3DPRIMITIVETYPE type, const uint32_t* vertexIndices, UINT indexCount);
