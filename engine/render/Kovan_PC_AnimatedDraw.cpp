/*
 * Draws skinned models, part by part, into the camera views or as depth into a shadow view. A draw
 * record carries the world matrix, bone palette and chain of detail levels; ChooseLevel picks a
 * level by camera distance, DrawSkin sets states and constants, and DrawParts issues the draw
 * calls for each pass. Slots are a second way in: their palette is first brought into world space
 * in place, then each chain becomes an ordinary draw record. The shader objects are shared by all
 * draws, and until Kovan_PC_Skin_CreateShaders has succeeded DrawSkin returns without drawing.
 */
#include "engine/render/Kovan_PC_AnimatedDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"

#include "engine/render/Kovan_PC_BoundShaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_SkinDraw.h"
#include "engine/render/Kovan_PC_SkinRoutines.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// State-cache presets: clockwise culling, less-or-equal depth.
constexpr int32_t kCullClockwise = 1, kDepthLessEqual = 0;
constexpr int32_t kAlphaReference = 10;
// The world matrix fills four registers, 2 to 5, and the camera position one, so anything added to
// the vertex routine must stay clear of both ranges.
constexpr uint32_t kWorldRegister = 2, kCameraRegister = 10;

// The colour vertex shader, the colour pixel shader and the declaration are required for drawing.
// The other three may be null, and the passes that want them then fall back to the colour shaders.
IDirect3DVertexShader9* g_pxVertexShader = nullptr;
IDirect3DVertexShader9* g_pxShadowVertexShader = nullptr;
IDirect3DPixelShader9* g_pxPixelShader = nullptr;
IDirect3DPixelShader9* g_pxDepthPixelShader = nullptr;
IDirect3DPixelShader9* g_pxConstantPixelShader = nullptr;
IDirect3DVertexDeclaration9* g_pxDeclaration = nullptr;
float g_fShadowFieldOfViewScale = 1.0f;

template <typename T>
void Release(T*& object) {
  // Nulling the pointer makes a second release harmless and lets the draw code test for a missing
  // object.
  if (object != nullptr) object->Release();
  object = nullptr;
}

void ReleaseShaderObjects() {
  Release(g_pxVertexShader);
  Release(g_pxShadowVertexShader);
  Release(g_pxPixelShader);
  Release(g_pxDepthPixelShader);
  Release(g_pxConstantPixelShader);
  Release(g_pxDeclaration);
}

// A compile failure leaves that shader null (its pass then keeps the colour routine).
template <typename Shader, typename Create>
void CreateShader(DWORD version, const char* routine, Shader** out, Create create) {
  const std::vector<DWORD> code = Kovan_GfxShaderForm_Write(version, routine);
  if (FAILED(create(code.data(), out))) *out = nullptr;
}

// In the translucent pass the skin writes the main target only; targets 1..3 are put
// back after the draw.
class DetachedTargets {
 public:
  // GetRenderTarget adds a reference to the surface it returns, and the destructor gives it back
  // after reattaching. Without detaching, the array stays null and the destructor does nothing.
  // Target 0 is not touched.
  DetachedTargets(IDirect3DDevice9* device, bool detach) : m_pxDevice(device) {
    if (!detach) return;
    for (DWORD index = 1; index < kTargets; ++index) {
      device->GetRenderTarget(index, &m_apxTargets[index]);
      if (m_apxTargets[index] != nullptr) device->SetRenderTarget(index, nullptr);
    }
  }
  ~DetachedTargets() {
    for (DWORD index = 1; index < kTargets; ++index) {
      if (m_apxTargets[index] == nullptr) continue;
      m_pxDevice->SetRenderTarget(index, m_apxTargets[index]);
      Release(m_apxTargets[index]);
    }
  }
  DetachedTargets(const DetachedTargets&) = delete;
  DetachedTargets& operator=(const DetachedTargets&) = delete;

