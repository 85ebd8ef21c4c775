/*
 * Keeps a record of the Direct3D 9 render states and passes changes on to the device. Setters such
 * as SetDepthWrite store the value and call the device every time, while the Kovan_PC_Request
 * functions compare with the record first and call a setter only on a difference. The record is
 * thus right only while states change through these setters; Kovan_PC_MarkTexturesStale covers
 * textures bound some other way. Without a device the setters still record, so Reset is what
 * brings a new device in line.
 */
#include "engine/render/Kovan_PC_RenderStates.h"

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Shaders.h"

namespace {

void RenderState(D3DRENDERSTATETYPE state, DWORD value) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device != nullptr) device->SetRenderState(state, value);
}

// One stage's colour and alpha operations with their arguments (0: leave unchanged).
struct StageSetting {
  // Zero can mark an unchanged operation because D3DTOP values start at 1. It cannot mark an
  // argument, as D3DTA_DIFFUSE is 0, so arguments use kKeep instead.
  DWORD colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
};

constexpr DWORD T = D3DTA_TEXTURE;
constexpr DWORD D = D3DTA_DIFFUSE;
constexpr DWORD C = D3DTA_CURRENT;
constexpr DWORD F = D3DTA_TFACTOR;
// The complement modifier makes this one minus the current colour.
constexpr DWORD NC = D3DTA_CURRENT | D3DTA_COMPLEMENT;
constexpr DWORD TA = D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE;
constexpr DWORD kKeep = 0xFFFFFFFF;  // argument left as it was

struct CombinePreset {
  StageSetting stages[4];
  // Includes the closing disable stage, so a preset with one working stage has 2. Preset 21 has 0
  // and leaves every stage as it was.
  uint32_t stageCount;
  bool setsFactor;      // kKeep cannot mark this: 0xFFFFFFFF is a factor a preset sets
  DWORD textureFactor;
  DWORD lerpArg0;       // stage 1 COLORARG0 / ALPHAARG0 (kKeep: not written)
};

constexpr StageSetting Stage(DWORD colourOp, DWORD colourArg1, DWORD colourArg2, DWORD alphaOp,
                             DWORD alphaArg1, DWORD alphaArg2) {
  return {colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2};
}
// A disabled colour operation ends the stage cascade, so later stages need no writes. The alpha
// operation is left alone here; DisableBoth writes it too.
constexpr StageSetting Disable() { return {D3DTOP_DISABLE, kKeep, kKeep, 0, kKeep, kKeep}; }
constexpr StageSetting DisableBoth() { return {D3DTOP_DISABLE, kKeep, kKeep, D3DTOP_DISABLE, kKeep, kKeep}; }

constexpr DWORD MOD = D3DTOP_MODULATE, MOD2 = D3DTOP_MODULATE2X, SEL1 = D3DTOP_SELECTARG1,
                SEL2 = D3DTOP_SELECTARG2;

