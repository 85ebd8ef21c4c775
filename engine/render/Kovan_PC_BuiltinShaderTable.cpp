/*
 * Holds the tables of built-in vertex and pixel shaders and supplies code for some of them. A
 * row's place in its table identifies it, so the parallel arrays of vertex declarations and texts
 * must keep the same order. Initialisation joins those arrays into the vertex rows, then registers
 * C++ routines, plus GLSL bodies for the pixel ones, under the names that the shader texts carry
 * after kovan_routine. The pixel table is filled from the start, while the vertex rows stay empty
 * until that call. The routines read constants as plain floats, four to a register.
 */
#include "engine/render/Kovan_PC_BuiltinShaderTable.h"

#include <algorithm>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

// Every element lies in stream 0, so a whole vertex comes from one buffer. Offsets are in bytes
// and must match the vertex data drawn with the list.
constexpr D3DVERTEXELEMENT9 E(uint16_t offset, uint8_t type, uint8_t usage, uint8_t index = 0) {
  return {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

constexpr uint8_t F1 = D3DDECLTYPE_FLOAT1, F2 = D3DDECLTYPE_FLOAT2, F3 = D3DDECLTYPE_FLOAT3,
                  F4 = D3DDECLTYPE_FLOAT4;
// A D3DCOLOR element reaches the shader as four floats from 0 to 1 and SHORT2 as unscaled whole
// numbers, so packed normals and texture coordinates need unpacking there.
constexpr uint8_t COL = D3DDECLTYPE_D3DCOLOR, S2 = D3DDECLTYPE_SHORT2;
constexpr uint8_t POS = D3DDECLUSAGE_POSITION, NRM = D3DDECLUSAGE_NORMAL, TEX = D3DDECLUSAGE_TEXCOORD,
                  CLR = D3DDECLUSAGE_COLOR, BI = D3DDECLUSAGE_BLENDINDICES, BW = D3DDECLUSAGE_BLENDWEIGHT,
                  TAN = D3DDECLUSAGE_TANGENT, BIN = D3DDECLUSAGE_BINORMAL;

// Declarations by their table names; equal lists are registered once.
const D3DVERTEXELEMENT9 kPackedNormal[] = {E(0, F3, POS), E(12, COL, NRM), E(16, S2, TEX),
                                           D3DDECL_END};  // D1, D2
// The first 20 bytes equal kPackedNormal; the extra float travels as a second texture coordinate
// set and makes the vertex 24 bytes.
const D3DVERTEXELEMENT9 kPackedNormalAlpha[] = {E(0, F3, POS), E(12, COL, NRM), E(16, S2, TEX),
                                                E(20, F1, TEX, 1), D3DDECL_END};  // D3
const D3DVERTEXELEMENT9 kFloatNormal[] = {E(0, F3, POS), E(12, F3, NRM), E(24, F2, TEX),
                                          D3DDECL_END};  // D4, D5
// Bone indices and weights are four full floats each, so the vertex takes 64 bytes: the weights
// start at 48 and need 16.
const D3DVERTEXELEMENT9 kSkinned[] = {E(0, F3, POS), E(12, F3, NRM), E(24, F2, TEX),
                                      E(32, F4, BI), E(48, F4, BW),  D3DDECL_END};  // D6, D7, D9
// The first 64 bytes match kSkinned; tangent and binormal follow, for 88 bytes in all.
const D3DVERTEXELEMENT9 kSkinnedTangent[] = {E(0, F3, POS),  E(12, F3, NRM), E(24, F2, TEX),
                                             E(32, F4, BI),  E(48, F4, BW),  E(64, F3, TAN),
                                             E(76, F3, BIN), D3DDECL_END};  // D8
const D3DVERTEXELEMENT9 kColouredTwoUV[] = {E(0, F3, POS),  E(12, F3, NRM),    E(24, COL, CLR),
                                            E(28, F2, TEX), E(36, F2, TEX, 1), D3DDECL_END};  // D10
// Same elements as kPackedColourTwoUV, but with both texture sets as SHORT2, so a vertex takes 28
// bytes instead of 36.
const D3DVERTEXELEMENT9 kWave[] = {E(0, F3, POS),  E(12, COL, NRM),   E(16, COL, CLR),
                                   E(20, S2, TEX), E(24, S2, TEX, 1), D3DDECL_END};  // D11
const D3DVERTEXELEMENT9 kPositionUV[] = {E(0, F3, POS), E(12, F2, TEX),
                                         D3DDECL_END};  // D12, D16, D17, D18, D20
const D3DVERTEXELEMENT9 kPackedColourTwoUV[] = {E(0, F3, POS),  E(12, COL, NRM),   E(16, COL, CLR),
                                                E(20, F2, TEX), E(28, F2, TEX, 1), D3DDECL_END};  // D13
// The position has only two floats; Screen2D takes its depth from a constant instead.
const D3DVERTEXELEMENT9 kScreen2D[] = {E(0, F2, POS), E(8, COL, CLR), D3DDECL_END};               // D15
const D3DVERTEXELEMENT9 kBlurTaps[] = {E(0, F3, POS),     E(12, F2, TEX),    E(20, F2, TEX, 1),
                                       E(28, F2, TEX, 2), E(36, F2, TEX, 3), E(44, F4, TEX, 4),
                                       D3DDECL_END};  // D19

// Declaration of every vertex row, by list (resolved to table indices at start-up).
const D3DVERTEXELEMENT9* const kRowDeclarations[Kovan_PC_VertexShaderCount] = {
    kPackedNormal,      kPackedNormal,      kPackedNormalAlpha, kPackedNormal,      kPackedNormalAlpha,
    kFloatNormal,       kFloatNormal,       kSkinned,           kSkinned,           kSkinnedTangent,
    kSkinned,           kSkinned,           kSkinned,           kSkinned,           kSkinned,
    kPackedNormalAlpha, kSkinned,           kColouredTwoUV,     kColouredTwoUV,     kWave,
    kPositionUV,        kPositionUV,        kPackedColourTwoUV, kPackedColourTwoUV, kPackedColourTwoUV,
    kPackedColourTwoUV, kPackedColourTwoUV, kPackedColourTwoUV, kPackedColourTwoUV, kPackedColourTwoUV,
    kColouredTwoUV,     kScreen2D,          kPositionUV,        kPositionUV,        kPositionUV,
    kPositionUV,        kPositionUV,        kBlurTaps,          kPositionUV,
};

// The row numbers in the pixel routines' comments count from 0 in this order: row 9 is
// ps_tone_curve and row 10 ps_weighted_sum. Only the ps_2_0 row sets the last two fields to
// something other than 0 and null.
Kovan_PC_PixelShaderRow g_axPixelRows[Kovan_PC_PixelShaderCount] = {
    {"ps.1.1 kovan_routine ps_bump_highlight", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_gloss_add", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_gloss_add_alpha", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_highlight_c2", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_highlight", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_highlight32", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_highlight32_alpha", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_colour_t1_alpha_t0", 1.1f, 0, nullptr},
    {"ps_2_0 kovan_routine ps_reflect_normal", 2.0f, 1, "main_Reflect_Normal"},
    {"ps.1.1 kovan_routine ps_tone_curve", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_weighted_sum", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_two_tone", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_constant_colour", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_projected_darkening", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_bump_distortion", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_constant_by_alpha", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_triple_diffuse", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_fade_in", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_fade_in_three", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_curve2", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_curve3", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_curve1", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_desaturate", 1.1f, 0, nullptr},
    {"ps.1.1 kovan_routine ps_blur4", 1.1f, 0, nullptr},
    {"ps.3.0 kovan_routine ps_colour_matrix", 3.0f, 0, nullptr},
    {"ps.3.0 kovan_routine ps_colour_matrix_abs", 3.0f, 0, nullptr},
    {"ps.3.0 kovan_routine ps_colour_matrix_normal", 3.0f, 0, nullptr},
    {"ps.3.0 kovan_routine ps_depth_ramp", 3.0f, 0, nullptr},
};

// Texts of the vertex rows; the versions follow the table (row 9 is a 3.0 row with vs_2_0 text).
struct VertexText {
  const char* text;
  // Init copies this value into the row and does not parse the text, so it decides even where the
  // text's prefix names another version.
  float version;
};
// Rows may share a routine: 20, 33, 34, 35 and 38 all name vs_pass_uv, so a change to PassUV
// concerns all five.
const VertexText kVertexTexts[Kovan_PC_VertexShaderCount] = {
    {"vs.1.1 kovan_routine vs_planar_shadow", 1.1f},
    {"vs.1.1 kovan_routine vs_world_lit", 1.1f},
    {"vs.1.1 kovan_routine vs_world_lit_alpha", 1.1f},
    {"vs.1.1 kovan_routine vs_world_env", 1.1f},
    {"vs.1.1 kovan_routine vs_world_env_alpha", 1.1f},
    {"vs.1.1 kovan_routine vs_world_lit_float", 1.1f},
    {"vs.1.1 kovan_routine vs_planar_shadow_float", 1.1f},
    {"vs.2.0 kovan_routine vs_skinned", 2.0f},
    {"vs.1.1 kovan_routine vs_skinned_11", 1.1f},
    {"vs.2.0 kovan_routine vs_skinned_tangent", 3.0f},
    {"vs.2.0 kovan_routine vs_skinned_env", 2.0f},
    {"vs.1.1 kovan_routine vs_skinned_env_11", 1.1f},
    {"vs.2.0 kovan_routine vs_skinned_light", 2.0f},
    {"vs.1.1 kovan_routine vs_skinned_light_11", 1.1f},
    {"vs.2.0 kovan_routine vs_one_bone", 2.0f},
    {"vs.1.1 kovan_routine vs_world_matrix", 1.1f},
    {"vs.1.1 kovan_routine vs_skinned_planar", 1.1f},
    {"vs.1.1 kovan_routine vs_flat_colour", 1.1f},
    {"vs.1.1 kovan_routine vs_towards_eye", 1.1f},
    {"vs.1.1 kovan_routine vs_wave", 1.1f},
    {"vs.1.1 kovan_routine vs_pass_uv", 1.1f},
    {"vs.1.1 kovan_routine vs_blur_taps", 1.1f},
    {"vs.1.1 kovan_routine vs_projected_light", 1.1f},
    {"vs.1.1 kovan_routine vs_colour_uv", 1.1f},
    {"vs.1.1 kovan_routine vs_uv_matrices", 1.1f},
    {"vs.1.1 kovan_routine vs_uv0_matrices", 1.1f},
    {"vs.1.1 kovan_routine vs_uv_reflect", 1.1f},
    {"vs.1.1 kovan_routine vs_height_band", 1.1f},
    {"vs.1.1 kovan_routine vs_distance_fade", 1.1f},
    {"vs.1.1 kovan_routine vs_distance_cubic", 1.1f},
    {"vs.1.1 kovan_routine vs_screen_position", 1.1f},
    {"vs.1.1 kovan_routine vs_screen_2d", 1.1f},
    {"vs.1.1 kovan_routine vs_uv_scale_bias", 1.1f},
    {"vs.1.1 kovan_routine vs_pass_uv", 1.1f},
    {"vs.1.1 kovan_routine vs_pass_uv", 1.1f},
    {"vs.1.1 kovan_routine vs_pass_uv", 1.1f},
    {"vs.1.1 kovan_routine vs_radial_taps", 1.1f},
    {"vs.1.1 kovan_routine vs_blur_weights", 1.1f},
    {"vs.3.0 kovan_routine vs_pass_uv", 3.0f},
};

// Filled by Init, because a row's declaration index exists only once its element list has been
// registered. Until then every text is null.
Kovan_PC_VertexShaderRow g_axVertexRows[Kovan_PC_VertexShaderCount] = {};

// ---- Routines of the rows used by 2D and full-screen drawing

const float* Register(const float* constants, int index) { return constants + index * 4; }

// The position passes through untransformed with w 1, so vertices must already be in clip space,
// with x and y from -1 to 1 to be visible. UVScaleBias and BlurTaps call this first for the
// position, then overwrite texture coordinates.
void PassUV(const Kovan_GfxVertexInput& in, const float*, Kovan_GfxVertexOutput* out) {
  out->position[0] = in.position[0];
  out->position[1] = in.position[1];
  out->position[2] = in.position[2];
  out->position[3] = 1.0f;
  std::copy(in.texcoord[0], in.texcoord[0] + 4, out->texcoord[0]);
}

// Row 31: position xy scaled by c2.xy x c2.w plus c0.xy, z = c0.z; colour x c1.
void Screen2D(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* c0 = Register(constants, 0);
  const float* c1 = Register(constants, 1);
  const float* c2 = Register(constants, 2);
  // c2.w scales both axes alike, on top of the separate scales in c2.x and c2.y. With x 3, c2.x
  // 0.5, c2.w 0.5 and c0.x -1, the result is 3 x 0.25 - 1 = -0.25.
  out->position[0] = in.position[0] * c2[0] * c2[3] + c0[0];
  out->position[1] = in.position[1] * c2[1] * c2[3] + c0[1];
  out->position[2] = c0[2];
  out->position[3] = 1.0f;
  // Nothing is clamped here, so a c1 component above 1 can push the colour past 1.
  for (int i = 0; i < 4; ++i) out->colour[0][i] = in.colour[0][i] * c1[i];
}

// Row 32: uv x c0.xy + c0.zw.
void UVScaleBias(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  PassUV(in, constants, out);
  const float* c0 = Register(constants, 0);
  // With a scale of 0.5 and a bias of 0.25, u from 0 to 1 becomes 0.25 to 0.75, the middle half of
  // the texture.
  out->texcoord[0][0] = in.texcoord[0][0] * c0[0] + c0[2];
  out->texcoord[0][1] = in.texcoord[0][1] * c0[1] + c0[3];
}

// Row 21: texture coordinate k = uv + c[k], the four taps of the glow's blur.
void BlurTaps(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  PassUV(in, constants, out);
  // Each tap starts from the input coordinate, not from the output, so the offset of tap 0 does
  // not carry into the others. With u 0.5 and offsets 0.01 and -0.01 in c0 and c1, sets 0 and 1
  // get 0.51 and 0.49.
  for (int k = 0; k < 4; ++k) {
    const float* offset = Register(constants, k);
    out->texcoord[k][0] = in.texcoord[0][0] + offset[0];
    out->texcoord[k][1] = in.texcoord[0][1] + offset[1];
  }
}

// Row 9: x = dot(t0, c0), y = 2 (x c1 + c2), colour y cubed.
void ToneCurve(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* c = pipeline.pixelConstants.data();
  float texel[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], texel);
  float x = 0.0f;
  // All four texel channels enter the sum, so c0.a has to be 0 if the texture's alpha is to have
  // no effect.
  for (int i = 0; i < 4; ++i) x += texel[i] * c[i];
  for (int i = 0; i < 4; ++i) {
    // Floats 4 to 7 are c1 and 8 to 11 are c2. With x 0.5, c1 1 and c2 -0.1, y is 0.8 and the
    // output 0.512. A negative y stays negative when cubed and is clamped to 0. Alpha takes the
    // same curve as the colours.
    const float y = 2.0f * (x * c[4 + i] + c[8 + i]);
    out[i] = std::clamp(y * y * y, 0.0f, 1.0f);
  }
}

// Row 10: t0 c0 + t1 c1 + t2 c2 + t3 c3; alpha c0.a.
void WeightedTaps(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  std::fill(out, out + 3, 0.0f);
  // Tap k uses sampler k with coordinate set k, so blurring one picture needs it bound to all four
  // samplers. With every weight at 0.25 the result is the plain average of the taps.
  for (uint32_t k = 0; k < 4; ++k) {
    float t[4];
    Kovan_Gfx_Sample(pipeline, k, in.texcoord[k][0], in.texcoord[k][1], t);
    for (int32_t i = 0; i < 3; ++i) out[i] += t[i] * pipeline.pixelConstants[4 * k + i];
  }
  // Clamping waits for the full sum, so a negative weight can still bring down a partial sum above
  // 1.
  for (int32_t i = 0; i < 3; ++i) out[i] = std::clamp(out[i], 0.0f, 1.0f);
  out[3] = pipeline.pixelConstants[3];
}

// The constant goes out as it stands, unclamped and without any input from the vertex.
void ConstantColour(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  std::copy(pipeline.pixelConstants.begin(), pipeline.pixelConstants.begin() + 4, out);
}

// Alpha is scaled along with the colour: a constant alpha of 0.8 under a vertex alpha of 0.5 gives
// 0.4. The vertex's own red, green and blue are ignored.
void ConstantByAlpha(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                     float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = pipeline.pixelConstants[i] * in.colour[0][3];
}

// Components above one third saturate: 0.2 gives 0.6, while 0.4 gives 1. Alpha is tripled too, and
// no texture is read.
void TripleDiffuse(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline&, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = std::min(1.0f, 3.0f * in.colour[0][i]);
}

// Each texture is sampled with its own coordinate set, so the alpha mask can be mapped
// independently of the colour picture. The alpha of t1 and the colour of t0 are dropped.
void ColourT1AlphaT0(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                     float out[4]) {
  float t0[4], t1[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], t0);
  Kovan_Gfx_Sample(pipeline, 1, in.texcoord[1][0], in.texcoord[1][1], t1);
  out[0] = t1[0];
  out[1] = t1[1];
  out[2] = t1[2];
  out[3] = t0[3];
}

// The pixel routines above as a graphics card shades them (Kovan_GfxGlsl.h), in the same
// registers.
void RegisterCounterparts() {
  // Each body repeats the formula of the C++ routine registered under the same name. A change to
  // one belongs in the other as well, or the two ways of shading would give different pictures.
  Kovan_Gfx_RegisterPixelGlsl("ps_tone_curve", R"(
  float x = dot(texture(kSampler0, kTexcoord[0].xy), kC[0]);
  vec4 y = 2.0 * (x * kC[1] + kC[2]);
  kOut = clamp(y * y * y, 0.0, 1.0);)");
  // The clamp covers only the colour sum; c0.a passes unclamped, as in WeightedTaps.
  Kovan_Gfx_RegisterPixelGlsl("ps_weighted_sum", R"(
  vec3 sum = texture(kSampler0, kTexcoord[0].xy).rgb * kC[0].rgb + texture(kSampler1, kTexcoord[1].xy).rgb * kC[1].rgb +
             texture(kSampler2, kTexcoord[2].xy).rgb * kC[2].rgb + texture(kSampler3, kTexcoord[3].xy).rgb * kC[3].rgb;
  kOut = vec4(clamp(sum, 0.0, 1.0), kC[0].a);)");
  Kovan_Gfx_RegisterPixelGlsl("ps_constant_colour", "  kOut = kC[0];");
  Kovan_Gfx_RegisterPixelGlsl("ps_constant_by_alpha", "  kOut = kC[0] * kColour[0].a;");
  Kovan_Gfx_RegisterPixelGlsl("ps_triple_diffuse", "  kOut = min(vec4(1.0), 3.0 * kColour[0]);");
  Kovan_Gfx_RegisterPixelGlsl("ps_colour_t1_alpha_t0", R"(
  kOut = vec4(texture(kSampler1, kTexcoord[1].xy).rgb, texture(kSampler0, kTexcoord[0].xy).a);)");
}

// Each name must be spelled exactly as in the shader texts, because these functions are tied to
// their rows by name and not by row number.
void RegisterRoutines() {
  Kovan_Gfx_RegisterVertexRoutine("vs_pass_uv", PassUV);
  Kovan_Gfx_RegisterVertexRoutine("vs_screen_2d", Screen2D);
  Kovan_Gfx_RegisterVertexRoutine("vs_uv_scale_bias", UVScaleBias);
  Kovan_Gfx_RegisterVertexRoutine("vs_blur_taps", BlurTaps);
  Kovan_Gfx_RegisterPixelRoutine("ps_tone_curve", ToneCurve);
  Kovan_Gfx_RegisterPixelRoutine("ps_weighted_sum", WeightedTaps);
  Kovan_Gfx_RegisterPixelRoutine("ps_constant_colour", ConstantColour);
  Kovan_Gfx_RegisterPixelRoutine("ps_constant_by_alpha", ConstantByAlpha);
  Kovan_Gfx_RegisterPixelRoutine("ps_triple_diffuse", TripleDiffuse);
  Kovan_Gfx_RegisterPixelRoutine("ps_colour_t1_alpha_t0", ColourT1AlphaT0);
  RegisterCounterparts();
}

}  // namespace

void Kovan_PC_BuiltinShaderTable_Init() {
  static bool done = false;
  // A repeated call returns at once, so the declarations and routines are not registered twice and
  // rows already handed out are not rewritten.
  if (done) return;
  done = true;
  for (int32_t row = 0; row < Kovan_PC_VertexShaderCount; ++row) {
    // The same index reads both source arrays, so an entry added to one without the other would
    // pair a shader with the wrong vertex layout. The last two fields stay 0 and null, as in most
    // pixel rows.
    g_axVertexRows[row] = {kVertexTexts[row].text, Kovan_PC_RegisterVertexDeclaration(kRowDeclarations[row]),
                           kVertexTexts[row].version, 0, nullptr};
  }
  RegisterRoutines();
}

// The pointer leads to the live table, not a copy, so a caller's writes are seen by every later
// reader. It has Kovan_PC_PixelShaderCount rows and can be read before Init.
Kovan_PC_PixelShaderRow* Kovan_PC_BuiltinShaderTable_PixelRows() { return g_axPixelRows; }
// The address is the same before and after Init, but the rows hold usable texts and declarations
// only afterwards.
Kovan_PC_VertexShaderRow* Kovan_PC_BuiltinShaderTable_VertexRows() { return g_axVertexRows; }
