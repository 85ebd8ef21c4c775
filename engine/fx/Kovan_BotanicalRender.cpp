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

// A billboard vertex's card corner spread along the camera's right and up vectors at the
// instance's scale (the length of its matrix's first row), so the card faces the camera.
struct CardSpread {
  Kovan_Vector3 m_xRight;
  Kovan_Vector3 m_xUp;
};

Kovan_Vector3 Normalised(const Kovan_Vector3& v) {
  const float length = v.Length();
  return length > 0.0f ? v * (1.0f / length) : v;
}

// The camera's right and up vectors: its orientation's first and second columns.
CardSpread CameraSpread(const Kovan_RenderCamera& camera) {
  const auto& m = camera.m_afOrientation;
  return {Normalised({m[0][0], m[1][0], m[2][0]}), Normalised({m[0][1], m[1][1], m[2][1]})};
}

float InstanceScale(const Kovan_Botanical_Instance& instance) {
  return Kovan_Vector3{instance.Element(0, 0), instance.Element(0, 1), instance.Element(0, 2)}.Length();
}

// One drawn instance of the frame and its level-of-detail parameter.
struct DrawnInstance {
  const Kovan_Botanical_Set* m_pxSet;
  Kovan_Botanical_Group* m_pxGroup;
  uint32_t m_uIndex;
  float m_fLod;
};

