/*
 * Holds the vertex and pixel routines that stand in for the foliage's shaders, and makes them into
 * device programs on demand. Kovan_Botanical_GetPrograms finds the pair for a program, binds the
 * effect parameters to registers and creates the routines once a device exists; the pairs then
 * stay until Kovan_Botanical_ReleasePrograms. The routines read their inputs from registers by
 * fixed position, so their layout must match what the passes and the foliage's renderer write.
 */
#include "engine/fx/Kovan_BotanicalRoutines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"

namespace {

constexpr char kInstancedRoutine[] = "vs_bot_instanced";
constexpr char kImposterRoutine[] = "vs_bot_imposter";
constexpr char kTwoViewPixelRoutine[] = "ps_bot_imposter2";
constexpr UINT kCrossFadeRegister = 1;  // of the imposter registers
constexpr DWORD kSecondViewStage = 1;

const float* Register(const float* constants, UINT r) { return constants + 4 * r; }

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void InstancedVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* rest = Register(constants, kKovanBotanicalRestRegister);
  const float* right = Register(constants, kKovanBotanicalRightRegister);
  const float* up = Register(constants, kKovanBotanicalUpRegister);
  const float* spring = in.morePositions[3];
  // The clamp leaves vertices below the root unmoved and gives those beyond the rest vector's tip
  // the full spring offset, no more.
  const float height = std::clamp(Dot3(in.position, rest) * rest[3], 0.0f, 1.0f);
  float bent[3];
  for (int c = 0; c < 3; ++c) bent[c] = in.position[c] + spring[c] * height;
  const float* rows = in.morePositions[0];
  const float scale = std::sqrt(Dot3(rows, rows));
  float world[3];
  for (int r = 0; r < 3; ++r) {
    const float* row = in.morePositions[r];
    // The card corner is added after the instance's rows are applied, so the instance's rotation
    // does not turn the card; only the first row's length sizes it.
    world[r] = Dot3(row, bent) + row[3] + (right[r] * in.texcoord[1][0] + up[r] * in.texcoord[1][1]) * scale;
  }
  Kovan_SFX_ProjectWorld(world, constants, out);
  for (int c = 0; c < 3; ++c) out->colour[0][c] = in.colour[0][c] * in.colour[1][c];
  out->colour[0][3] = spring[3];
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = in.texcoord[0][1];
}

void ImposterVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* right = Register(constants, kKovanBotanicalRightRegister);
  const float* eye = Register(constants, kKovanBotanicalEyeRegister);
  const float* data = Register(constants, kKovanBotanicalImposterDataRegister);
  // The corner number travels in a colour channel; the mask keeps it within 0 to 3, and so within
  // the registers below.
  const int corner = static_cast<int>(in.colour[3][0]) & 3;
  const float* offset = data + 4 * (2 + corner);
  const float* sway = in.morePositions[0];
  float world[3], toEye[3];
  for (int c = 0; c < 3; ++c) {
    world[c] = in.position[c] + right[c] * offset[0] + in.normal[c] * offset[1] + sway[c];
    toEye[c] = in.position[c] - eye[c];
  }
  Kovan_SFX_ProjectWorld(world, constants, out);
  // Measured from the vertex before the corner offset and sway, so neither changes the alpha. With
  // data[0] = 0.02 and data[1] = -1, a distance of 75 gives 0.5.
  const float distance = std::sqrt(Dot3(toEye, toEye));
  for (int c = 0; c < 3; ++c) out->colour[0][c] = in.colour[0][c];
  out->colour[0][3] = std::clamp(data[0] * distance + data[1], 0.0f, 1.0f);
  for (int slot = 0; slot < 2; ++slot) {
    // Registers 2 to 5 hold the corner offsets, 6 to 9 the first view's texture corners and 10 to
    // 13 the second's: slot 1, corner 3 reads register 13.
    const float* texture = data + 4 * (6 + 4 * slot + corner);
    out->texcoord[slot][0] = texture[0];
    out->texcoord[slot][1] = texture[1];
  }
}

