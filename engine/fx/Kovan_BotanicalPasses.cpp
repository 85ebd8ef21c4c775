/*
 * Sets the device states and shader constants for drawing foliage batches and imposters, and holds
 * the console settings that steer them. For each batch one function sets the render states and
 * another fills the effect's constants, the latter through a Kovan_BotanicalPass that owns the
 * effect scope and the shader programs. A shared flag records whether foliage states were set
 * since Kovan_Botanical_BeginStates, and Kovan_Botanical_RestoreStates uses it to put the device
 * back only when needed.
 */
#include "engine/fx/Kovan_BotanicalPasses.h"

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_MaterialConstants.h"

namespace {

constexpr char16_t kShowVar[] = u"Render.Botanical.Show";
constexpr char16_t kShowPixelsVar[] = u"Render.Botanical.ShowPixels";
constexpr char16_t kLerpVar[] = u"Render.Botanical.DualSidedLightingLerp";
constexpr float kDefaultLerp = 0.35f;
constexpr int32_t kDualSidedCombine = 21;
constexpr int32_t kRestoredCombine = 14;
constexpr int32_t kRestoredAlphaReference = 10;
constexpr uint32_t kSelfIlluminationFlag = 0x8;
constexpr DWORD kRestoredFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;
// Indexed by axis number, so the order must match the orientation columns that
// Kovan_Botanical_CameraAxis reads.
constexpr const char* kCameraAxisNames[3] = {"g_xCameraRightVector", "g_xCameraUpVector", "g_xCameraForwardsVector"};

struct Settings {
  bool m_bShow = true;
  bool m_bShowPixels = true;  // registered for the console; nothing reads it
  float m_fDualSidedLerp = kDefaultLerp;
  // Raised by SetCommonStates, and lowered when a frame's foliage begins or its states have been
  // restored.
  bool m_bStatesSet = false;
};

// A single static object, because the console is given the addresses of its fields and they must
// not move.
Settings& TheSettings() {
  static Settings settings;
  return settings;
}

// What every foliage pass starts from.
void SetCommonStates() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaBlend(false);
  Kovan_PC_RequestWireframe(false);
  states.SetAlphaTestRef(true, 0);
  states.SetDepthTest(true);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_RequestDepthFunc(0);
  // Starts at stage 1 because the callers bind the albedo texture to stage 0 themselves. The
  // higher stages are reset so that no texture from an earlier draw stays bound.
  for (int32_t stage = 1; stage < Kovan_PC_StageCount; ++stage)
    states.SetTextureCached(stage, Kovan_PC_TextureDefault);
  TheSettings().m_bStatesSet = true;
}

// The material a batch or view names (null when none is known, not even the default).
const Kovan_RenderMaterial* MaterialOf(uint32_t hash) { return Kovan_RenderMaterial_Find(hash, true); }

// Falls back to the default texture when there is no material, so stage 0 is given a slot either
// way.
int32_t AlbedoSlot(const Kovan_RenderMaterial* material) {
  return material != nullptr ? material->m_aiTextureSlots[0] : Kovan_PC_TextureDefault;
}

void SetCameraAxes(Kovan_PC_Effect* effect, const Kovan_RenderCamera& camera) {
  for (int32_t axis = 0; axis < 3; ++axis) {
    const Kovan_Vector3 v = Kovan_Botanical_CameraAxis(camera, axis);
    effect->SetVector(kCameraAxisNames[axis], D3DXVECTOR4{v.x, v.y, v.z, 1.0f});
  }
}

// The material's constants (the second material's textures as the second layer) and its
// self-illumination switch.
void SetMaterial(Kovan_PC_Effect* effect, const Kovan_RenderMaterial* material, const Kovan_RenderMaterial* second) {
  // Either material may be null here, as when a view slot is empty or no material is found for a
  // hash.
  Kovan_PC_Material_ApplyToEffect(material, second, nullptr, effect);
  effect->SetBool("g_bUseSelfIlluminationGraphFXFlag",
                  material != nullptr && (material->m_uFlags & kSelfIlluminationFlag) != 0);
}

