#include "engine/render/Kovan_PC_AnimatedDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_SkinDraw.h"
#include "engine/render/Kovan_PC_SkinRoutines.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/lighting/Kovan_PC_MaterialDraw.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// State-cache presets: clockwise culling, less-or-equal depth.
constexpr int32_t kCullClockwise = 1, kDepthLessEqual = 0;
constexpr int32_t kAlphaReference = 10;
constexpr uint32_t kWorldRegister = 2, kCameraRegister = 10;
constexpr int32_t kOpaqueBlend = 0;

IDirect3DVertexShader9* g_pxVertexShader = nullptr;
IDirect3DPixelShader9* g_pxPixelShader = nullptr;
IDirect3DVertexShader9* g_pxShadowVertexShader = nullptr;
IDirect3DPixelShader9* g_pxDepthPixelShader = nullptr;
IDirect3DVertexDeclaration9* g_pxDeclaration = nullptr;

template <typename T>
void Release(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

void ReleaseShaderObjects() {
  Release(g_pxVertexShader);
  Release(g_pxPixelShader);
  Release(g_pxShadowVertexShader);
  Release(g_pxDepthPixelShader);
  Release(g_pxDeclaration);
}

// The skin binds its shaders and declaration past the shader cache, so whatever the
// cache believes bound is put back after the draw.
class BoundShaders {
 public:
  explicit BoundShaders(IDirect3DDevice9* device) : m_pxDevice(device) {
    device->GetFVF(&m_uFvf);
    device->GetVertexDeclaration(&m_pxDeclaration);
    device->GetVertexShader(&m_pxVertexShader);
    device->GetPixelShader(&m_pxPixelShader);
  }
  ~BoundShaders() {
    if (m_pxDeclaration != nullptr)
      m_pxDevice->SetVertexDeclaration(m_pxDeclaration);
    else
      m_pxDevice->SetFVF(m_uFvf);
    m_pxDevice->SetVertexShader(m_pxVertexShader);
    m_pxDevice->SetPixelShader(m_pxPixelShader);
    Release(m_pxDeclaration);
    Release(m_pxVertexShader);
    Release(m_pxPixelShader);
  }
  BoundShaders(const BoundShaders&) = delete;
  BoundShaders& operator=(const BoundShaders&) = delete;

 private:
  IDirect3DDevice9* m_pxDevice;
  DWORD m_uFvf = 0;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  IDirect3DVertexShader9* m_pxVertexShader = nullptr;
  IDirect3DPixelShader9* m_pxPixelShader = nullptr;
};

// In the translucent pass the skin writes the main target only; targets 1..3 are put
// back after the draw.
class DetachedTargets {
 public:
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
  device->SetVertexShader(shadow ? g_pxShadowVertexShader : g_pxVertexShader);
  device->SetPixelShader(shadow ? g_pxDepthPixelShader : g_pxPixelShader);
  if (shadow) {
    Kovan_PC_RequestBlendMode(kOpaqueBlend);
    Kovan_PC_RequestDepthWrite(true);
  }
  device->SetStreamSource(0, model.m_pxVertices, 0, kKovanModelVertexBytes);
  device->SetIndices(model.m_pxIndices);
}

void SetTransformConstants(IDirect3DDevice9* device, const Kovan_PC_AnimatedDraw& draw) {
  D3DXMATRIX world, worldViewProjection;
  std::memcpy(world.m, draw.m_afWorld, sizeof(world.m));
  D3DXMatrixMultiply(&worldViewProjection, &world, &Kovan_PC_GetViewProjectionMatrix());
  device->SetVertexShaderConstantF(kWorldRegister, &world.m[0][0], 4);
  device->SetVertexShaderConstantF(kKovanSkinWorldViewProjectionRegister, &worldViewProjection.m[0][0], 4);
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const float position[4] = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2], 1.0f};
  device->SetVertexShaderConstantF(kCameraRegister, position, 1);
}