 private:
  static constexpr DWORD kTargets = 4;
  IDirect3DDevice9* m_pxDevice;
  IDirect3DSurface9* m_apxTargets[kTargets] = {};
};

void SetStates(IDirect3DDevice9* device, const Kovan_PC_Model& model, bool shadow) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  Kovan_PC_RequestCullMode(kCullClockwise);
  if (states.m_bStencilTest) states.SetStencilTest(false);
  if (!states.m_bDepthTest) states.SetDepthTest(true);
  Kovan_PC_RequestDepthFunc(kDepthLessEqual);
  device->SetVertexDeclaration(g_pxDeclaration);
  // The two shadow shaders are used together or not at all, since the vertex outputs of one must
  // fit the pixel inputs of the other. The fallback colour pair still lands in the shadow view,
  // because both vertex routines take their projection from the same register.
  const bool shadowShaders = shadow && g_pxShadowVertexShader != nullptr && g_pxDepthPixelShader != nullptr;
  device->SetVertexShader(shadowShaders ? g_pxShadowVertexShader : g_pxVertexShader);
  device->SetPixelShader(shadowShaders ? g_pxDepthPixelShader : g_pxPixelShader);
  // Shadow draws skip ApplyPair, so blending and depth writes are settled here once instead of per
  // material.
  if (shadow) {
    Kovan_PC_RequestBlendMode(0);
    Kovan_PC_RequestDepthWrite(true);
  }
  device->SetStreamSource(0, model.m_pxVertices, 0, kKovanModelVertexBytes);
  device->SetIndices(model.m_pxIndices);
}

void SetShadowConstants(IDirect3DDevice9* device, const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_ShadowView& view) {
  // With near 1 and far 101 the register holds 1, 0.01, 0, 0. Far must differ from near, or the
  // division has no finite result.
  const float range[4] = {view.m_fNear, 1.0f / (view.m_fFar - view.m_fNear), 0.0f, 0.0f};
  device->SetVertexShaderConstantF(kKovanSkinShadowDepthRegister, range, 1);
  float projection[4][4];
  Kovan_PC_ShadowViewProjection(view, draw.m_afWorld, projection);
  device->SetVertexShaderConstantF(kKovanSkinWorldViewProjectionRegister, &projection[0][0], 4);
}

void SetTransformConstants(IDirect3DDevice9* device, const Kovan_PC_AnimatedDraw& draw) {
  D3DXMATRIX world, worldViewProjection;
  std::memcpy(world.m, draw.m_afWorld, sizeof(world.m));
  // Direct3D's row-vector order: the world matrix stands on the left and is applied first.
  // Swapping the operands would give a different transform.
  D3DXMatrixMultiply(&worldViewProjection, &world, &Kovan_PC_GetViewProjectionMatrix());
  device->SetVertexShaderConstantF(kWorldRegister, &world.m[0][0], 4);
  device->SetVertexShaderConstantF(kKovanSkinWorldViewProjectionRegister, &worldViewProjection.m[0][0], 4);
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const float position[4] = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2], 1.0f};
  device->SetVertexShaderConstantF(kCameraRegister, position, 1);
}

// Without a visibility array nothing is hidden, and a part whose index lies past the end of the
// array counts as visible.
bool PartHidden(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinPart& part) {
  if (draw.m_puPartVisible == nullptr) return false;
  return part.m_uVisibilityIndex < draw.m_uPartVisibleCount &&
         draw.m_puPartVisible[part.m_uVisibilityIndex] == 0;
}

void CallStencil(const Kovan_RenderMaterial* first, const Kovan_RenderMaterial* second) {
  const Kovan_MaterialStencilCallback callback = Kovan_RenderMaterial_GetStencilCallback();
  if (callback != nullptr)
    callback(first != nullptr ? first->m_iStencil : -1, second != nullptr ? second->m_iStencil : -1);
}

