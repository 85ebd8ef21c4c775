/*
 * Draws one frame of foliage in three steps over one list per set: culling, then mesh and
 * billboard batches, then imposters. CollectFrame walks the groups, keeps the visible instances
 * with their level-of-detail parameters and picks out the far groups. DrawMeshes filters that list
 * for each batch and draws the matches instanced; DrawImposters draws quads for far groups or for
 * single plants. The Render singleton keeps the dynamic rings, the scratch records and the
 * capacity between frames. The instance ring must be reserved before the draws and the capacity
 * raised only after them, so that a run fits the ring it is copied into.
 */
#include "engine/fx/Kovan_BotanicalRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalBuffers.h"
#include "engine/fx/Kovan_BotanicalImposter.h"
#include "engine/fx/Kovan_BotanicalPasses.h"
#include "engine/fx/Kovan_BotanicalRoutines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_DynamicBuffer.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Render_IndexRangeMerger.h"

namespace {

constexpr uint32_t kFirstCapacity = 1000;
constexpr uint32_t kFramesDeep = 3;
constexpr uint32_t kMergerRanges = 50;
// 65535 is 3 x 21845, so a run cut at this length breaks between triangles; a length not divisible
// by 3 would start the next piece inside one.
constexpr UINT kLargestPiece = 65535;

// One drawn instance of the frame and its level-of-detail parameter.
struct DrawnInstance {
  // The pointer and index find both the instance and its state record, so groups and their
  // instance lists must not change until the frame is drawn.
  Kovan_Botanical_Group* m_pxGroup;
  uint32_t m_uIndex;
  float m_fLod;
};

// A set's share of the frame: its drawn instances and the groups far enough away to be
// drawn as imposters.
struct SetFrame {
  const Kovan_Botanical_Set* m_pxSet = nullptr;
  float m_fScale = 0.0f;
  std::vector<DrawnInstance> m_axDrawn;
  std::vector<const Kovan_Botanical_Group*> m_apxFar;
};

struct Render {
  Kovan_PC_DynamicVertexBuffer m_xInstances;
  Kovan_PC_DynamicIndexBuffer m_xQuadIndices;  // six indices of each instance drawn by its own quad
  // Scratch space that DrawBatch refills for each batch; it is cleared, not freed, so its memory
  // is reused.
  std::vector<Kovan_BotanicalInstanceData> m_axRecords;
  // The most records one instanced draw takes. ReserveInstances sizes the ring from it, so it must
  // not rise between that call and the draws.
  uint32_t m_uCapacity = kFirstCapacity;
  Kovan_Render_IndexRangeNode m_axNodes[kMergerRanges];
  Kovan_Render_IndexRangeNode* m_apxStack[kMergerRanges + kKovanIndexRangeStackExtra] = {};
  Kovan_Render_IndexRangeMerger m_xMerger;
  Kovan_BotanicalDraw m_xLastDraw;
};

Render& TheRender() {
  static Render render;
  return render;
}

// Reads one LOD's 16-bit value from the instance's state record. The values lie two bytes apart
// from the layout's slot offset: with slots at byte 12, LOD 2 is read at byte 16. A layout without
// slots, or an instance past the state count, gives 0 and no record is read.
uint16_t ModelValue(Kovan_Botanical_Group& group, uint32_t instance, size_t lod) {
  const uint32_t slots = group.m_xLayout.m_uModelSlots;
  if (slots == kKovanBotanicalNone || instance >= group.m_uStateCount) return 0;
  uint16_t value = 0;
  std::memcpy(&value, group.StateRecord(instance) + slots + 2 * lod, sizeof(value));
  return value;
}

// Without a spring in the layout, or for an instance past the state count, the default-constructed
// vector is returned and no record is read.
Kovan_Vector3 SpringOffset(Kovan_Botanical_Group& group, uint32_t instance) {
  Kovan_Vector3 tip;
  const uint32_t spring = group.m_xLayout.m_uSpring;
  if (spring != kKovanBotanicalNone && instance < group.m_uStateCount)
    std::memcpy(&tip, group.StateRecord(instance) + spring, sizeof(tip));
  return tip;
}

Kovan_Vector3 Eye(const Kovan_RenderCamera& camera) {
  return {camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
}

// The first row's length stands for the whole scale, so a matrix scaled unevenly is measured by
// that row alone. InstancedVertex sizes a billboard's card in the same way.
float InstanceScale(const Kovan_Botanical_Instance& instance) {
  return Kovan_Vector3{instance.Element(0, 0), instance.Element(0, 1), instance.Element(0, 2)}.Length();
}

// The cube round the instance, half the set's radius times the length of its first row.
bool InstanceVisible(const Kovan_Botanical_Set& set, const Kovan_Botanical_Instance& instance) {
  const float half = set.m_fRadius * InstanceScale(instance);
  const Kovan_Vector3 extent{half, half, half};
  return Kovan_RenderCamera_IsBoundsVisible(
      Kovan_Bounds::FromMinMax(instance.m_xPosition - extent, instance.m_xPosition + extent));
}

// A group is drawn in one go from its imposter quads when its set has them, it has no
// model slots to choose other models by, and it lies beyond the set's threshold.
bool IsFar(const SetFrame& frame, const Kovan_Botanical_Group& group, const Kovan_Vector3& eye) {
  const Kovan_Botanical_Set& set = *frame.m_pxSet;
  if (!set.m_bImposters || group.m_uIndexCount == 0 || group.m_xLayout.m_uModelSlots != kKovanBotanicalNone)
    return false;
  // Only the distance is screen-scaled; the radius is added as it is, so the far side of the group
  // counts. With scale 1, bias 10, range 80 and threshold 0.75, a group of radius 5 is far from
  // distance 65 on: (65 + 5 - 10) / 80 = 0.75. A range of 0 makes no group far and avoids the
  // division.
  const float distance = (group.m_xBounds.Centre() - eye).Length();
  const float range = set.m_afTuning[2];
  return range != 0.0f &&
         (distance * frame.m_fScale + group.m_xBounds.GetRadius() - set.m_afTuning[0]) / range >= set.m_afTuning[3];
}

// Flags the group's visible instances drawn and lists them with their parameters.
void CollectGroup(const Kovan_RenderCamera& camera, Kovan_Botanical_Group& group, SetFrame* frame) {
  const Kovan_Vector3 eye = Eye(camera);
  const auto width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  ++TheRender().m_xLastDraw.m_iGroups;
  // A far group's instances still go through the loop below, so a mesh batch whose window holds
  // their parameter draws them as well as the quads.
  if (IsFar(*frame, group, eye)) frame->m_apxFar.push_back(&group);
  const Kovan_Botanical_Set& set = *frame->m_pxSet;
  for (uint32_t i = 0; i < group.m_axInstances.size(); ++i) {
    Kovan_Botanical_Instance& instance = group.m_axInstances[i];
    if (!InstanceVisible(set, instance)) continue;
    instance.m_uDrawn = 1;
    ++TheRender().m_xLastDraw.m_iInstances;
    const float distance = (instance.m_xPosition - eye).Length();
    frame->m_axDrawn.push_back(
        {&group, i, Kovan_Botanical_LodParameter(set.m_afTuning, distance, camera.m_fHorizontalTangent, width)});
  }
}

// The frames are all made before a group is looked at, because adding one later could move the
// vector under the pointer CollectGroup fills through. They point at the system's sets, which must
// stay in place until drawing ends. Groups of a set without LODs find no frame and are neither
// drawn nor counted.
std::vector<SetFrame> CollectFrame(const Kovan_RenderCamera& camera) {
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  std::vector<SetFrame> frames;
  const auto width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  for (const Kovan_Botanical_Set& set : system.Sets()) {
    if (!set.m_axLods.empty())
      frames.push_back({&set, Kovan_Botanical_ScreenScale(set.m_afTuning, camera.m_fHorizontalTangent, width), {}, {}});
  }
  for (uint32_t g = 0; g < system.GetGroupCount(); ++g) {
    Kovan_Botanical_Group* group = system.GetGroup(g);
    // Testing the group's bounds first spares a group outside the view the test of each instance.
    if (group == nullptr || group->m_axInstances.empty() || !Kovan_RenderCamera_IsBoundsVisible(group->m_xBounds))
      continue;
    const auto frame = std::find_if(frames.begin(), frames.end(),
                                    [&](const SetFrame& f) { return f.m_pxSet->m_uId == group->m_uSetId; });
    if (frame != frames.end()) CollectGroup(camera, *group, &*frame);
  }
  return frames;
}

void SetRegister(IDirect3DDevice9* device, UINT r, const Kovan_Vector3& v, float w) {
  const float values[4] = {v.x, v.y, v.z, w};
  device->SetVertexShaderConstantF(r, values, 1);
}

float Fade(const Kovan_Botanical_BatchHeader& header, float t) {
  const float f =
      std::clamp(std::min((t - header.m_fLodStart) * header.m_fFadeInScale, (header.m_fLodEnd - t) * header.m_fFadeOutScale),
                 0.0f, 1.0f);
  return (1.0f - f) * (1.0f - header.m_fMinAlpha) + header.m_fMinAlpha;
}

// The position becomes the fourth column of the rows, so a world coordinate is one dot product
// plus that column. The twelve prelight values fill three colours of four: value 7 lands in colour
// 1, component 3.
Kovan_BotanicalInstanceData InstanceRecord(const DrawnInstance& drawn, float fade) {
  const Kovan_Botanical_Instance& instance = drawn.m_pxGroup->m_axInstances[drawn.m_uIndex];
  Kovan_BotanicalInstanceData out{};
  const float position[3] = {instance.m_xPosition.x, instance.m_xPosition.y, instance.m_xPosition.z};
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) out.m_afRows[r][c] = instance.Element(r, c);
    out.m_afRows[r][3] = position[r];
  }
  for (int32_t k = 0; k < 12; ++k) out.m_afColours[k / 4][k % 4] = instance.Prelight(k);
  const Kovan_Vector3 tip = SpringOffset(*drawn.m_pxGroup, drawn.m_uIndex);
  out.m_afSpring[0] = tip.x;
  out.m_afSpring[1] = tip.y;
  out.m_afSpring[2] = tip.z;
  out.m_fFade = fade;
  return out;
}

