/*
 * Supplies skinning as C++ vertex and pixel routines registered by name with the graphics layer,
 * with GLSL text for two of the pixel ones. The vertex routines blend the position over up to four
 * bones, using the registers that the bone upload fills, project it, and then add their own
 * outputs: texture coordinates, a shadow depth or view-space data. The two declarations place the
 * vertex data in the slots these routines read, so a change on one side needs the same change on
 * the other.
 */
#include "engine/render/Kovan_PC_SkinRoutines.h"

#include <cmath>
#include <cstdint>

#include "engine/render/Kovan_PC_SkinDraw.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

constexpr uint8_t kNormalCoordinate = 4, kIndicesCoordinate = 5, kWeightsCoordinate = 6, kUvCoordinate = 7;

// Bytes 24 to 47 of the vertex are not read through this declaration. SHORT4 arrives as unscaled
// numbers, which is why the routines divide weights by 32767 and decode half floats themselves.
const D3DVERTEXELEMENT9 kSkinVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_UBYTE4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, kIndicesCoordinate},
    {0, 16, D3DDECLTYPE_SHORT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, kWeightsCoordinate},
    {0, 48, D3DDECLTYPE_SHORT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, kUvCoordinate},
    D3DDECL_END};

// The same layout with the normal at byte 40 added, so both declarations can read the same
// vertices.
const D3DVERTEXELEMENT9 kSkinResponseVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_UBYTE4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, kIndicesCoordinate},
    {0, 16, D3DDECLTYPE_SHORT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, kWeightsCoordinate},
    {0, 40, D3DDECLTYPE_SHORT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, kNormalCoordinate},
    {0, 48, D3DDECLTYPE_SHORT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, kUvCoordinate},
    D3DDECL_END};

// A half float from its 16 bits (carried through the device as a signed short).
float HalfToFloat(float rawShort) {
  // The casts recover the bit pattern from a signed value: -15360 is 0xC400, with the sign set,
  // exponent 17 and mantissa 0, which comes out as -4. The input must lie in the signed 16-bit
  // range.
  const uint32_t bits = static_cast<uint16_t>(static_cast<int16_t>(rawShort));
  const int32_t exponent = static_cast<int32_t>((bits >> 10) & 0x1f);
  const float mantissa = static_cast<float>(bits & 0x3ff);
  float magnitude;
  // Exponent 0 has no implied leading bit, and 31 marks infinity or NaN. Otherwise the 1024 adds
  // that bit, so 0x3C00 gives 1024 x 2^-10 = 1.
  if (exponent == 0)
    magnitude = std::ldexp(mantissa, -24);
  else if (exponent == 31)
    magnitude = mantissa == 0 ? INFINITY : NAN;
  else
    magnitude = std::ldexp(1024.0f + mantissa, exponent - 25);
  return (bits & 0x8000) != 0 ? -magnitude : magnitude;
}

