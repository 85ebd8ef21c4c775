/*
 * Records draws between Begin and Flush as keyed items, sorts them by key and draws them in
 * ascending order. Opaque objects and models take one item with a low key, while other draws take
 * one item per view with a distance key that has bit 31 set. Flush notes where those high keys
 * start, and DrawSecondPass replays the table from there. Items hold plain pointers to objects,
 * model instances and callbacks, so these must stay alive until the second pass is over.
 */
#include "engine/render/Kovan_Render_SortedList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"

namespace {

// Items stay where they were recorded and only the pointers in the table are sorted. Count and
// table outlive the flush because the second pass reads them again.
struct SortedList {
  Kovan_Render_SortItem items[kKovanSortMaxItems];
  Kovan_Render_SortItem* table[kKovanSortMaxItems] = {};
  int32_t bytesUsed = 0;
  int32_t count = 0;
  bool collecting = false;
  // Index in the sorted table of the first item with bit 31 set, or -1 when there is no tail to
  // replay.
  int32_t secondPassStart = -1;
  bool secondPass = false;
};

SortedList g_list;
Kovan_Render_SortedListModelFunctions g_modelFunctions;

// Leaves count and bytesUsed alone; both callers clear them afterwards.
void RestartCollecting() {
  g_list.collecting = true;
  g_list.secondPassStart = -1;
  g_list.secondPass = false;
}

// Every view of the mask from the last to the first, as its own item keyed by distance.
template <typename Fill>
void AddPerView(uint32_t viewMask, uint32_t size, const float position[3], Fill fill) {
  for (int32_t view = Kovan_RenderCamera_GetViewCount() - 1; view >= 0; --view) {
    const uint32_t bit = 1u << view;
    if ((viewMask & bit) == 0) continue;
    Kovan_Render_SortItem* item = Kovan_Render_SortedList_Alloc(size);
    // The item must be filled and keyed before the next Alloc, which may flush and sort the list.
    fill(*item);
    item->m_uViewMask = bit;
    item->SetDistanceKey(view, position);
  }
}

}  // namespace

void Kovan_Render_SortedList_SetModelFunctions(const Kovan_Render_SortedListModelFunctions& functions) {
  g_modelFunctions = functions;
}