// One instanced draw of the batch for the records: the batch's vertices repeated once a
// record, each record handed to its repeat through the instance stream.
void DrawInstanced(IDirect3DDevice9* device, int32_t list, const Kovan_Botanical_MeshBatch& batch,
                   const Kovan_BotanicalInstanceData* records, uint32_t count) {
  Render& r = TheRender();
  const Kovan_BotanicalRecord which =
      list == kKovanBotanicalBillboards ? kKovanBotanicalBillboardRecord : kKovanBotanicalMeshRecord;
  const Kovan_BotanicalBuffer& buffer = Kovan_Botanical_GetBuffer(which);
  if (buffer.m_pxVertices == nullptr || buffer.m_pxIndices == nullptr) return;
  const UINT stride = Kovan_Botanical_RecordStride(which);
  const uint32_t bytes = count * static_cast<uint32_t>(sizeof(Kovan_BotanicalInstanceData));
  void* data = nullptr;
  uint32_t offset = 0;
  // A refused lock loses this run only; the batch's later runs still try.
  if (!r.m_xInstances.Lock(bytes, &data, &offset)) return;
  std::memcpy(data, records, bytes);
  r.m_xInstances.Unlock(bytes);
  // The stream starts at the batch's first vertex, so its indices count from 0 and the draw's base
  // and lowest vertex are both 0.
  device->SetStreamSource(0, buffer.m_pxVertices, batch.m_uBaseVertex * stride, stride);
  // Stream 0 is repeated once a record while stream 1 steps one record a repeat: 200 records draw
  // 200 copies in one call. The frequency outlasts the draw, so DrawImposterBatch sets stream 0
  // back to 1.
  device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | count);
  device->SetStreamSource(1, r.m_xInstances.Buffer(), offset, sizeof(Kovan_BotanicalInstanceData));
  device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
  device->SetIndices(buffer.m_pxIndices);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(batch.m_axVertices.size()),
                               batch.m_uFirstIndex, static_cast<UINT>(batch.m_auIndices.size() / 3));
  ++r.m_xLastDraw.m_iDraws;
}