// The pair's material shader when one is cached for its word (over the skin's own), its
// blending, and the stencil callback with both materials.
void ApplyPair(IDirect3DDevice9* device, const Kovan_RenderMaterial* material, const Kovan_PC_SkinPart& part) {
  const Kovan_RenderMaterial* second = Kovan_RenderMaterial_Find(part.m_uSecondMaterialHash, true);
  // Set again for each part, because the previous part may have left a material shader bound, or
  // the depth pre-pass its constant one. It must come before the material pair is applied, which
  // may replace it.
  device->SetPixelShader(g_pxPixelShader);
  Kovan_PC_ApplyMaterialPair(Kovan_RenderMaterial_PermutationWord(material, second, true), material, second, nullptr);
  CallStencil(material, second);
}

void UploadPalette(const Kovan_PC_AnimatedDraw& draw, const uint32_t* list, uint32_t count) {
  Kovan_PC_Skin_UploadBones(draw.m_pafPalette, draw.m_uPaletteCount, list, count, draw.m_pfHide);
}

// `response`: each part drawn in colour also writes the G-buffer (the hierarchy's response begun).
void DrawParts(IDirect3DDevice9* device, const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_Model& model,
               Kovan_PC_SkinPass pass, bool translucentPass, bool response = false) {
  // The model's flag decides how its indices are read: as separate triangles when set, else as one
  // strip per part.
  const D3DPRIMITIVETYPE type = model.m_bFlag ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLESTRIP;
  uint32_t start = 0;
  for (uint32_t index = 0; index < model.PartCount(); ++index) {
    const Kovan_PC_SkinPart part = Kovan_PC_Skin_GetPart(model, index);
    // Parts lie one after another in the index buffer, so the start must move on before any skip
    // below. Parts of 30, 12 and 60 indices start at 0, 30 and 42; a hidden second part must not
    // shift the third.
    const uint32_t first = start;
    start += part.m_uIndexCount;
    if (PartHidden(draw, part)) continue;
    const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(part.m_uMaterialHash, true);
    if (!Kovan_PC_SkinPart_DrawsInPass(material, pass, translucentPass)) continue;
    const int shaderInteger[4] = {part.m_iShaderInteger, 0, 1, 0};
    device->SetVertexShaderConstantI(0, shaderInteger, 1);
    // A model with bone lists gets a new palette upload for each part, holding just the bones that
    // part names. A model without lists had its palette uploaded once in DrawSkin.
    if (!model.m_aauBoneLists.empty() && part.m_uBoneList < model.m_aauBoneLists.size()) {
      const std::vector<uint32_t>& list = model.m_aauBoneLists[part.m_uBoneList];
      UploadPalette(draw, list.data(), static_cast<uint32_t>(list.size()));
    }
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.m_iAlphaReference = kAlphaReference;
    // Only the colour pass tests alpha; the shadow and depth passes draw the parts they accept as
    // solid.
    states.SetAlphaTest(pass == Kovan_PC_SkinPass::kColour);
    if (pass == Kovan_PC_SkinPass::kColour) ApplyPair(device, material, part);
    if (pass == Kovan_PC_SkinPass::kDepthPrePass && g_pxConstantPixelShader != nullptr)
      device->SetPixelShader(g_pxConstantPixelShader);
    // In Direct3D, 36 indices make 12 triangles as a list but 34 as a strip, so the count depends
    // on the model's flag.
    const uint32_t primitives = Kovan_PC_SkinPart_PrimitiveCount(model.m_bFlag, part.m_uIndexCount);
    if (primitives == 0) continue;
    device->DrawIndexedPrimitive(type, 0, 0, model.m_uVertexCount, first, primitives);
    // Repeats the index range just drawn, so a part skipped above is missing from the G-buffer as
    // well.
    if (response) Kovan_PC_Hierarchy_DrawBone({material, type, model.m_uVertexCount, first, primitives});
  }
}

