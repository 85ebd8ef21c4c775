#include "engine/fx/Kovan_BotanicalRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr float kByte = 1.0f / 255.0f;
constexpr int32_t kMeshLists = 2;  // one-sided, dual-sided

// What the effects' world routine takes: position, colour, texture coordinates.
struct DrawnVertex {
  float m_afPosition[3];
  float m_afColour[4];
  float m_afTexcoord[4];
};

struct Render {
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  std::vector<DrawnVertex> m_axScratch;
  Kovan_BotanicalDraw m_xLastDraw;
};

Render& TheRender() {
  static Render render;
  return render;
}

uint16_t ModelValue(Kovan_Botanical_Group& group, uint32_t instance, size_t lod) {
  const uint32_t slots = group.m_xLayout.m_uModelSlots;
  if (slots == kKovanBotanicalNone || instance >= group.m_uStateCount) return 0;
  uint16_t value = 0;
  std::memcpy(&value, group.StateRecord(instance) + slots + 2 * lod, sizeof(value));
  return value;
}

Kovan_Vector3 SpringOffset(Kovan_Botanical_Group& group, uint32_t instance) {
  Kovan_Vector3 tip;
  const uint32_t spring = group.m_xLayout.m_uSpring;
  if (spring != kKovanBotanicalNone && instance < group.m_uStateCount)
    std::memcpy(&tip, group.StateRecord(instance) + spring, sizeof(tip));
  return tip;
}

// A vertex of the plant's own frame bent by the tip's offset in proportion to its height
// along the rest vector, then placed by the instance's matrix rows and position.
Kovan_Vector3 Place(const Kovan_Botanical_Instance& instance, const Kovan_Vector3& local,
                    const Kovan_Vector3& tip, const Kovan_Vector3& rest) {
  const float restLength = rest.LengthSquared();
  const float height = restLength > 0.0f ? std::clamp(Kovan_Dot(local, rest) / restLength, 0.0f, 1.0f) : 0.0f;
  const Kovan_Vector3 bent = local + tip * height;
  const float v[3] = {bent.x, bent.y, bent.z};
  float out[3];
  for (int32_t r = 0; r < 3; ++r) {
    out[r] = instance.Element(r, 0) * v[0] + instance.Element(r, 1) * v[1] + instance.Element(r, 2) * v[2];
  }
  return {out[0] + instance.m_xPosition.x, out[1] + instance.m_xPosition.y, out[2] + instance.m_xPosition.z};
}

void DrawBatch(IDirect3DDevice9* device, const Kovan_Botanical_MeshBatch& batch,
               const Kovan_Botanical_Set& set, const Kovan_Botanical_Instance& instance,
               const Kovan_Vector3& tip) {
  std::vector<DrawnVertex>& scratch = TheRender().m_axScratch;
  scratch.clear();
  const Kovan_Vector3 rest = set.m_pxParams != nullptr ? set.m_pxParams->m_xRest : Kovan_Vector3{};
  float prelight[3];
  for (int32_t c = 0; c < 3; ++c)
    prelight[c] =
        static_cast<float>(instance.m_auPrelight[c]) * instance.m_fPrelightScale + instance.m_fPrelightBias;
  for (const Kovan_Botanical_Vertex& v : batch.m_axVertices) {
    const Kovan_Vector3 p = Place(instance, v.m_xPosition, tip, rest);
    DrawnVertex out{{p.x, p.y, p.z}, {}, {v.m_afTexcoord[0], v.m_afTexcoord[1], 0.0f, 0.0f}};
    const uint32_t colour = v.m_uColour;
    const float channels[3] = {((colour >> 16) & 255) * kByte, ((colour >> 8) & 255) * kByte,
                               (colour & 255) * kByte};
    for (int32_t c = 0; c < 3; ++c) out.m_afColour[c] = channels[c] * prelight[c];
    out.m_afColour[3] = 1.0f;
    scratch.push_back(out);
  }
  // Indices stay 32-bit: a batch of 65,536 vertices or more is not cut to 16 bits.
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(scratch.size()),
                                 static_cast<UINT>(batch.m_auIndices.size() / 3), batch.m_auIndices.data(),
                                 D3DFMT_INDEX32, scratch.data(), sizeof(DrawnVertex));
  ++TheRender().m_xLastDraw.m_iBatches;
}