// Makes room for three frames of `capacity` records; false when the device refuses.
bool ReserveInstances(uint32_t capacity) {
  // A ring already large enough is kept, so it is created again only when the capacity has grown:
  // 1000 asks for room for 3000 records, 2500 for 7500.
  Kovan_PC_DynamicVertexBuffer& ring = TheRender().m_xInstances;
  const uint32_t bytes = kFramesDeep * capacity * static_cast<uint32_t>(sizeof(Kovan_BotanicalInstanceData));
  return ring.Size() >= bytes || ring.Create(bytes);
}

// The set's instances that the batch draws (by their model in the LOD and their parameter
// in its window), under the batch's pass in runs of at most the capacity.
void DrawBatch(IDirect3DDevice9* device, const Kovan_RenderCamera& camera, const SetFrame& frame, size_t lod,
               uint32_t variant, int32_t list, const Kovan_Botanical_MeshBatch& batch) {
  Render& r = TheRender();
  const Kovan_Botanical_Lod& l = frame.m_pxSet->m_axLods[lod];
  const Kovan_Botanical_BatchHeader& header = batch.m_xHeader;
  r.m_axRecords.clear();
  for (const DrawnInstance& d : frame.m_axDrawn) {
    // The LOD's table turns the model value into a variant, so within a LOD an instance matches
    // one variant at most. The window is half open: a parameter of 0.5 belongs to a batch that
    // starts at 0.5, not to one that ends there, so neighbouring windows do not both draw it.
    const uint16_t model = ModelValue(*d.m_pxGroup, d.m_uIndex, lod);
    if (model == kKovanBotanicalNoModel || model >= l.m_auVariantOfModel.size() ||
        l.m_auVariantOfModel[model] != variant || d.m_fLod < header.m_fLodStart || d.m_fLod >= header.m_fLodEnd)
      continue;
    r.m_axRecords.push_back(InstanceRecord(d, Fade(header, d.m_fLod)));
    ++r.m_xLastDraw.m_iBatches;
    if (list == kKovanBotanicalBillboards) ++r.m_xLastDraw.m_iBillboards;
  }
  // Leaving here, before a state is set or a pass made, keeps a batch without instances down to
  // the cost of the scan.
  if (r.m_axRecords.empty()) return;
  // The order matters: states, then the pass, then its values, and Begin last, because the values
  // must be set before the pass begins.
  Kovan_Botanical_SetBatchStates(list, header);
  const bool billboards = list == kKovanBotanicalBillboards;
  Kovan_BotanicalPass pass(billboards ? "Bot_Billboard_Prelighting_Pass" : "Bot_3D_Prelighting_Pass",
                           Kovan_BotanicalProgram::Instanced);
  Kovan_Botanical_SetBatchValues(pass, list, header, camera);
  device->SetVertexDeclaration(Kovan_Botanical_GetDeclaration(billboards ? kKovanBotanicalBillboardDeclaration
                                                                         : kKovanBotanicalMeshDeclaration));
  if (!pass.Begin()) return;
  const auto count = static_cast<uint32_t>(r.m_axRecords.size());
  // Runs keep within the capacity the ring was reserved for: 2500 records at capacity 1000 go as
  // 1000, 1000 and 500.
  for (uint32_t first = 0; first < count; first += r.m_uCapacity)
    DrawInstanced(device, list, batch, r.m_axRecords.data() + first, std::min(r.m_uCapacity, count - first));
}