// Distance from the current camera to bone 0's world position (the palette's translation
// row moved by the world matrix).
float DistanceToBoneZero(const Kovan_PC_AnimatedDraw& draw) {
  // With no palette the local position stays at zero, and the distance is measured to the origin
  // of the draw's world matrix.
  float local[3] = {};
  if (draw.m_pafPalette != nullptr && draw.m_uPaletteCount > 0)
    for (int axis = 0; axis < 3; ++axis) local[axis] = draw.m_pafPalette[0][3][axis];
  const float* eye = Kovan_RenderCamera_GetCurrent()->m_afPosition;
  float squared = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float world = local[0] * draw.m_afWorld[0][axis] + local[1] * draw.m_afWorld[1][axis] +
                        local[2] * draw.m_afWorld[2][axis] + draw.m_afWorld[3][axis];
    squared += (world - eye[axis]) * (world - eye[axis]);
  }
  return std::sqrt(squared);
}

// Walks the chain until the scaled distance is below a level's switch distance, or the last level
// is reached. With a scale of 0.5 and a distance of 24 the value is 12, so switch distances 10 and
// 30 give the second level; a value of exactly 10 also moves on to it. The chain must not be null,
// which both callers check first.
const Kovan_PC_SkinLevel* ChooseLevel(const Kovan_PC_AnimatedDraw& draw) {
  const float scaled = Kovan_RenderCamera_GetCurrent()->m_fLodScale * DistanceToBoneZero(draw);
  const Kovan_PC_SkinLevel* level = draw.m_pxLevel;
  while (level->m_pxNext != nullptr && !(scaled < level->m_fSwitchDistance)) level = level->m_pxNext;
  return level;
}

// The hierarchy's own material response mesh into the G-buffer, each bone placed as the
// skin's colour draw places it: its palette entry, then the draw's world matrix.
void DrawResponseMesh(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level) {
  // Kept between calls, so a skin no larger than an earlier one needs no new allocation.
  thread_local std::vector<D3DXMATRIX> bones;
  bones.resize(draw.m_pafPalette != nullptr ? draw.m_uPaletteCount : 0);
  D3DXMATRIX world;
  std::memcpy(world.m, draw.m_afWorld, sizeof(world.m));
  for (uint32_t bone = 0; bone < bones.size(); ++bone) {
    D3DXMATRIX palette;
    std::memcpy(palette.m, draw.m_pafPalette[bone], sizeof(palette.m));
    D3DXMatrixMultiply(&bones[bone], &palette, &world);
  }
  Kovan_PC_Hierarchy_DrawResponseMesh(level.m_uModelId, bones.data(), static_cast<uint32_t>(bones.size()));
}