// Presets 0..21 of the combine table (22 and above use preset 0's stages).
const CombinePreset kCombine[22] = {
    /*0*/ {{Stage(MOD, T, D, MOD, T, D), Disable()}, 2, false, 0, kKeep},
    /*1*/ {{Stage(MOD2, T, D, MOD, T, D), Disable()}, 2, false, 0, kKeep},
    /*2*/
    {{Stage(D3DTOP_DOTPRODUCT3, T, T, MOD, T, D), Stage(D3DTOP_ADDSIGNED, NC, D, MOD, T, D), Disable()},
     3,
     false,
     0,
     kKeep},
    /*3*/ {{Stage(MOD, T, D, MOD, T, D), Stage(MOD, C, T, SEL1, C, D), Disable()}, 3, false, 0, kKeep},
    /*4*/
    {{Stage(MOD, T, D, MOD, T, D), Stage(MOD, C, T, MOD, C, D), Stage(D3DTOP_DISABLE, C, C, MOD, C, D),
      Disable()},
     4,
     false,
     0,
     kKeep},
    /*5*/
    {{Stage(MOD2, T, D, SEL1, T, D), Stage(D3DTOP_MODULATEALPHA_ADDCOLOR, C, T, SEL1, T, D), Disable()},
     3,
     false,
     0,
     kKeep},
    /*6*/
    {{Stage(MOD, T, D, MOD, T, D), Stage(MOD, C, T, SEL1, C, D), Stage(D3DTOP_DISABLE, C, C, SEL1, C, D),
      Disable()},
     4,
     false,
     0,
     kKeep},
    /*7*/ {{Stage(SEL1, T, D, SEL1, T, T), Stage(MOD, T, D, SEL1, C, D), Disable()}, 3, false, 0, kKeep},
    /*8*/ {{Stage(SEL1, T, T, SEL1, T, D), Disable()}, 2, false, 0, kKeep},
    /*9*/ {{Stage(MOD, T, D, SEL1, T, D), Stage(MOD, C, T, SEL1, C, D), Disable()}, 3, false, 0, kKeep},
    /*10*/ {{Stage(SEL1, T, D, SEL1, T, D), Stage(MOD2, C, T, SEL1, C, D), Disable()}, 3, false, 0, kKeep},
    /*11*/ {{Stage(SEL1, F, D, SEL2, T, D), Disable()}, 2, true, 0x00510080, kKeep},
    /*12*/
    {{Stage(SEL1, F, D, SEL1, T, D), Stage(D3DTOP_BLENDCURRENTALPHA, T, C, SEL1, C, D), Disable()},
     3,
     true,
     0xFFFFFFFF,
     kKeep},
    /*13*/ {{Stage(SEL2, T, D, SEL1, T, D), Disable()}, 2, false, 0, kKeep},
    /*14*/ {{Stage(SEL1, F, D, SEL2, T, D), Disable()}, 2, true, 0x00FFFFFF, kKeep},
    /*15*/
    {{Stage(SEL1, T, kKeep, SEL1, T, kKeep),
      Stage(D3DTOP_BLENDDIFFUSEALPHA, C, T, D3DTOP_BLENDDIFFUSEALPHA, C, T), DisableBoth()},
     3,
     false,
     0,
     kKeep},
    /*16*/
    {{Stage(SEL1, T, kKeep, SEL1, T, kKeep), Stage(D3DTOP_LERP, C, T, D3DTOP_LERP, C, T),
      Stage(MOD, C, D, MOD, C, D), DisableBoth()},
     4,
     false,
     0,
     F},
    /*17*/ {{Stage(SEL2, T, D, SEL2, T, D), Disable()}, 2, false, 0, kKeep},
    /*18*/ {{Stage(SEL1, TA, D, SEL1, T, D), Disable()}, 2, false, 0, kKeep},
    /*19*/ {{Stage(MOD, T, D, SEL1, D, kKeep), DisableBoth()}, 2, false, 0, kKeep},
    /*20*/ {{Stage(MOD, TA, D, SEL1, D, kKeep), DisableBoth()}, 2, false, 0, kKeep},
    /*21*/ {{}, 0, false, 0, kKeep},
};

// For operations only: an argument of D3DTA_DIFFUSE is 0 and would be dropped here, which is why
// ApplyCombine writes arguments directly.
void StageState(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
  if (value != kKeep && value != 0) device->SetTextureStageState(stage, state, value);
}

void ApplyCombine(const CombinePreset& preset) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  for (DWORD stage = 0; stage < preset.stageCount; ++stage) {
    const StageSetting& s = preset.stages[stage];
    StageState(device, stage, D3DTSS_COLOROP, s.colourOp);
    if (s.colourArg1 != kKeep) device->SetTextureStageState(stage, D3DTSS_COLORARG1, s.colourArg1);
    if (s.colourArg2 != kKeep) device->SetTextureStageState(stage, D3DTSS_COLORARG2, s.colourArg2);
    StageState(device, stage, D3DTSS_ALPHAOP, s.alphaOp);
    if (s.alphaArg1 != kKeep) device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, s.alphaArg1);
    if (s.alphaArg2 != kKeep) device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, s.alphaArg2);
  }
  // D3DTOP_LERP weighs its two arguments by argument 0. Preset 16 takes the texture factor f for
  // it, giving f * current + (1 - f) * texture in stage 1, and leaves the factor itself at
  // whatever value is set.
  if (preset.lerpArg0 != kKeep) {
    device->SetTextureStageState(1, D3DTSS_COLORARG0, preset.lerpArg0);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG0, preset.lerpArg0);
  }
  if (preset.setsFactor) device->SetRenderState(D3DRS_TEXTUREFACTOR, preset.textureFactor);
}

struct BlendPreset {
  // D3DBLEND values start at 1, so a source of 0 can mark presets 10 to 12 as having no blend
  // factors.
  DWORD source, dest;
};