void DrawList(IDirect3DDevice9* device, const Kovan_RenderCamera& camera, const SetFrame& frame, int32_t list) {
  const Kovan_Botanical_Set& set = *frame.m_pxSet;
  // Written first so that a set without parameters does not inherit the previous set's rest
  // vector. With w = 0 the height in InstancedVertex is 0 and the spring moves nothing.
  SetRegister(device, kKovanBotanicalRestRegister, {}, 0.0f);
  if (set.m_pxParams != nullptr) {
    const Kovan_Vector3& rest = set.m_pxParams->m_xRest;
    const float length = rest.LengthSquared();
    // One over the squared length turns the routine's dot product into a height of 0 to 1 along
    // the rest vector. A rest of (0, 2, 0) gives 0.25, so a vertex 1 unit up gets 2 x 0.25 = 0.5.
    // A rest of length 0 gives 0, not a division by zero.
    SetRegister(device, kKovanBotanicalRestRegister, rest, length > 0.0f ? 1.0f / length : 0.0f);
  }
  for (size_t lod = 0; lod < set.m_axLods.size(); ++lod) {
    const Kovan_Botanical_Lod& l = set.m_axLods[lod];
    for (uint32_t v = 0; v < l.m_axVariants.size(); ++v)
      for (const Kovan_Botanical_MeshBatch& batch : l.m_axVariants[v].m_axMeshes[list])
        if (batch.m_auIndices.size() >= 3) DrawBatch(device, camera, frame, lod, v, list, batch);
  }
}