void DrawInstance(IDirect3DDevice9* device, const Kovan_Botanical_Set& set, Kovan_Botanical_Group& group,
                  uint32_t index, float t) {
  const Kovan_Botanical_Instance& instance = group.m_axInstances[index];
  const Kovan_Vector3 tip = SpringOffset(group, index);
  for (size_t lod = 0; lod < set.m_axLods.size(); ++lod) {
    const Kovan_Botanical_Lod& l = set.m_axLods[lod];
    const uint16_t model = ModelValue(group, index, lod);
    if (model == kKovanBotanicalNoModel || model >= l.m_auVariantOfModel.size()) continue;
    const uint32_t variant = l.m_auVariantOfModel[model];
    if (variant >= l.m_axVariants.size()) continue;
    for (int32_t list = 0; list < kMeshLists; ++list) {
      Kovan_PC_GetRenderStates().SetCullMode(list == kKovanBotanicalOneSided ? 1 : 0);
      for (const Kovan_Botanical_MeshBatch& batch : l.m_axVariants[variant].m_axMeshes[list]) {
        if (batch.m_xHeader.m_fLodStart <= t && t < batch.m_xHeader.m_fLodEnd &&
            batch.m_auIndices.size() >= 3)
          DrawBatch(device, batch, set, instance, tip);
      }
    }
  }
}

// The cube round the instance, half the set's radius times the length of its first row.
bool InstanceVisible(const Kovan_Botanical_Set& set, const Kovan_Botanical_Instance& instance) {
  const Kovan_Vector3 row{instance.Element(0, 0), instance.Element(0, 1), instance.Element(0, 2)};
  const float half = set.m_fRadius * row.Length();
  const Kovan_Vector3 extent{half, half, half};
  return Kovan_RenderCamera_IsBoundsVisible(
      Kovan_Bounds::FromMinMax(instance.m_xPosition - extent, instance.m_xPosition + extent));
}

void DrawGroup(IDirect3DDevice9* device, const Kovan_RenderCamera& camera, const Kovan_Botanical_Set& set,
               Kovan_Botanical_Group& group) {
  const Kovan_Vector3 eye{camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
  const auto width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  ++TheRender().m_xLastDraw.m_iGroups;
  for (uint32_t i = 0; i < group.m_axInstances.size(); ++i) {
    Kovan_Botanical_Instance& instance = group.m_axInstances[i];
    if (!InstanceVisible(set, instance)) continue;
    instance.m_uDrawn = 1;
    ++TheRender().m_xLastDraw.m_iInstances;
    const float distance = (instance.m_xPosition - eye).Length();
    DrawInstance(device, set, group, i,
                 Kovan_Botanical_LodParameter(set.m_afTuning, distance, camera.m_fHorizontalTangent, width));
  }
}

}  // namespace

float Kovan_Botanical_LodParameter(const float (&tuning)[6], float distance, float tangent, float width) {
  const float bias = tuning[0], scale = tuning[1], range = tuning[2], referenceTangent = tuning[4],
              referenceWidth = tuning[5];
  if (referenceTangent == 0.0f || width <= 0.0f || range == 0.0f) return 0.0f;
  const float k = tangent * scale / referenceTangent * (referenceWidth / width);
  const float t = (k * distance - bias) / range;
  return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

void Kovan_Botanical_RenderFrame() {
  Render& r = TheRender();
  r.m_xLastDraw = {};
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchBotanicals) || Kovan_Botanical_GetFade() <= 0.0f ||
      device == nullptr || camera == nullptr || r.m_pxDeclaration == nullptr)
    return;
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Bot_3D_Prelighting_Pass"));
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaBlend(false);
  states.SetDepthTest(true);
  states.SetDepthWrite(true);
  device->SetVertexDeclaration(r.m_pxDeclaration);
  const Kovan_SFX_Programs programs(device, Kovan_SFX_VertexProgram::World);
  Kovan_PC_ApplyCurrentView();
  programs.SetView();
  if (effect != nullptr) Kovan_PC_Effect_MakeCurrent(effect, 0);
  for (uint32_t g = 0; g < system.GetGroupCount(); ++g) {
    Kovan_Botanical_Group* group = system.GetGroup(g);
    const Kovan_Botanical_Set* set = group != nullptr ? system.FindSet(group->m_uSetId) : nullptr;
    if (set == nullptr || group->m_axInstances.empty() ||
        !Kovan_RenderCamera_IsBoundsVisible(group->m_xBounds))
      continue;
    DrawGroup(device, *camera, *set, *group);
  }
  if (effect != nullptr) Kovan_PC_Effect_EndIfCurrent(effect);
  states.SetCullMode(0);
}

const Kovan_BotanicalDraw& Kovan_Botanical_GetLastDraw() { return TheRender().m_xLastDraw; }

void Kovan_Botanical_DeviceStart() {
  Kovan_SFX_MakeColouredTexturedDeclaration(&TheRender().m_pxDeclaration);
}

void Kovan_Botanical_DeviceStop() {
  Kovan_SFX_ReleaseDeclaration(&TheRender().m_pxDeclaration);
  TheRender().m_axScratch.clear();
}