void DrawBatch(IDirect3DDevice9* device, const Kovan_Botanical_MeshBatch& batch, const DrawnInstance& drawn,
               const CardSpread* spread) {
  std::vector<DrawnVertex>& scratch = TheRender().m_axScratch;
  scratch.clear();
  const Kovan_Botanical_Set& set = *drawn.m_pxSet;
  const Kovan_Botanical_Instance& instance = drawn.m_pxGroup->m_axInstances[drawn.m_uIndex];
  const Kovan_Vector3 tip = SpringOffset(*drawn.m_pxGroup, drawn.m_uIndex);
  const Kovan_Vector3 rest = set.m_pxParams != nullptr ? set.m_pxParams->m_xRest : Kovan_Vector3{};
  const float scale = InstanceScale(instance);
  float prelight[3];
  for (int32_t c = 0; c < 3; ++c)
    prelight[c] =
        static_cast<float>(instance.m_auPrelight[c]) * instance.m_fPrelightScale + instance.m_fPrelightBias;
  for (const Kovan_Botanical_Vertex& v : batch.m_axVertices) {
    Kovan_Vector3 p = Place(instance, v.m_xPosition, tip, rest);
    if (spread != nullptr)
      p = p + (spread->m_xRight * v.m_afCorner[0] + spread->m_xUp * v.m_afCorner[1]) * scale;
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
  if (spread != nullptr) ++TheRender().m_xLastDraw.m_iBillboards;
}

// Draws the batches of `list` of every LOD whose window holds the instance's parameter.
void DrawList(IDirect3DDevice9* device, const DrawnInstance& drawn, int32_t list, const CardSpread* spread) {
  const Kovan_Botanical_Set& set = *drawn.m_pxSet;
  for (size_t lod = 0; lod < set.m_axLods.size(); ++lod) {
    const Kovan_Botanical_Lod& l = set.m_axLods[lod];
    const uint16_t model = ModelValue(*drawn.m_pxGroup, drawn.m_uIndex, lod);
    if (model == kKovanBotanicalNoModel || model >= l.m_auVariantOfModel.size()) continue;
    const uint32_t variant = l.m_auVariantOfModel[model];
    if (variant >= l.m_axVariants.size()) continue;
    for (const Kovan_Botanical_MeshBatch& batch : l.m_axVariants[variant].m_axMeshes[list]) {
      if (batch.m_xHeader.m_fLodStart <= drawn.m_fLod && drawn.m_fLod < batch.m_xHeader.m_fLodEnd &&
          batch.m_auIndices.size() >= 3)
        DrawBatch(device, batch, drawn, spread);
    }
  }
}

// The cube round the instance, half the set's radius times the length of its first row.
bool InstanceVisible(const Kovan_Botanical_Set& set, const Kovan_Botanical_Instance& instance) {
  const float half = set.m_fRadius * InstanceScale(instance);
  const Kovan_Vector3 extent{half, half, half};
  return Kovan_RenderCamera_IsBoundsVisible(
      Kovan_Bounds::FromMinMax(instance.m_xPosition - extent, instance.m_xPosition + extent));
}

// Flags the group's visible instances drawn and lists them with their parameters.
void CollectGroup(const Kovan_RenderCamera& camera, const Kovan_Botanical_Set& set, Kovan_Botanical_Group& group,
                  std::vector<DrawnInstance>* drawn) {
  const Kovan_Vector3 eye{camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
  const auto width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  ++TheRender().m_xLastDraw.m_iGroups;
  for (uint32_t i = 0; i < group.m_axInstances.size(); ++i) {
    Kovan_Botanical_Instance& instance = group.m_axInstances[i];
    if (!InstanceVisible(set, instance)) continue;
    instance.m_uDrawn = 1;
    ++TheRender().m_xLastDraw.m_iInstances;
    const float distance = (instance.m_xPosition - eye).Length();
    drawn->push_back(
        {&set, &group, i, Kovan_Botanical_LodParameter(set.m_afTuning, distance, camera.m_fHorizontalTangent, width)});
  }
}

std::vector<DrawnInstance> CollectFrame(const Kovan_RenderCamera& camera) {
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  std::vector<DrawnInstance> drawn;
  for (uint32_t g = 0; g < system.GetGroupCount(); ++g) {
    Kovan_Botanical_Group* group = system.GetGroup(g);
    const Kovan_Botanical_Set* set = group != nullptr ? system.FindSet(group->m_uSetId) : nullptr;
    if (set == nullptr || group->m_axInstances.empty() || !Kovan_RenderCamera_IsBoundsVisible(group->m_xBounds))
      continue;
    CollectGroup(camera, *set, *group, &drawn);
  }
  return drawn;
}

// Runs `draw` under the named effect's first technique (when the effect exists).
template <typename Draw>
void UnderEffect(const char* name, Draw draw) {
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(name));
  if (effect != nullptr) Kovan_PC_Effect_MakeCurrent(effect, 0);
  draw();
  if (effect != nullptr) Kovan_PC_Effect_EndIfCurrent(effect);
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
  const std::vector<DrawnInstance> drawn = CollectFrame(*camera);
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaBlend(false);
  states.SetDepthTest(true);
  states.SetDepthWrite(true);
  device->SetVertexDeclaration(r.m_pxDeclaration);
  const Kovan_SFX_Programs programs(device, Kovan_SFX_VertexProgram::World);
  Kovan_PC_ApplyCurrentView();
  programs.SetView();
  UnderEffect("Bot_3D_Prelighting_Pass", [&] {
    for (int32_t list : {kKovanBotanicalOneSided, kKovanBotanicalDualSided}) {
      states.SetCullMode(list == kKovanBotanicalOneSided ? 1 : 0);
      for (const DrawnInstance& d : drawn) DrawList(device, d, list, nullptr);
    }
  });
  states.SetCullMode(0);
  const CardSpread spread = CameraSpread(*camera);
  UnderEffect("Bot_Billboard_Prelighting_Pass", [&] {
    for (const DrawnInstance& d : drawn) DrawList(device, d, kKovanBotanicalBillboards, &spread);
  });
}

const Kovan_BotanicalDraw& Kovan_Botanical_GetLastDraw() { return TheRender().m_xLastDraw; }

void Kovan_Botanical_DeviceStart() {
  Kovan_SFX_MakeColouredTexturedDeclaration(&TheRender().m_pxDeclaration);
}

void Kovan_Botanical_DeviceStop() {
  Kovan_SFX_ReleaseDeclaration(&TheRender().m_pxDeclaration);
  TheRender().m_axScratch.clear();
}