// The list is the outer loop, so the one-sided batches of all sets come before the dual-sided
// ones, and billboards last. Sets therefore alternate, and DrawList has to write the rest register
// again on each call.
void DrawMeshes(IDirect3DDevice9* device, const Kovan_RenderCamera& camera, const std::vector<SetFrame>& frames) {
  for (int32_t list : {kKovanBotanicalOneSided, kKovanBotanicalDualSided, kKovanBotanicalBillboards})
    for (const SetFrame& frame : frames) DrawList(device, camera, frame, list);
}

// The range merger's flush: one run of far groups' quads, in pieces the 16-bit draw takes.
int DrawFarRun(const Kovan_Render_IndexRange* run, void* user) {
  auto* device = static_cast<IDirect3DDevice9*>(user);
  const UINT stride = Kovan_Botanical_RecordStride(kKovanBotanicalImposterRecord);
  // The key is the run's base vertex, applied as the stream's offset; the run's indices count from
  // there.
  device->SetStreamSource(0, Kovan_Botanical_GetBuffer(kKovanBotanicalImposterRecord).m_pxVertices, run->key * stride,
                          stride);
  IDirect3DVertexBuffer9* sway = nullptr;
  UINT swayOffset = 0, swayStride = 0;
  // Stream 1 tells whether the set sways: DrawImposterBatch leaves it null when it does not. It
  // must move by the same key as the quads, or vertices would take each other's sway: key 1000 at
  // stride 16 starts at byte 16000. GetStreamSource adds a reference, hence the Release.
  device->GetStreamSource(1, &sway, &swayOffset, &swayStride);
  if (sway != nullptr) {
    device->SetStreamSource(1, sway, run->key * swayStride, swayStride);
    sway->Release();
  }
  // A run of 150000 indices goes as pieces of 65535, 65535 and 18930.
  for (uint32_t first = run->firstIndex; first < run->endIndex; first += kLargestPiece) {
    const UINT count = std::min<UINT>(kLargestPiece, run->endIndex - first);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, run->minVertex, run->maxVertex - run->minVertex, first,
                                 count / 3);
    ++TheRender().m_xLastDraw.m_iImposterDraws;
  }
  return 1;
}

// Hands the ranges to the merger, flushing whenever its storage is full.
void DrawRanges(IDirect3DDevice9* device, const std::vector<Kovan_Render_IndexRange>& ranges) {
  Render& r = TheRender();
  r.m_xMerger.SetStorage(r.m_axNodes, r.m_apxStack, kMergerRanges);
  r.m_xMerger.SetCallbackOnly(DrawFarRun, device);
  for (const Kovan_Render_IndexRange& range : ranges) {
    if (r.m_xMerger.AddRange(range)) continue;
    // Drawing and clearing what is held makes room, and the range is then added again; without the
    // second AddRange its quads would be missing.
    r.m_xMerger.Flush();
    r.m_xMerger.Clear();
    r.m_xMerger.AddRange(range);
  }
  // Draws what is still held, then empties the merger so that the next batch does not draw these
  // ranges again.
  r.m_xMerger.Flush();
  r.m_xMerger.Clear();
}

// What an imposter pass draws: ranges of quads through an index buffer, distances at a scale.
struct QuadRanges {
  IDirect3DIndexBuffer9* m_pxIndices = nullptr;
  // Far groups set this to their set's screen scale; quads drawn plant by plant leave it at 1.
  float m_fScale = 1.0f;
  std::vector<Kovan_Render_IndexRange> m_axRanges;
};