// One skin into the current view, or as depth into the shadow view.
void DrawSkin(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level, bool translucentPass,
              const Kovan_PC_ShadowView* shadow) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_Model* model = Kovan_PC_ModelFind(level.m_uModelId);
  // This check stands before the objects that save and detach state, so leaving here has nothing
  // to undo.
  if (device == nullptr || model == nullptr || g_pxVertexShader == nullptr || g_pxDeclaration == nullptr)
    return;
  const Kovan_PC_BoundShaders restoreShaders(device);
  // Must live until the function returns: its destructor puts the targets back, and a temporary
  // would do so before the first draw.
  const DetachedTargets restoreTargets(device, translucentPass);
  SetStates(device, *model, shadow != nullptr);
  if (shadow != nullptr) {
    SetShadowConstants(device, draw, *shadow);
  } else {
    SetTransformConstants(device, draw);
  }
  // Without bone lists all parts share one palette, so a single upload before the passes is
  // enough.
  if (model->m_aauBoneLists.empty()) UploadPalette(draw, nullptr, level.m_uBoneCount);
  Kovan_PC_BindMaterialLookup(translucentPass);
  if (shadow != nullptr) {
    DrawParts(device, draw, *model, Kovan_PC_SkinPass::kShadow, false);
  } else if (translucentPass) {
    // With colour writes masked off, this pass can change depth but no pixel. The colour pass then
    // draws the same surfaces at the same depth, which the less-or-equal test still lets through,
    // while skin lying behind them fails.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    DrawParts(device, draw, *model, Kovan_PC_SkinPass::kDepthPrePass, true);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  }
  if (shadow == nullptr) {
    // Only opaque parts take the dynamic lights; the translucent pass writes target 0 alone.
    // A hierarchy with a material response mesh of its own writes the G-buffer from it.
    const bool ownMesh = !translucentPass && Kovan_PC_NamedMeshFind(level.m_uModelId) != nullptr;
    // The order of the conditions matters: a model with a response mesh of its own must not begin
    // the per-part response, and End is called only when Begin returned true.
    const bool response = !translucentPass && !ownMesh && Kovan_PC_Hierarchy_BeginMaterialResponse(draw.m_afWorld);
    DrawParts(device, draw, *model, Kovan_PC_SkinPass::kColour, translucentPass, response);
    if (response) Kovan_PC_Hierarchy_End();
    if (ownMesh) DrawResponseMesh(draw, level);
  }
  // These go to fixed values, not to those found on entry, so a caller that wants others must set
  // them again after the draw.
  Kovan_PC_RequestDepthWrite(true);
  device->SetRenderState(D3DRS_DEPTHBIAS, 0);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  if (translucentPass) {
    for (DWORD stage : {2u, 3u}) {
      // The textures are cleared directly on the device, past the state cache. Its entries are
      // marked stale too, or they would go on naming textures that are no longer bound.
      device->SetTexture(stage, nullptr);
      Kovan_PC_GetRenderStates().m_aiTextureSlot[stage] = Kovan_PC_TextureStale;
    }
  }
}

}  // namespace

// One blended part in any level makes the whole chain count as not opaque, so the answer does not
// change with distance. A null chain and models not in the store count as opaque.
bool Kovan_PC_LodChain_IsOpaque(const Kovan_PC_SkinLevel* chain) {
  for (const Kovan_PC_SkinLevel* level = chain; level != nullptr; level = level->m_pxNext) {
    const Kovan_PC_Model* model = Kovan_PC_ModelFind(level->m_uModelId);
    if (model != nullptr && Kovan_PC_Skin_HasBlendedPart(*model)) return false;
  }
  return true;
}

bool Kovan_PC_Skin_CreateShaders() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  // Releasing first allows a second call without leaking the earlier objects.
  ReleaseShaderObjects();
  Kovan_PC_SkinRoutines_Register();
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanSkinVertexRoutine);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanSkinPixelRoutine);
  // The three required objects are made all or none: the first failure stops the chain, and
  // whatever was already made is released. The optional shaders below do not affect the result.
  const bool created =
      device->CreateVertexShader(vertex.data(), &g_pxVertexShader) == D3D_OK &&
      device->CreatePixelShader(pixel.data(), &g_pxPixelShader) == D3D_OK &&
      device->CreateVertexDeclaration(Kovan_PC_SkinRoutines_Declaration(), &g_pxDeclaration) == D3D_OK;
  if (!created) {
    ReleaseShaderObjects();
    return false;
  }
  auto createVertex = [device](const DWORD* code, IDirect3DVertexShader9** out) {
    return device->CreateVertexShader(code, out);
  };
  auto createPixel = [device](const DWORD* code, IDirect3DPixelShader9** out) {
    return device->CreatePixelShader(code, out);
  };
  CreateShader(D3DVS_VERSION(3, 0), kKovanSkinShadowVertexRoutine, &g_pxShadowVertexShader, createVertex);
  CreateShader(D3DPS_VERSION(3, 0), kKovanDepthPixelRoutine, &g_pxDepthPixelShader, createPixel);
  CreateShader(D3DPS_VERSION(3, 0), kKovanConstantColourPixelRoutine, &g_pxConstantPixelShader, createPixel);
  return true;
}

