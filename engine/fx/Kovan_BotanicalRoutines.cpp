#include "engine/fx/Kovan_BotanicalRoutines.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_PC_Device.h"

namespace {

constexpr char kInstancedRoutine[] = "vs_bot_instanced";
constexpr char kImposterRoutine[] = "vs_bot_imposter";

const float* Register(const float* constants, UINT r) { return constants + 4 * r; }

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void InstancedVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* rest = Register(constants, kKovanBotanicalRestRegister);
  const float* right = Register(constants, kKovanBotanicalRightRegister);
  const float* up = Register(constants, kKovanBotanicalUpRegister);
  const float* spring = in.morePositions[3];
  const float height = std::clamp(Dot3(in.position, rest) * rest[3], 0.0f, 1.0f);
  float bent[3];
  for (int c = 0; c < 3; ++c) bent[c] = in.position[c] + spring[c] * height;
  const float* rows = in.morePositions[0];
  const float scale = std::sqrt(Dot3(rows, rows)) * right[3];
  float world[3];
  for (int r = 0; r < 3; ++r) {
    const float* row = in.morePositions[r];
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
  const int corner = static_cast<int>(in.colour[3][0]) & 3;
  const float* offset = data + 4 * (2 + corner);
  const float* sway = in.morePositions[0];
  float world[3], toEye[3];
  for (int c = 0; c < 3; ++c) {
    world[c] = in.position[c] + right[c] * offset[0] + in.normal[c] * offset[1] + sway[c];
    toEye[c] = in.position[c] - eye[c];
  }
  Kovan_SFX_ProjectWorld(world, constants, out);
  const float distance = std::sqrt(Dot3(toEye, toEye));
  for (int c = 0; c < 3; ++c) out->colour[0][c] = in.colour[0][c];
  out->colour[0][3] = std::clamp(data[0] * distance + data[1], 0.0f, 1.0f);
  for (int slot = 0; slot < 2; ++slot) {
    const float* texture = data + 4 * (6 + 4 * slot + corner);
    out->texcoord[slot][0] = texture[0];
    out->texcoord[slot][1] = texture[1];
  }
}

struct Programs {
  Kovan_SFX_RoutinePair m_xInstanced;
  Kovan_SFX_RoutinePair m_xImposter;
};

Programs& ThePrograms() {
  static Programs programs;
  return programs;
}

}  // namespace

const Kovan_SFX_RoutinePair& Kovan_Botanical_GetPrograms(Kovan_BotanicalProgram program) {
  Programs& p = ThePrograms();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_SFX_RoutinePair& pair = program == Kovan_BotanicalProgram::Instanced ? p.m_xInstanced : p.m_xImposter;
  if (device != nullptr) {
    const bool instanced = program == Kovan_BotanicalProgram::Instanced;
    Kovan_SFX_CreateRoutinePair(device, instanced ? kInstancedRoutine : kImposterRoutine,
                                instanced ? InstancedVertex : ImposterVertex, kKovanSFXTexturedPixelRoutine,
                                Kovan_SFX_TexturedPixel, &pair);
  }
  return pair;
}

void Kovan_Botanical_ReleasePrograms() {
  Kovan_SFX_ReleaseRoutinePair(&ThePrograms().m_xInstanced);
  Kovan_SFX_ReleaseRoutinePair(&ThePrograms().m_xImposter);
}