// The first view's texel blended into the second's by the cross-fade, tinted by the colour.
void TwoViewPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float fade = pipeline.pixelConstants[4 * (kKovanBotanicalPixelImposterDataRegister + kCrossFadeRegister)];
  float first[4], second[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], first);
  Kovan_Gfx_Sample(pipeline, kSecondViewStage, in.texcoord[1][0], in.texcoord[1][1], second);
  // A fade of 0 shows the first view and 1 the second; texels of 0.8 and 0.4 at fade 0.25 give 0.7
  // before the tint.
  for (int c = 0; c < 4; ++c) out[c] = (first[c] + (second[c] - first[c]) * fade) * in.colour[0][c];
}

struct Programs {
  Kovan_SFX_RoutinePair m_xInstanced;
  Kovan_SFX_RoutinePair m_xImposter;
  Kovan_SFX_RoutinePair m_xTwoViewImposter;
};

Programs& ThePrograms() {
  static Programs programs;
  return programs;
}

struct ProgramForm {
  const char* m_pcVertex;
  Kovan_GfxVertexRoutine m_pfnVertex;
  const char* m_pcPixel;
  Kovan_GfxPixelRoutine m_pfnPixel;
};

// Both imposter programs share one vertex routine, which writes two sets of texture coordinates in
// either case; only the pixel routine differs.
ProgramForm FormOf(Kovan_BotanicalProgram program) {
  if (program == Kovan_BotanicalProgram::Instanced)
    return {kInstancedRoutine, InstancedVertex, kKovanSFXTexturedPixelRoutine, Kovan_SFX_TexturedPixel};
  const bool twoViews = program == Kovan_BotanicalProgram::TwoViewImposter;
  return {kImposterRoutine, ImposterVertex, twoViews ? kTwoViewPixelRoutine : kKovanSFXTexturedPixelRoutine,
          twoViews ? TwoViewPixel : Kovan_SFX_TexturedPixel};
}

Kovan_SFX_RoutinePair& PairOf(Kovan_BotanicalProgram program) {
  Programs& p = ThePrograms();
  if (program == Kovan_BotanicalProgram::Instanced) return p.m_xInstanced;
  return program == Kovan_BotanicalProgram::Imposter ? p.m_xImposter : p.m_xTwoViewImposter;
}

// The effect parameters the routines read, as their passes' shaders would take them.
void BindEffectParameters() {
  // The rest and eye registers are absent because the renderer writes them straight to the device,
  // not through effect parameters.
  const std::vector<Kovan_GfxConstantBinding> axes = {{"g_xCameraRightVector", kKovanBotanicalRightRegister},
                                                      {"g_xCameraUpVector", kKovanBotanicalUpRegister}};
  std::vector<Kovan_GfxConstantBinding> imposter = axes;
  imposter.push_back({"g_xImposterData", kKovanBotanicalImposterDataRegister});
  Kovan_Gfx_RegisterVertexConstants(kInstancedRoutine, axes);
  Kovan_Gfx_RegisterVertexConstants(kImposterRoutine, imposter);
  Kovan_Gfx_RegisterPixelConstants(kTwoViewPixelRoutine, {{"g_xImposterData", kKovanBotanicalPixelImposterDataRegister}});
}

}  // namespace

const Kovan_SFX_RoutinePair& Kovan_Botanical_GetPrograms(Kovan_BotanicalProgram program) {
  Kovan_SFX_RoutinePair& pair = PairOf(program);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // The vertex routine's pointer marks a pair as made, so creation is tried again on later calls
  // while it is null. Without a device the pair is returned as it stands, and its pointers may be
  // null.
  if (device != nullptr && pair.m_pxVertex == nullptr) {
    const ProgramForm form = FormOf(program);
    BindEffectParameters();
    Kovan_SFX_CreateRoutinePair(device, form.m_pcVertex, form.m_pfnVertex, form.m_pcPixel, form.m_pfnPixel, &pair);
  }
  return pair;
}

void Kovan_Botanical_ReleasePrograms() {
  Kovan_SFX_ReleaseRoutinePair(&ThePrograms().m_xInstanced);
  Kovan_SFX_ReleaseRoutinePair(&ThePrograms().m_xImposter);
  Kovan_SFX_ReleaseRoutinePair(&ThePrograms().m_xTwoViewImposter);
}