void Kovan_PC_Skin_ReleaseShaders() {
  // The model store is emptied along with the shaders, so models have to be stored again, not just
  // the shaders created, before skins can be drawn.
  Kovan_PC_ModelClear();
  ReleaseShaderObjects();
}

// Uses the level and the view as the caller left them; choosing a level and selecting a viewport
// happen in Kovan_PC_DrawAnimated.
void Kovan_PC_Skin_Draw(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level,
                        bool translucentPass) {
  DrawSkin(draw, level, translucentPass, nullptr);
}

void Kovan_PC_DrawAnimated(const Kovan_PC_AnimatedDraw& draw, uint32_t viewMask) {
  if (draw.m_pxLevel == nullptr) return;
  const int32_t current = Kovan_RenderCamera_GetCurrentIndex();
  for (int32_t view = 0; view < Kovan_RenderCamera_GetViewCount(); ++view) {
    // Bit n of the mask stands for view n, so a mask of 5 draws views 0 and 2.
    if ((viewMask & (1u << view)) == 0) continue;
    // The viewport has to be selected before ChooseLevel runs, since the distance and the detail
    // scale come from the current camera. The same skin can thus have a different level in each
    // view.
    Kovan_RenderCamera_SelectViewport(view);
    Kovan_PC_ApplyCurrentView();
    Kovan_PC_Skin_Draw(draw, *ChooseLevel(draw), Kovan_Render_SortedList_IsSecondPass());
  }
  Kovan_RenderCamera_SelectViewport(current);
}

void Kovan_PC_SetShadowFieldOfViewScale(float scale) { g_fShadowFieldOfViewScale = scale; }

void Kovan_PC_ShadowViewMatrix(const Kovan_PC_ShadowView& view, float out[4][4]) {
  D3DXMATRIX moved, turned, result;
  D3DXMatrixTranslation(&moved, -view.m_afPosition[0], -view.m_afPosition[1], -view.m_afPosition[2]);
  const Kovan_Quaternion rotation{view.m_afRotation[0], view.m_afRotation[1], view.m_afRotation[2],
                                  view.m_afRotation[3]};
  const Kovan_Matrix33 m = rotation.ToMatrix33();
  D3DXMatrixIdentity(&turned);
  // Column 1 is negated, which flips the view's vertical axis. With no rotation and the light at
  // (1, 2, 3), the point (1, 5, 3) is first moved to (0, 3, 0) and then becomes (0, -3, 0).
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) turned.m[row][column] = column == 1 ? -m.m[row][column] : m.m[row][column];
  D3DXMatrixMultiply(&result, &moved, &turned);
  std::memcpy(out, result.m, sizeof(result.m));
}

void Kovan_PC_ShadowViewProjection(const Kovan_PC_ShadowView& view, const float world[4][4], float out[4][4]) {
  D3DXMATRIX placed, seen, projection, step, result;
  std::memcpy(placed.m, world, sizeof(placed.m));
  Kovan_PC_ShadowViewMatrix(view, seen.m);
  // The aspect ratio of 1 makes the shadow view square. The scale multiplies the angle itself, so
  // the product must stay below pi.
  D3DXMatrixPerspectiveFovLH(&projection, view.m_fFieldOfView * g_fShadowFieldOfViewScale, 1.0f, view.m_fNear,
                             view.m_fFar);
  D3DXMatrixMultiply(&step, &placed, &seen);
  D3DXMatrixMultiply(&result, &step, &projection);
  std::memcpy(out, result.m, sizeof(result.m));
}