// An empty view slot gives null without a lookup. Looking up a made-up hash instead could return
// the default material and make the slot seem filled.
const Kovan_RenderMaterial* ViewMaterial(const Kovan_Botanical_ImposterBatch& batch,
                                         const Kovan_BotanicalImposterChoice& choice, int32_t slot) {
  const int32_t view = choice.m_aiViews[slot];
  return view >= 0 ? MaterialOf(batch.m_axViews[static_cast<size_t>(view)].m_uMaterial) : nullptr;
}

}  // namespace

void Kovan_Botanical_RegisterRenderVars() {
  Settings& s = TheSettings();
  // The defaults are written before the addresses are registered, so registering again also undoes
  // earlier console changes.
  s.m_bShow = true;
  s.m_bShowPixels = true;
  s.m_fDualSidedLerp = kDefaultLerp;
  Kovan_Console_RegisterBoolVar(kShowVar, &s.m_bShow, 0, 0);
  Kovan_Console_RegisterBoolVar(kShowPixelsVar, &s.m_bShowPixels, 0, 0);
  Kovan_Console_RegisterFloatVar(kLerpVar, &s.m_fDualSidedLerp, 0.0f, 1.0f, 0, 0);
}

void Kovan_Botanical_UnregisterRenderVars() {
  for (const char16_t* name : {kShowVar, kShowPixelsVar, kLerpVar}) Kovan_Console_UnregisterVarByName(name, false);
  // Done after the names are gone from the console. It resets the states flag as well as the three
  // variables.
  TheSettings() = {};
}

bool Kovan_Botanical_IsShown() { return TheSettings().m_bShow; }

float Kovan_Botanical_GetDualSidedLightingLerp() { return TheSettings().m_fDualSidedLerp; }

Kovan_Vector3 Kovan_Botanical_CameraAxis(const Kovan_RenderCamera& camera, int32_t axis) {
  const auto& m = camera.m_afOrientation;
  // An axis is a column of the matrix, which is stored row by row. A column of zero length is
  // returned as it is, to avoid dividing by zero.
  const Kovan_Vector3 v{m[0][axis], m[1][axis], m[2][axis]};
  const float length = v.Length();
  return length > 0.0f ? v * (1.0f / length) : v;
}

Kovan_BotanicalPass::Kovan_BotanicalPass(const char* effect, Kovan_BotanicalProgram program)
    : m_xScope(effect, 0, 0), m_xPrograms(Kovan_PC_GetD3DDevice(), Kovan_Botanical_GetPrograms(program)) {}

bool Kovan_BotanicalPass::Begin() {
  // The programs receive the view before the effect scope begins. The result is the scope's, and
  // tells the caller whether the pass can draw.
  m_xPrograms.SetView();
  return m_xScope.Begin();
}

void Kovan_Botanical_SetBatchStates(int32_t list, const Kovan_Botanical_BatchHeader& header) {
  SetCommonStates();
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  // Only the one-sided list culls by winding; the other lists show both faces of their triangles.
  Kovan_PC_RequestCullMode(list == kKovanBotanicalOneSided ? Kovan_PC_CullClockwise : Kovan_PC_CullNone);
  if (list == kKovanBotanicalDualSided) states.SetTextureCombine(kDualSidedCombine);
  states.SetTextureCached(0, AlbedoSlot(MaterialOf(header.m_uMaterial)));
}