// One imposter batch over the ranges; nothing when no view faces the camera closely
// enough or a buffer it needs is missing.
void DrawImposterBatch(IDirect3DDevice9* device, const Kovan_RenderCamera& camera, const Kovan_Botanical_Set& set,
                       const Kovan_Botanical_ImposterBatch& batch, const QuadRanges& quads) {
  const bool sways = set.m_pxParams != nullptr;
  IDirect3DVertexBuffer9* sway = Kovan_Botanical_GetBuffer(kKovanBotanicalSwayRecord).m_pxVertices;
  const Kovan_BotanicalImposterChoice choice = Kovan_Botanical_ChooseViews(batch, camera.m_afOrientation);
  // The checks come before the first state change, so a batch that cannot be drawn leaves the
  // device as it was. The sway buffer matters only to a set with parameters.
  if (choice.Count() == 0 || Kovan_Botanical_GetBuffer(kKovanBotanicalImposterRecord).m_pxVertices == nullptr ||
      quads.m_pxIndices == nullptr || (sways && sway == nullptr))
    return;
  const Kovan_BotanicalImposterData data = Kovan_Botanical_ImposterData(batch, choice, set.m_afTuning, quads.m_fScale);
  Kovan_Botanical_SetImposterStates(batch, choice);
  const bool twoViews = choice.Count() == 2;
  Kovan_BotanicalPass pass(Kovan_Botanical_ImposterEffect(choice.Count(), sways),
                           twoViews ? Kovan_BotanicalProgram::TwoViewImposter : Kovan_BotanicalProgram::Imposter);
  Kovan_Botanical_SetImposterValues(pass, batch, choice, data, camera);
  device->SetVertexDeclaration(Kovan_Botanical_GetDeclaration(sways ? kKovanBotanicalSwayingImposterDeclaration
                                                                    : kKovanBotanicalImposterDeclaration));
  // Instanced draws leave a repeat count on stream 0, which would otherwise apply to the quads
  // too.
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSource(1, sways ? sway : nullptr, 0, 16);
  device->SetIndices(quads.m_pxIndices);
  if (pass.Begin()) DrawRanges(device, quads.m_axRanges);
  device->SetStreamSource(1, nullptr, 0, 0);
}

// Both ends are one past the last: offset 400 with 40 vertices gives 400 to 440, and DrawFarRun
// subtracts them for its vertex count.
Kovan_Render_IndexRange GroupRange(const Kovan_Botanical_Group& group) {
  return {group.m_uBaseVertex, group.m_uVertexOffset, group.m_uVertexOffset + group.m_uVertexCount,
          group.m_uFirstIndex, group.m_uFirstIndex + group.m_uIndexCount};
}

// The far groups, whole, through every imposter batch of the set at the frame's scale.
void DrawFarGroups(IDirect3DDevice9* device, const Kovan_RenderCamera& camera, const SetFrame& frame) {
  QuadRanges quads{Kovan_Botanical_GetBuffer(kKovanBotanicalImposterRecord).m_pxIndices, frame.m_fScale, {}};
  // One list of ranges serves all the batches below, since they draw the same quads through
  // different views and materials.
  for (const Kovan_Botanical_Group* group : frame.m_apxFar) quads.m_axRanges.push_back(GroupRange(*group));
  TheRender().m_xLastDraw.m_iFarGroups += static_cast<int32_t>(frame.m_apxFar.size());
  for (const Kovan_Botanical_Lod& lod : frame.m_pxSet->m_axLods)
    for (const Kovan_Botanical_Variant& variant : lod.m_axVariants)
      for (const Kovan_Botanical_ImposterBatch& batch : variant.m_axImposters)
        DrawImposterBatch(device, camera, *frame.m_pxSet, batch, quads);
}