// Presets 0..13 (0 means "no device call" for the entries left out of the table).
const BlendPreset kBlend[14] = {
    {D3DBLEND_ONE, D3DBLEND_ZERO},
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
    {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
    {D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
    {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
    {D3DBLEND_ZERO, D3DBLEND_ONE},
    {D3DBLEND_DESTALPHA, D3DBLEND_ZERO},
    {D3DBLEND_DESTCOLOR, D3DBLEND_ONE},
    {0, 0},
    {0, 0},
    {0, 0},
    {D3DBLEND_ONE, D3DBLEND_ONE},
};

}  // namespace

Kovan_PC_RenderStates& Kovan_PC_GetRenderStates() {
  static Kovan_PC_RenderStates states;
  return states;
}

void Kovan_PC_RenderStates::SetTexture(int32_t stage, int32_t slot) {
  if (stage < 0 || stage >= Kovan_PC_StageCount) return;
  // Recorded before the device is looked up, so the slot is remembered even when nothing can be
  // bound.
  m_aiTextureSlot[stage] = slot;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  device->SetTexture(static_cast<DWORD>(stage), slot == Kovan_PC_TextureDefault ? Kovan_PC_GetDefaultTexture()
                                                                                : Kovan_PC_GetTexture(slot));
}

void Kovan_PC_RenderStates::SetWireframe(bool on) {
  m_bWireframe = on;
  RenderState(D3DRS_FILLMODE, on ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

void Kovan_PC_RenderStates::SetDither(bool on) {
  m_bDither = on;
  RenderState(D3DRS_DITHERENABLE, on ? 1 : 0);
}

void Kovan_PC_RenderStates::SetDepthTest(bool on) {
  m_bDepthTest = on;
  RenderState(D3DRS_ZENABLE, on ? D3DZB_TRUE : D3DZB_FALSE);
}

void Kovan_PC_RenderStates::SetStencilTest(bool on) {
  m_bStencilTest = on;
  RenderState(D3DRS_STENCILENABLE, on ? 1 : 0);
}

void Kovan_PC_RenderStates::SetDepthFunc(int32_t function) {
  m_iDepthFunc = function;
  constexpr DWORD kFunctions[4] = {D3DCMP_LESSEQUAL, D3DCMP_ALWAYS, D3DCMP_EQUAL, D3DCMP_GREATER};
  // The number indexes the table above, so 0 is less-or-equal and 3 is greater. A number outside 0
  // to 3 is recorded, but the device keeps its last function.
  if (function >= 0 && function < 4) RenderState(D3DRS_ZFUNC, kFunctions[function]);
}

void Kovan_PC_RenderStates::SetDepthWrite(bool on) {
  m_bDepthWrite = on;
  RenderState(D3DRS_ZWRITEENABLE, on ? 1 : 0);
}

void Kovan_PC_RenderStates::SetAlphaBlend(bool on) {
  m_bAlphaBlend = on;
  RenderState(D3DRS_ALPHABLENDENABLE, on ? 1 : 0);
}

void Kovan_PC_RenderStates::SetBlendMode(int32_t preset) {
  m_iBlendPreset = preset;
  // The preset number is already recorded here, so a later request for the same unusable preset is
  // dropped too. Blending and its factors stay as they were.
  if (preset < 0 || preset >= 14 || kBlend[preset].source == 0) return;
  // Preset 0 is opaque and needs blending off; the others need it on. Going through SetAlphaBlend
  // keeps m_bAlphaBlend in step: from opaque, preset 1 first turns blending on, then sets source
  // alpha and its inverse.
  if (preset == 0 && m_bAlphaBlend) SetAlphaBlend(false);
  if (preset != 0 && !m_bAlphaBlend) SetAlphaBlend(true);
  RenderState(D3DRS_SRCBLEND, kBlend[preset].source);
  RenderState(D3DRS_DESTBLEND, kBlend[preset].dest);
}

void Kovan_PC_RenderStates::SetTextureCombine(int32_t preset) {
  // In Direct3D 9 a bound pixel shader takes the place of the stage operations, so the shader is
  // dealt with before the stages are written.
  Kovan_PC_SetPixelShader(-1);
  m_iCombinePreset = preset;
  ApplyCombine(preset >= 0 && preset < 22 ? kCombine[preset] : kCombine[0]);
}

void Kovan_PC_RenderStates::SetAlphaTest(bool on) {
  m_bAlphaTest = on;
  RenderState(D3DRS_ALPHATESTENABLE, on ? 1 : 0);
  // Reference and function are sent along with every switch. The test is strictly greater: with a
  // reference of 10, an alpha of 10 is dropped and 11 is kept.
  RenderState(D3DRS_ALPHAREF, static_cast<DWORD>(m_iAlphaReference));
  RenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
}

void Kovan_PC_RenderStates::SetAlphaTestRef(bool on, int32_t reference) {
  if (m_bAlphaTest == on && m_iAlphaReference == reference) return;
  // Stored first because SetAlphaTest sends the reference from this field.
  m_iAlphaReference = reference;
  SetAlphaTest(on);
}

void Kovan_PC_RenderStates::SetTextureCached(int32_t stage, int32_t slot) {
  if (stage < 0 || stage >= Kovan_PC_StageCount) return;
  // The stale mark is not a texture: it changes only the record and leaves the device's binding
  // alone, so the next real slot is sure to be bound.
  if (slot == Kovan_PC_TextureStale) {
    m_aiTextureSlot[stage] = Kovan_PC_TextureStale;
    return;
  }
  if (m_aiTextureSlot[stage] != slot) SetTexture(stage, slot);
}

void Kovan_PC_RenderStates::SetLighting(bool on) {
  m_bLighting = on;
  RenderState(D3DRS_LIGHTING, on ? 1 : 0);
}

void Kovan_PC_RenderStates::SetCullMode(int32_t mode) {
  m_iCullMode = mode;
  // Mode 1 culls clockwise faces and mode 2 counter-clockwise ones; any other value turns culling
  // off.
  RenderState(D3DRS_CULLMODE, mode == 1 ? D3DCULL_CW : mode == 2 ? D3DCULL_CCW : D3DCULL_NONE);
}

// Uses the setters rather than the request functions on purpose of order and effect: a device that
// was just made or reset has its own defaults, and a request would send nothing wherever the
// record already agrees.
void Kovan_PC_RenderStates::Reset() {
  for (int32_t stage = 0; stage < Kovan_PC_StageCount; ++stage) SetTexture(stage, Kovan_PC_TextureDefault);
  SetWireframe(false);
  SetDither(true);
  SetDepthTest(true);
  SetDepthFunc(0);
  SetDepthWrite(true);
  SetAlphaBlend(false);
  SetBlendMode(0);
  SetTextureCombine(0);
  SetAlphaTest(true);
  SetLighting(false);
  SetCullMode(0);
  m_iAlphaReference = 10;
  SetStencilTest(false);
}

void Kovan_PC_RequestTexture(int32_t stage, int32_t slot) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  if (stage < 0 || stage >= Kovan_PC_StageCount) return;
  const int32_t cached = states.m_aiTextureSlot[stage];
  // The second test matters when the requested slot is itself the stale mark: the equal values
  // would otherwise count as already bound. SetTextureCached differs here, as it binds nothing for
  // that slot.
  if (cached != slot || cached == Kovan_PC_TextureStale) states.SetTexture(stage, slot);
}

void Kovan_PC_RequestBlendMode(int32_t preset) {
  if (Kovan_PC_GetRenderStates().m_iBlendPreset != preset) Kovan_PC_GetRenderStates().SetBlendMode(preset);
}

void Kovan_PC_RequestTextureCombine(int32_t preset) {
  // When the preset is already recorded, neither the stages nor the pixel shader are touched.
  if (Kovan_PC_GetRenderStates().m_iCombinePreset != preset)
    Kovan_PC_GetRenderStates().SetTextureCombine(preset);
}

void Kovan_PC_RequestDepthFunc(int32_t function) {
  if (Kovan_PC_GetRenderStates().m_iDepthFunc != function) Kovan_PC_GetRenderStates().SetDepthFunc(function);
}

void Kovan_PC_RequestDepthWrite(bool on) {
  if (Kovan_PC_GetRenderStates().m_bDepthWrite != on) Kovan_PC_GetRenderStates().SetDepthWrite(on);
}

void Kovan_PC_RequestCullMode(int32_t mode) {
  if (Kovan_PC_GetRenderStates().m_iCullMode != mode) Kovan_PC_GetRenderStates().SetCullMode(mode);
}

void Kovan_PC_RequestWireframe(bool on) {
  if (Kovan_PC_GetRenderStates().m_bWireframe != on) Kovan_PC_GetRenderStates().SetWireframe(on);
}

// Goes through requests, so stages already recorded with the default texture cost no device call,
// while stale ones are bound again.
void Kovan_PC_BindDefaultTextures() {
  for (int32_t stage = 0; stage < Kovan_PC_StageCount; ++stage)
    Kovan_PC_RequestTexture(stage, Kovan_PC_TextureDefault);
}

// Makes no device call; each stage is bound anew at its next request, whichever slot is asked for.
void Kovan_PC_MarkTexturesStale() {
  for (int32_t& slot : Kovan_PC_GetRenderStates().m_aiTextureSlot) slot = Kovan_PC_TextureStale;
}