void Kovan_Botanical_SetBatchValues(Kovan_BotanicalPass& pass, int32_t list, const Kovan_Botanical_BatchHeader& header,
                                    const Kovan_RenderCamera& camera) {
  Kovan_PC_Effect* effect = pass.Effect();
  // Without an effect there is nothing to set, and the call quietly does nothing.
  if (effect == nullptr) return;
  if (list == kKovanBotanicalBillboards) {
    SetCameraAxes(effect, camera);
  } else {
    // One-sided batches write 0 explicitly, because an effect parameter keeps its value and the
    // previous batch may have been dual-sided.
    effect->SetFloat("g_fDualSidedLightingLerp",
                     list == kKovanBotanicalDualSided ? Kovan_Botanical_GetDualSidedLightingLerp() : 0.0f);
  }
  SetMaterial(effect, MaterialOf(header.m_uMaterial), nullptr);
}

void Kovan_Botanical_SetImposterStates(const Kovan_Botanical_ImposterBatch& batch,
                                       const Kovan_BotanicalImposterChoice& choice) {
  SetCommonStates();
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  Kovan_PC_RequestCullMode(Kovan_PC_CullNone);
  states.SetAlphaBlend(false);
  Kovan_PC_RequestDepthWrite(true);
  states.SetTextureCached(0, AlbedoSlot(ViewMaterial(batch, choice, 0)));
  // Comes after the common states, which have already put the default texture in stage 1 and would
  // overwrite a second view bound earlier.
  if (choice.m_aiViews[1] >= 0) {
    states.SetTextureCached(1, AlbedoSlot(ViewMaterial(batch, choice, 1)));
  } else {
    states.SetTextureCached(1, Kovan_PC_TextureStale);
  }
}

void Kovan_Botanical_SetImposterValues(Kovan_BotanicalPass& pass, const Kovan_Botanical_ImposterBatch& batch,
                                       const Kovan_BotanicalImposterChoice& choice,
                                       const Kovan_BotanicalImposterData& data, const Kovan_RenderCamera& camera) {
  Kovan_PC_Effect* effect = pass.Effect();
  if (effect == nullptr) return;
  SetCameraAxes(effect, camera);
  // All eighteen registers are copied in one block of 18 * 4 * 4 = 288 bytes, so the shader's
  // array must have the same layout.
  effect->SetValue("g_xImposterData", data.m_afRegisters, sizeof(data.m_afRegisters));
  SetMaterial(effect, ViewMaterial(batch, choice, 0), ViewMaterial(batch, choice, 1));
}

// Any count other than 1 gets the two-view effect, so a caller should leave out batches for which
// no view was chosen.
const char* Kovan_Botanical_ImposterEffect(int32_t views, bool sways) {
  if (views == 1) return sways ? "Bot_Imposter1_Interactive_Prelighting_Pass" : "Bot_Imposter1_Prelighting_Pass";
  return sways ? "Bot_Imposter2_Interactive_Prelighting_Pass" : "Bot_Imposter2_Prelighting_Pass";
}

// Lowers the flag so that a later restore acts only on states set from here on.
void Kovan_Botanical_BeginStates() { TheSettings().m_bStatesSet = false; }

void Kovan_Botanical_RestoreStates() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // If no foliage pass set its states, the device is left alone. Without a device the flag stays
  // raised, and a later call can still restore.
  if (!TheSettings().m_bStatesSet || device == nullptr) return;
  TheSettings().m_bStatesSet = false;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetTextureCombine(kRestoredCombine);
  Kovan_PC_SetFixedFunctionFVF(kRestoredFormat);
  device->SetRenderState(D3DRS_FOGENABLE, 0);
  states.SetAlphaTestRef(false, kRestoredAlphaReference);
  states.SetDepthTest(true);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_RequestDepthFunc(0);
  Kovan_PC_RequestCullMode(Kovan_PC_CullNone);
  // Stream frequencies persist on a Direct3D 9 device, so an instancing setting left on either
  // stream would disturb later draws. A value of 1 is the ordinary one.
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
  // Turns off sRGB conversion on texture reads for each stage, as this sampler state also stays
  // until it is changed.
  for (DWORD sampler = 0; sampler < Kovan_PC_StageCount; ++sampler)
    device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 0);
}