// Writes the quads' indices of the instances into the instance-quad index ring (in the
// quad buffer's index size), each instance's six indices one range; false when the ring
// refuses them.
bool WriteInstanceQuads(const std::vector<const DrawnInstance*>& drawn, QuadRanges* quads) {
  Kovan_PC_DynamicIndexBuffer& ring = TheRender().m_xQuadIndices;
  const IDirect3DIndexBuffer9* source = Kovan_Botanical_GetBuffer(kKovanBotanicalImposterRecord).m_pxIndices;
  const uint32_t width = source->Format() == D3DFMT_INDEX32 ? 4 : 2;
  const auto bytes = static_cast<uint32_t>(drawn.size()) * 6 * width;
  // The ring takes the quad buffer's index format and is made again when that differs or three
  // requests no longer fit. The floor of 1000 instances saves repeated growth: 200 plants with
  // 16-bit indices need 2400 bytes, but the ring is made with 3 x 12000 = 36000.
  if (ring.m_eFormat != source->Format() || ring.Size() < kFramesDeep * bytes) {
    ring.m_eFormat = source->Format();
    if (!ring.Create(kFramesDeep * std::max(bytes, kFirstCapacity * 6 * width))) return false;
  }
  void* data = nullptr;
  uint32_t offset = 0;
  if (!ring.Lock(bytes, &data, &offset)) return false;
  auto* out = static_cast<uint8_t*>(data);
  for (const DrawnInstance* d : drawn) {
    const Kovan_Botanical_Group& group = *d->m_pxGroup;
    uint32_t order[6];
    // Each instance has four vertices in its group's block: with offset 400, instance 3 starts at
    // vertex 412.
    Kovan_Botanical_QuadIndices(group.m_uVertexOffset + 4 * d->m_uIndex, order);
    for (int32_t i = 0; i < 6; ++i) {
      const auto narrow = static_cast<uint16_t>(order[i]);
      std::memcpy(out + width * i, width == 4 ? static_cast<const void*>(&order[i]) : &narrow, width);
    }
    // Turns a byte position into an index number: a lock at byte 2400 with 2-byte indices gives
    // 1200 for the first plant and 1206 for the next. The lock's offset must be a multiple of the
    // index width for this to hold.
    const uint32_t first = (offset + static_cast<uint32_t>(out - static_cast<uint8_t*>(data))) / width;
    quads->m_axRanges.push_back({group.m_uBaseVertex, group.m_uVertexOffset,
                                 group.m_uVertexOffset + group.m_uVertexCount, first, first + 6});
    out += 6 * width;
  }
  ring.Unlock(bytes);
  quads->m_pxIndices = ring.Buffer();
  return true;
}

// A set with model slots shows each instance whose model has imposters by its own quad:
// those at the end of the range (t = 1) or in the window of the variant's first batch.
void DrawInstanceImposters(IDirect3DDevice9* device, const Kovan_RenderCamera& camera, const SetFrame& frame) {
  const Kovan_Botanical_Set& set = *frame.m_pxSet;
  for (size_t lod = 0; lod < set.m_axLods.size(); ++lod) {
    const Kovan_Botanical_Lod& l = set.m_axLods[lod];
    for (uint32_t v = 0; v < l.m_axVariants.size() && v < l.m_auModelOfVariant.size(); ++v) {
      const std::vector<Kovan_Botanical_ImposterBatch>& batches = l.m_axVariants[v].m_axImposters;
      if (batches.empty()) continue;
      const Kovan_Botanical_BatchHeader& first = batches[0].m_xHeader;
      std::vector<const DrawnInstance*> drawn;
      for (const DrawnInstance& d : frame.m_axDrawn) {
        // A group without quads is passed over. The end of the range is tested apart because a
        // window excludes its upper end, so one ending at 1 would lose the plants whose parameter
        // was clamped to 1.
        if (d.m_pxGroup->m_uIndexCount != 0 && ModelValue(*d.m_pxGroup, d.m_uIndex, lod) == l.m_auModelOfVariant[v] &&
            (d.m_fLod >= 1.0f || (first.m_fLodStart <= d.m_fLod && d.m_fLod < first.m_fLodEnd)))
          drawn.push_back(&d);
      }
      QuadRanges quads;
      // The indices are written once and shared by the variant's batches; if the ring refuses
      // them, this variant is left out for the frame and the next one is tried.
      if (drawn.empty() || !WriteInstanceQuads(drawn, &quads)) continue;
      for (const Kovan_Botanical_ImposterBatch& batch : batches) DrawImposterBatch(device, camera, set, batch, quads);
    }
  }
}