uint32_t Kovan_Render_SortItem::SetDistanceKey(int32_t viewIndex, const float position[3]) {
  const Kovan_RenderCamera* view = Kovan_RenderCamera_GetView(viewIndex);
  float distance = 0.0f;
  // Without a view the distance stays 0, which gives key 0xFFFFFFFF and so the last place in the
  // order.
  if (view != nullptr) {
    const float dx = position[0] - view->m_afPosition[0];
    const float dy = position[1] - view->m_afPosition[1];
    const float dz = position[2] - view->m_afPosition[2];
    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  // NaN compares false and lands on the farthest key, which std::min would not give.
  if (!(distance < kKovanSortFarthestDistance)) distance = kKovanSortFarthestDistance;
  // Thousandths of a unit, inverted so that farther draws get smaller keys: distance 1 gives 1000
  // and key 0xFFFFFC17. The cap gives 2000000000, which is below 2^31, so bit 31 is set in every
  // distance key, the smallest being 0x88CA6BFF.
  m_uKey = ~static_cast<uint32_t>(std::lround(distance * 1000.0f));
  return m_uKey;
}

// Kind 3 with layer 4 gives 0x00030005, or 0x80030005 when late. A late key joins the second pass
// but sorts ahead of the distance keys. Layer -1 is the lowest that fits, as it gives 0 in the low
// half.
uint32_t Kovan_Render_SortItem::SetLayerKey(int32_t layer, bool late) {
  m_uKey = (static_cast<uint32_t>(m_iKind) << 16 | static_cast<uint32_t>(layer + 1)) | (late ? 0x80000000u : 0u);
  return m_uKey;
}

void Kovan_Render_SortItem::Draw() const {
  switch (m_iKind) {
    case kKovanSortKindObject:
      if (m_pxObject != nullptr) m_pxObject->Draw(m_uViewMask);
      break;
    case kKovanSortKindModelA:
    case kKovanSortKindModelB:
      if (g_modelFunctions.draw != nullptr) g_modelFunctions.draw(m_xModel, true);
      break;
    case kKovanSortKindCallback:
      if (m_pxCallback != nullptr) m_pxCallback->Draw(m_uViewMask);
      break;
    default:
      break;
  }
}

void Kovan_Render_SortedList_Begin() {
  RestartCollecting();
  g_list.count = 0;
  g_list.bytesUsed = 0;
}

Kovan_Render_SortItem* Kovan_Render_SortedList_Alloc(uint32_t size) {
  // The clamp lets an oversized request fit an emptied arena and keeps the cast from going
  // negative.
  const int32_t bytes = static_cast<int32_t>(std::min<uint32_t>(size, kKovanSortArenaBytes));
  // With the item sizes used here the count runs out first, since 768 model items take 64512 of
  // the 65536 bytes.
  if (g_list.bytesUsed + bytes > kKovanSortArenaBytes || g_list.count >= kKovanSortMaxItems) {
    Kovan_Render_SortedList_Flush();
    RestartCollecting();
    g_list.count = 0;
    g_list.bytesUsed = 0;
  }
  // The slot is reused from earlier frames, so it is reset to defaults before the caller fills it.
  Kovan_Render_SortItem* item = &g_list.items[g_list.count];
  *item = Kovan_Render_SortItem{};
  g_list.table[g_list.count] = item;
  g_list.count += 1;
  g_list.bytesUsed += bytes;
  return item;
}

void Kovan_Render_SortedList_AddObject(Kovan_Render_ObjectInstance* object, uint32_t viewMask) {
  if (!g_list.collecting || object == nullptr) return;
  auto fill = [object](Kovan_Render_SortItem& item) {
    item.m_iKind = kKovanSortKindObject;
    item.m_pxObject = object;
  };
  // Opaque objects need no depth order, so one item carries the whole view mask and sorts by
  // material. Any other alpha, or a blended material, goes by distance in each view.
  if (object->GetAlpha() == 1.0f && object->IsShapeOpaque()) {
    Kovan_Render_SortItem* item = Kovan_Render_SortedList_Alloc(kKovanSortObjectItemBytes);
    fill(*item);
    item->m_uViewMask = viewMask;
    item->m_uKey = Kovan_Render_SortedList_MaterialKey(object->GetShapeMaterialHash());
    return;
  }
  AddPerView(viewMask, kKovanSortObjectItemBytes, object->GetPosition(), fill);
}

void Kovan_Render_SortedList_AddModelDraw(Kovan_Animation_HierarchyInstance* instance, const float position[3],
                                          const float orientation[3][3], uint32_t viewMask, int32_t argument,
                                          const float point[3], float floatArgument) {
  if (!g_list.collecting) return;
  // Without a drawKind function, or with an answer other than model B, the draw counts as model A.
  const int32_t kind =
      g_modelFunctions.drawKind != nullptr ? g_modelFunctions.drawKind(instance) : kKovanSortKindModelA;
  auto fill = [&](Kovan_Render_SortItem& item) {
    item.m_iKind = kind == kKovanSortKindModelB ? kKovanSortKindModelB : kKovanSortKindModelA;
    Kovan_Render_ModelDrawArgs& args = item.m_xModel;
    args.m_pxInstance = instance;
    // Placement and point are copied, so the caller's arrays need not last until the flush.
    std::copy(position, position + 3, args.m_afPosition);
    for (int32_t row = 0; row < 3; ++row) std::copy(orientation[row], orientation[row] + 3, args.m_afOrientation[row]);
    args.m_uViewMask = viewMask;
    args.m_iArgument = argument;
    std::copy(point, point + 3, args.m_afPoint);
    args.m_fArgument = floatArgument;
  };
  // Without an isOpaque function every model is treated as translucent and sorted by distance.
  const bool opaque = g_modelFunctions.isOpaque != nullptr && g_modelFunctions.isOpaque(instance);
  if (opaque) {
    Kovan_Render_SortItem* item = Kovan_Render_SortedList_Alloc(kKovanSortModelItemBytes);
    fill(*item);
    item->m_uViewMask = viewMask;
    // The key reads the kind that fill has just stored, so fill has to run first.
    item->m_uKey = Kovan_Render_SortedList_ModelKey(item->m_iKind);
    return;
  }
  AddPerView(viewMask, kKovanSortModelItemBytes, position, fill);
}

// Callbacks are always keyed by distance, so they are drawn in the second pass as well. The
// position is read once, here, and later movement does not change the order.
void Kovan_Render_SortedList_AddCallback(Kovan_Render_SortCallback* callback, uint32_t viewMask) {
  if (!g_list.collecting || callback == nullptr) return;
  float position[3] = {};
  callback->GetPosition(position);
  AddPerView(viewMask, kKovanSortCallbackItemBytes, position, [callback](Kovan_Render_SortItem& item) {
    item.m_iKind = kKovanSortKindCallback;
    item.m_pxCallback = callback;
  });
}

void Kovan_Render_SortedList_Flush() {
  if (!g_list.collecting) return;
  // Collecting ends before anything is drawn, so an Add call made from within a draw returns
  // without changing the table being walked.
  g_list.collecting = false;
  if (g_list.count == 0) return;
  // The sort is not stable: draws with equal keys may come out in any order.
  std::sort(g_list.table, g_list.table + g_list.count,
            [](const Kovan_Render_SortItem* a, const Kovan_Render_SortItem* b) { return a->m_uKey < b->m_uKey; });
  g_list.secondPass = false;
  g_list.secondPassStart = -1;
  Kovan_PC_BeginSortedList();
  for (int32_t i = 0; i < g_list.count; ++i) {
    const Kovan_Render_SortItem* item = g_list.table[i];
    // Keys ascend, so everything from the first one with bit 31 to the end belongs to the tail.
    if ((item->m_uKey & 0x80000000u) != 0 && g_list.secondPassStart < 0) g_list.secondPassStart = i;
    item->Draw();
  }
}

// Clearing the start index at the end makes a second call do nothing until another flush finds a
// tail.
void Kovan_Render_SortedList_DrawSecondPass() {
  if (g_list.count < 1 || g_list.secondPassStart < 0) return;
  g_list.secondPass = true;
  Kovan_PC_BeginSortedList();
  for (int32_t i = g_list.secondPassStart; i < g_list.count; ++i) g_list.table[i]->Draw();
  g_list.secondPass = false;
  g_list.secondPassStart = -1;
}

bool Kovan_Render_SortedList_IsCollecting() { return g_list.collecting; }
bool Kovan_Render_SortedList_IsSecondPass() { return g_list.secondPass; }
int32_t Kovan_Render_SortedList_GetCount() { return g_list.count; }
int32_t Kovan_Render_SortedList_GetBytesUsed() { return g_list.bytesUsed; }
int32_t Kovan_Render_SortedList_GetSecondPassStart() { return g_list.secondPassStart; }

// Gives recording order before the flush and sorted order after it; null outside the count.
const Kovan_Render_SortItem* Kovan_Render_SortedList_GetItem(int32_t index) {
  if (index < 0 || index >= g_list.count) return nullptr;
  return g_list.table[index];
}

uint32_t Kovan_Render_SortedList_MaterialKey(uint32_t materialHash) {
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(materialHash, true);
  if (material == nullptr) return 1;
  // The kind is 0, so the key is just the row plus 1, and row 0 shares key 1 with shapes that have
  // no material.
  return static_cast<uint32_t>(kKovanSortKindObject) << 16 | static_cast<uint32_t>(material->m_iLookupRow + 1);
}

// Gives 0x10000 for model A and 0x20000 for model B, above material keys whose row part fits in 16
// bits.
uint32_t Kovan_Render_SortedList_ModelKey(int32_t kind) { return static_cast<uint32_t>(kind) << 16; }

// Unlike Begin, this stops collecting and drops the model functions, so they must be installed
// again before models can be drawn.
void Kovan_Render_SortedList_Reset() {
  g_list.count = 0;
  g_list.bytesUsed = 0;
  g_list.collecting = false;
  g_list.secondPassStart = -1;
  g_list.secondPass = false;
  g_modelFunctions = {};
}