float Dot4(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// Leaving out the fourth term keeps a bone's translation out of directions.
float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The position (and, when asked, a direction by the bones' turns alone) blended over up to
// four bones; bones past the upload limit add nothing.
void Blend(const Kovan_GfxVertexInput& in, const float* constants, float out[3],
           const float* direction = nullptr, float turned[3] = nullptr) {
  out[0] = out[1] = out[2] = 0.0f;
  if (turned != nullptr) turned[0] = turned[1] = turned[2] = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const uint32_t bone = static_cast<uint32_t>(in.texcoord[kIndicesCoordinate][i]);
    // 32767 is full weight. Weights are not rescaled to sum to 1, so a skipped bone with weight
    // pulls the result towards the origin.
    const float weight = in.texcoord[kWeightsCoordinate][i] / 32767.0f;
    if (bone >= kKovanSkinMaxBones || weight == 0.0f) continue;
    // Bone 2 starts at register 11 + 6 = 17, which is float 68. That register and the two after it
    // give one axis each.
    const float* registers = constants + (kKovanSkinFirstBoneRegister + 3 * bone) * 4;
    for (int axis = 0; axis < 3; ++axis) {
      out[axis] += weight * Dot4(registers + axis * 4, in.position);
      if (turned != nullptr) turned[axis] += weight * Dot3(registers + axis * 4, direction);
    }
  }
}

// The skinned position through the rows of c6..c9.
void Project(const float skinned[3], const float* constants, Kovan_GfxVertexOutput* out) {
  const float* rows = constants + kKovanSkinWorldViewProjectionRegister * 4;
  for (int c = 0; c < 4; ++c)
    out->position[c] =
        skinned[0] * rows[c] + skinned[1] * rows[4 + c] + skinned[2] * rows[8 + c] + rows[12 + c];
}

void SkinAndProject(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  float skinned[3];
  Blend(in, constants, skinned);
  Project(skinned, constants, out);
}

void SkinShadow(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  SkinAndProject(in, constants, out);
  const float* range = constants + kKovanSkinShadowDepthRegister * 4;
  // Uses w, not z: with a range of (10, 0.01), w = 60 gives 0.5.
  const float depth = (out->position[3] - range[0]) * range[1];
  out->texcoord[0][0] = out->texcoord[0][1] = out->texcoord[0][2] = depth;
  out->texcoord[0][3] = 1.0f;
}

void Depth(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline&, float out[4]) {
  for (int c = 0; c < 4; ++c) out[c] = in.texcoord[0][c];
}

void ConstantColour(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  // The first four floats are pixel constant register c0.
  for (int c = 0; c < 4; ++c) out[c] = pipeline.pixelConstants[c];
}

void SkinPalette(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  SkinAndProject(in, constants, out);
  out->texcoord[0][0] = HalfToFloat(in.texcoord[kUvCoordinate][0]);
  out->texcoord[0][1] = HalfToFloat(in.texcoord[kUvCoordinate][1]);
}

void SkinResponse(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  float normal[3], skinned[3], turned[3];
  for (int axis = 0; axis < 3; ++axis) normal[axis] = HalfToFloat(in.texcoord[kNormalCoordinate][axis]);
  Blend(in, constants, skinned, normal, turned);
  Project(skinned, constants, out);
  // Scaled by w so that the later divide by w leaves a constant shift: (z - k x w) / w is z / w -
  // k.
  out->position[2] -= kKovanMaterialResponseDepthPull * out->position[3];
  const float* rows = constants + kKovanSkinWorldViewRegister * 4;
  float* viewNormal = out->texcoord[kKovanMaterialResponseNormalVarying];
  float* view = out->texcoord[kKovanMaterialResponseViewPositionVarying];
  for (int c = 0; c < 3; ++c) {
    // The fourth row is left out, as a normal must not be translated. The result is not brought
    // back to unit length here.
    viewNormal[c] = turned[0] * rows[c] + turned[1] * rows[4 + c] + turned[2] * rows[8 + c];
    view[c] = skinned[0] * rows[c] + skinned[1] * rows[4 + c] + skinned[2] * rows[8 + c] + rows[12 + c];
  }
  out->texcoord[kKovanMaterialResponseDepthVarying][0] = view[2];
  out->texcoord[0][0] = HalfToFloat(in.texcoord[kUvCoordinate][0]);
  out->texcoord[0][1] = HalfToFloat(in.texcoord[kUvCoordinate][1]);
}

void FlatTextured(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], out);
}

}  // namespace

// Both getters return static arrays ending in D3DDECL_END, so the pointers stay valid for the
// whole run.
const D3DVERTEXELEMENT9* Kovan_PC_SkinRoutines_Declaration() { return kSkinVertex; }
const D3DVERTEXELEMENT9* Kovan_PC_SkinRoutines_ResponseDeclaration() { return kSkinResponseVertex; }

// A pixel routine and the GLSL text under the same name must give the same result, so change them
// together.
void Kovan_PC_SkinRoutines_Register() {
  Kovan_Gfx_RegisterVertexRoutine(kKovanSkinVertexRoutine, SkinPalette);
  Kovan_Gfx_RegisterPixelRoutine(kKovanSkinPixelRoutine, FlatTextured);
  Kovan_Gfx_RegisterVertexRoutine(kKovanSkinShadowVertexRoutine, SkinShadow);
  Kovan_Gfx_RegisterVertexRoutine(kKovanSkinResponseVertexRoutine, SkinResponse);
  Kovan_Gfx_RegisterPixelRoutine(kKovanDepthPixelRoutine, Depth);
  // The same two on a graphics card (Kovan_GfxGlsl.h); the constant colour's counterpart is
  // the built-in table's, of the same name.
  Kovan_Gfx_RegisterPixelGlsl(kKovanSkinPixelRoutine, "  kOut = texture(kSampler0, kTexcoord[0].xy);");
  Kovan_Gfx_RegisterPixelGlsl(kKovanDepthPixelRoutine, "  kOut = kTexcoord[0];");
  Kovan_Gfx_RegisterPixelRoutine(kKovanConstantColourPixelRoutine, ConstantColour);
}