// c2 = (near, 1 / (far - near)); c6..c9 = world x the view's placement x its projection
// (the orientation's matrix with its second column negated, aspect 1).
void SetShadowConstants(IDirect3DDevice9* device, const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_ShadowView& view) {
  const float range[4] = {view.m_fNear, 1.0f / (view.m_fFar - view.m_fNear), 0.0f, 0.0f};
  device->SetVertexShaderConstantF(kKovanSkinShadowRangeRegister, range, 1);
  Kovan_Quaternion orientation;
  orientation.x = view.m_afOrientation[0];
  orientation.y = view.m_afOrientation[1];
  orientation.z = view.m_afOrientation[2];
  orientation.w = view.m_afOrientation[3];
  const Kovan_Matrix33 turn = orientation.ToMatrix33();
  D3DXMATRIX world, placement, rotation, projection, worldPlacement, viewRotation, total;
  std::memcpy(world.m, draw.m_afWorld, sizeof(world.m));
  D3DXMatrixTranslation(&placement, -view.m_afPosition[0], -view.m_afPosition[1], -view.m_afPosition[2]);
  D3DXMatrixIdentity(&rotation);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) rotation.m[row][column] = column == 1 ? -turn.m[row][column] : turn.m[row][column];
  D3DXMatrixPerspectiveFovLH(&projection, view.m_fFieldOfView, 1.0f, view.m_fNear, view.m_fFar);
  D3DXMatrixMultiply(&worldPlacement, &world, &placement);
  D3DXMatrixMultiply(&viewRotation, &worldPlacement, &rotation);
  D3DXMatrixMultiply(&total, &viewRotation, &projection);
  device->SetVertexShaderConstantF(kKovanSkinWorldViewProjectionRegister, &total.m[0][0], 4);
}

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

// The pair's material shader, or the flat textured routine when the level brought none
// for its permutation (the software device has no fixed-function stage for the skin).
void ApplyMaterials(IDirect3DDevice9* device, const Kovan_RenderMaterial* material, const Kovan_PC_SkinPart& part) {
  const Kovan_RenderMaterial* second = Kovan_RenderMaterial_Find(part.m_uSecondMaterialHash, true);
  IDirect3DPixelShader9* shader =
      Kovan_PC_ApplyMaterialPair(Kovan_RenderMaterial_PermutationWord(material, second, true), material, second);
  device->SetPixelShader(shader != nullptr ? shader : g_pxPixelShader);
  Kovan_PC_ApplyMaterialBlend(material);
  CallStencil(material, second);
}

void UploadPalette(const Kovan_PC_AnimatedDraw& draw, const uint32_t* list, uint32_t count) {
  Kovan_PC_Skin_UploadBones(draw.m_pafPalette, draw.m_uPaletteCount, list, count, draw.m_pfHide);
}

void DrawParts(IDirect3DDevice9* device, const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_Model& model,
               Kovan_PC_SkinPass pass, bool translucentPass) {
  const D3DPRIMITIVETYPE type = model.m_bFlag ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLESTRIP;
  uint32_t start = 0;
  for (uint32_t index = 0; index < model.PartCount(); ++index) {
    const Kovan_PC_SkinPart part = Kovan_PC_Skin_GetPart(model, index);
    const uint32_t first = start;
    start += part.m_uIndexCount;
    if (PartHidden(draw, part)) continue;
    const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(part.m_uMaterialHash, true);
    if (!Kovan_PC_SkinPart_DrawsInPass(material, pass, translucentPass)) continue;
    const int shaderIntegers[4] = {part.m_iShaderInteger, 0, 1, 0};
    device->SetVertexShaderConstantI(0, shaderIntegers, 1);
    if (!model.m_aauBoneLists.empty() && part.m_uBoneList < model.m_aauBoneLists.size()) {
      const std::vector<uint32_t>& list = model.m_aauBoneLists[part.m_uBoneList];
      UploadPalette(draw, list.data(), static_cast<uint32_t>(list.size()));
    }
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.m_iAlphaReference = kAlphaReference;
    states.SetAlphaTest(pass == Kovan_PC_SkinPass::kColour);
    if (pass == Kovan_PC_SkinPass::kColour) ApplyMaterials(device, material, part);
    const uint32_t primitives = Kovan_PC_SkinPart_PrimitiveCount(model.m_bFlag, part.m_uIndexCount);
    if (primitives > 0) device->DrawIndexedPrimitive(type, 0, 0, model.m_uVertexCount, first, primitives);
  }
}