// Each entry becomes inverse bind, then bone, then world. Taking x offsets only, with inverse bind
// -2, bone 5 and world 10, a vertex at 2 goes to 0, 5 and 15. The palette is rewritten in place
// and the inverse bind is multiplied in on each call, so the bones must be freshly written
// beforehand.
void Kovan_PC_PrepareSlotPalette(Kovan_PC_AnimatedSlots& slots) {
  if (slots.m_pafPalette == nullptr || slots.m_pxCurrent == nullptr) return;
  // The smaller count wins, so neither the palette nor the level's bone range is overrun.
  const uint32_t bones = std::min(slots.m_pxCurrent->m_uBoneCount, slots.m_uPaletteCount);
  D3DXMATRIX world;
  std::memcpy(world.m, slots.m_afWorld, sizeof(world.m));
  for (uint32_t bone = 0; bone < bones; ++bone) {
    D3DXMATRIX matrix, product;
    std::memcpy(matrix.m, slots.m_pafPalette[bone], sizeof(matrix.m));
    if (slots.m_bPaletteInModelSpace) {
      D3DXMatrixMultiply(&product, &matrix, &world);
      matrix = product;
    }
    if (slots.m_pxCurrent->m_pafInverseBind != nullptr) {
      D3DXMATRIX inverseBind;
      std::memcpy(inverseBind.m, slots.m_pxCurrent->m_pafInverseBind[bone], sizeof(inverseBind.m));
      D3DXMatrixMultiply(&product, &inverseBind, &matrix);
      matrix = product;
    }
    std::memcpy(slots.m_pafPalette[bone], matrix.m, sizeof(matrix.m));
  }
  // Records that the world matrix is now part of the palette, so that it is not applied a second
  // time.
  slots.m_bPaletteInModelSpace = false;
}

namespace {

// A slot's draw record: the prepared palette is in world space already.
Kovan_PC_AnimatedDraw SlotDraw(const Kovan_PC_AnimatedSlots& slots, const Kovan_PC_SkinLevel* chain) {
  // The world matrix keeps its initial value; copying the slots' matrix here would move the skin
  // twice. The pointers are borrowed, so the record must not outlive the slots.
  Kovan_PC_AnimatedDraw draw;
  draw.m_pxLevel = chain;
  draw.m_pafPalette = slots.m_pafPalette;
  draw.m_uPaletteCount = slots.m_uPaletteCount;
  draw.m_pfHide = slots.m_pfHide;
  draw.m_puPartVisible = slots.m_puPartVisible;
  draw.m_uPartVisibleCount = slots.m_uPartVisibleCount;
  return draw;
}

}  // namespace

void Kovan_PC_DrawAnimatedShadow(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_ShadowView& view) {
  if (draw.m_pxLevel == nullptr) return;
  // The level comes from the current camera and not from the shadow view, so the shadow's detail
  // follows the viewer's distance.
  DrawSkin(draw, *ChooseLevel(draw), false, &view);
}

void Kovan_PC_DrawAnimatedSlots(Kovan_PC_AnimatedSlots& slots, uint32_t viewMask) {
  // Prepared once ahead of the loop, because all chains draw from the same palette.
  Kovan_PC_PrepareSlotPalette(slots);
  for (const Kovan_PC_SkinLevel* chain : slots.m_apxChains)
    if (chain != nullptr) Kovan_PC_DrawAnimated(SlotDraw(slots, chain), viewMask);
}

void Kovan_PC_DrawAnimatedSlotsShadow(Kovan_PC_AnimatedSlots& slots, const Kovan_PC_ShadowView& view) {
  if (slots.m_pxCurrent == nullptr) return;
  // Each call draws just the current chain, and only the first chain prepares the shared palette.
  // A caller going through the chains must therefore start with chain 0; the later ones use the
  // palette as they find it.
  if (slots.m_pxCurrent == slots.m_apxChains[0]) Kovan_PC_PrepareSlotPalette(slots);
  Kovan_PC_DrawAnimatedShadow(SlotDraw(slots, slots.m_pxCurrent), view);
}