void DrawImposters(IDirect3DDevice9* device, const Kovan_RenderCamera& camera, const std::vector<SetFrame>& frames) {
  // WriteInstanceQuads reads this buffer's format without a test of its own, so it relies on this
  // check.
  if (Kovan_Botanical_GetBuffer(kKovanBotanicalImposterRecord).m_pxIndices == nullptr) return;
  // The eye is the same for all sets, so one write serves all imposter passes; ImposterVertex
  // measures its distance from it.
  SetRegister(device, kKovanBotanicalEyeRegister, Eye(camera), 1.0f);
  for (const SetFrame& frame : frames) {
    if (!frame.m_pxSet->m_bImposters) continue;
    if (!frame.m_apxFar.empty()) DrawFarGroups(device, camera, frame);
    if (frame.m_pxSet->m_xLayout.m_uModelSlots != kKovanBotanicalNone) DrawInstanceImposters(device, camera, frame);
  }
}

// Grows the capacity to the largest set's instance count for the following frames.
void GrowCapacity(const std::vector<SetFrame>& frames) {
  // Runs after the draws because this frame's ring was reserved for the old capacity. A set of
  // 2500 instances is split this frame and fits one draw in the next.
  Render& r = TheRender();
  for (const SetFrame& frame : frames) r.m_uCapacity = std::max(r.m_uCapacity, static_cast<uint32_t>(frame.m_axDrawn.size()));
  r.m_xLastDraw.m_iCapacity = static_cast<int32_t>(r.m_uCapacity);
}

}  // namespace

float Kovan_Botanical_ScreenScale(const float (&tuning)[6], float tangent, float width) {
  const float scale = tuning[1], referenceTangent = tuning[4], referenceWidth = tuning[5];
  if (referenceTangent == 0.0f || width <= 0.0f) return 0.0f;
  return tangent * scale / referenceTangent * (referenceWidth / width);
}

// With k = 1, bias 10 and range 80, a distance of 50 gives (50 - 10) / 80 = 0.5. A result that is
// not finite becomes 0, as does a range of 0, so the windows are never compared with a NaN.
float Kovan_Botanical_LodParameter(const float (&tuning)[6], float distance, float tangent, float width) {
  const float bias = tuning[0], range = tuning[2];
  if (range == 0.0f) return 0.0f;
  const float t = (Kovan_Botanical_ScreenScale(tuning, tangent, width) * distance - bias) / range;
  return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

void Kovan_Botanical_RenderFrame() {
  Render& r = TheRender();
  // Cleared before the early returns, so a frame that is not drawn reports zeros and not the
  // previous frame's counts.
  r.m_xLastDraw = {};
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchBotanicals) || Kovan_Botanical_GetFade() <= 0.0f ||
      !Kovan_Botanical_IsShown() || device == nullptr || camera == nullptr ||
      Kovan_Botanical_GetDeclaration(kKovanBotanicalMeshDeclaration) == nullptr)
    return;
  const std::vector<SetFrame> frames = CollectFrame(*camera);
  // Culling is over by now, so visible instances stay flagged as drawn even when the ring cannot
  // be made.
  if (!ReserveInstances(r.m_uCapacity)) return;
  // From here on the code must reach Kovan_Botanical_RestoreStates; a return in between would
  // leave the foliage's states to the next renderer.
  Kovan_Botanical_BeginStates();
  Kovan_PC_ApplyCurrentView();
  DrawMeshes(device, *camera, frames);
  DrawImposters(device, *camera, frames);
  device->SetStreamSource(1, nullptr, 0, 0);
  Kovan_Botanical_RestoreStates();
  GrowCapacity(frames);
}

// Refers to the live counts, which the next Kovan_Botanical_RenderFrame resets; copy them to keep
// them.
const Kovan_BotanicalDraw& Kovan_Botanical_GetLastDraw() { return TheRender().m_xLastDraw; }

// Neither the instance ring nor the programs are made here: ReserveInstances makes the ring in a
// drawn frame and Kovan_Botanical_GetPrograms each program at its first use.
void Kovan_Botanical_DeviceStart() {
  Kovan_Botanical_FollowDevice(true);
  Kovan_Botanical_BuildBuffers();
}

void Kovan_Botanical_DeviceStop() {
  Kovan_Botanical_FollowDevice(false);
  Kovan_Botanical_ReleaseBuffers();
  Kovan_Botanical_ReleasePrograms();
  Render& r = TheRender();
  r.m_xInstances.Release();
  r.m_xQuadIndices.Release();
  // The ring is gone, so the capacity starts small again and grows with what the next frames draw.
  r.m_uCapacity = kFirstCapacity;
}