// Distance from the current camera to bone 0's world position (the palette's translation
// row moved by the world matrix).
float DistanceToBoneZero(const Kovan_PC_AnimatedDraw& draw) {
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

// The chain's level at bone 0's distance (measured on the palette as the animation
// layer gave it).
const Kovan_PC_SkinLevel* ChooseLevel(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel* chain) {
  const float scaled = Kovan_RenderCamera_GetCurrent()->m_fLodScale * DistanceToBoneZero(draw);
  const Kovan_PC_SkinLevel* level = chain;
  while (level->m_pxNext != nullptr && !(scaled < level->m_fSwitchDistance)) level = level->m_pxNext;
  return level;
}

void DrawSkin(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level, bool translucentPass,
              const Kovan_PC_ShadowView* shadow) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_Model* model = Kovan_PC_ModelFind(level.m_uModelId);
  if (device == nullptr || model == nullptr || g_pxVertexShader == nullptr || g_pxDeclaration == nullptr)
    return;
  const BoundShaders restoreShaders(device);
  const DetachedTargets restoreTargets(device, translucentPass);
  SetStates(device, *model, shadow != nullptr);
  if (shadow != nullptr) SetShadowConstants(device, draw, *shadow);
  else SetTransformConstants(device, draw);
  if (model->m_aauBoneLists.empty()) UploadPalette(draw, nullptr, level.m_uBoneCount);
  Kovan_PC_BindMaterialLookup(translucentPass);
  if (shadow != nullptr) {
    DrawParts(device, draw, *model, Kovan_PC_SkinPass::kShadow, false);
  } else {
    if (translucentPass) {
      device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
      DrawParts(device, draw, *model, Kovan_PC_SkinPass::kDepthPrePass, true);
      device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    }
    DrawParts(device, draw, *model, Kovan_PC_SkinPass::kColour, translucentPass);
  }
  Kovan_PC_RequestDepthWrite(true);
  device->SetRenderState(D3DRS_DEPTHBIAS, 0);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
}

// The palette in world space and through the record's inverse bind matrices; drawn with
// an identity world matrix, since the bones now carry the placement.
class PreparedPalette {
 public:
  PreparedPalette(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& record) : m_xDraw(draw) {
    const uint32_t count = std::min(record.m_uBoneCount, draw.m_uPaletteCount);
    m_apfBones = std::make_unique<float[][4][4]>(count);
    for (uint32_t bone = 0; bone < count; ++bone) {
      D3DXMATRIX matrix, world, inverseBind, moved;
      std::memcpy(matrix.m, draw.m_pafPalette[bone], sizeof(matrix.m));
      if (draw.m_bPaletteInModelSpace) {
        std::memcpy(world.m, draw.m_afWorld, sizeof(world.m));
        D3DXMatrixMultiply(&moved, &matrix, &world);
        matrix = moved;
      }
      if (record.m_pafInverseBind != nullptr) {
        std::memcpy(inverseBind.m, record.m_pafInverseBind[bone], sizeof(inverseBind.m));
        D3DXMatrixMultiply(&moved, &inverseBind, &matrix);
        matrix = moved;
      }
      std::memcpy(m_apfBones[bone], matrix.m, sizeof(matrix.m));
    }
    m_xDraw.m_pafPalette = m_apfBones.get();
    m_xDraw.m_uPaletteCount = count;
    m_xDraw.m_bPaletteInModelSpace = false;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) m_xDraw.m_afWorld[row][column] = row == column ? 1.0f : 0.0f;
  }
  const Kovan_PC_AnimatedDraw& Draw() const { return m_xDraw; }

 private:
  Kovan_PC_AnimatedDraw m_xDraw;
  std::unique_ptr<float[][4][4]> m_apfBones;
};

// Every view of the mask made current and applied in turn; the current view comes back.
template <typename DrawView>
void ForEachView(uint32_t viewMask, DrawView drawView) {
  const int32_t current = Kovan_RenderCamera_GetCurrentIndex();
  for (int32_t view = 0; view < Kovan_RenderCamera_GetViewCount(); ++view) {
    if ((viewMask & (1u << view)) == 0) continue;
    Kovan_RenderCamera_SelectViewport(view);
    Kovan_PC_ApplyCurrentView();
    drawView();
  }
  Kovan_RenderCamera_SelectViewport(current);
}

}  // namespace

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
  ReleaseShaderObjects();
  Kovan_PC_SkinRoutines_Register();
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanSkinVertexRoutine);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanSkinPixelRoutine);
  const std::vector<DWORD> shadow = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanSkinShadowVertexRoutine);
  const std::vector<DWORD> depth = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanSkinDepthPixelRoutine);
  const bool created =
      device->CreateVertexShader(vertex.data(), &g_pxVertexShader) == D3D_OK &&
      device->CreatePixelShader(pixel.data(), &g_pxPixelShader) == D3D_OK &&
      device->CreateVertexShader(shadow.data(), &g_pxShadowVertexShader) == D3D_OK &&
      device->CreatePixelShader(depth.data(), &g_pxDepthPixelShader) == D3D_OK &&
      device->CreateVertexDeclaration(Kovan_PC_SkinRoutines_Declaration(), &g_pxDeclaration) == D3D_OK;
  if (!created) ReleaseShaderObjects();
  return created;
}

void Kovan_PC_Skin_ReleaseShaders() {
  Kovan_PC_ModelClear();
  ReleaseShaderObjects();
}

void Kovan_PC_Skin_Draw(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level,
                        bool translucentPass) {
  DrawSkin(draw, level, translucentPass, nullptr);
}

void Kovan_PC_Skin_DrawShadow(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_SkinLevel& level,
                              const Kovan_PC_ShadowView& view) {
  DrawSkin(draw, level, false, &view);
}

void Kovan_PC_DrawAnimated(const Kovan_PC_AnimatedDraw& draw, uint32_t viewMask) {
  if (draw.m_pxLevel == nullptr) return;
  ForEachView(viewMask, [&] {
    Kovan_PC_Skin_Draw(draw, *ChooseLevel(draw, draw.m_pxLevel), Kovan_Render_SortedList_IsSecondPass());
  });
}

void Kovan_PC_DrawAnimatedShadow(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_ShadowView& view) {
  if (draw.m_pxLevel != nullptr) Kovan_PC_Skin_DrawShadow(draw, *ChooseLevel(draw, draw.m_pxLevel), view);
}

void Kovan_PC_DrawAnimatedSlots(const Kovan_PC_AnimatedDraw& draw, uint32_t viewMask) {
  if (draw.m_pxLevel == nullptr || draw.m_pafPalette == nullptr) return;
  const PreparedPalette prepared(draw, *draw.m_pxLevel);
  ForEachView(viewMask, [&] {
    for (const Kovan_PC_SkinLevel* chain : draw.m_apxSlots) {
      if (chain != nullptr)
        Kovan_PC_Skin_Draw(prepared.Draw(), *ChooseLevel(draw, chain), Kovan_Render_SortedList_IsSecondPass());
    }
  });
}

void Kovan_PC_DrawAnimatedSlotsShadow(const Kovan_PC_AnimatedDraw& draw, const Kovan_PC_ShadowView& view) {
  if (draw.m_pxLevel == nullptr) return;
  const Kovan_PC_SkinLevel& level = *ChooseLevel(draw, draw.m_pxLevel);
  if (draw.m_pxLevel != draw.m_apxSlots[0] || draw.m_pafPalette == nullptr) {
    Kovan_PC_Skin_DrawShadow(draw, level, view);
    return;
  }
  const PreparedPalette prepared(draw, *draw.m_pxLevel);
  Kovan_PC_Skin_DrawShadow(prepared.Draw(), level, view);
}
