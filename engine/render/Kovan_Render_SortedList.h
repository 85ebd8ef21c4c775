#pragma once
// The per-frame sorted render list. While the entity layer draws its render-object lists,
// draws are recorded as small items with a 32-bit key instead of being issued; the flush
// sorts them and draws opaque static shapes grouped by material, then opaque models,
// then every translucent or per-view draw from the farthest to the nearest. The
// translucent tail (keys with bit 31 set) is drawn again after the deferred lighting
// with the second-pass flag on, which the drawing code reads.
//
// One list, main thread only. The arena and the table are fixed: a full list is flushed
// early and collection goes on, so no draw is ever dropped. The arena's bytes are counted
// in the item sizes of the list's format (16 bytes for objects and callbacks, 84 for
// model draws) whatever this build's records take, so early flushes come where they
// always did.

#include <cstdint>

class Kovan_Render_ObjectInstance;
class Kovan_Animation_HierarchyInstance;

inline constexpr int32_t kKovanSortArenaBytes = 65536;
inline constexpr int32_t kKovanSortMaxItems = 768;
inline constexpr uint32_t kKovanSortObjectItemBytes = 16;
inline constexpr uint32_t kKovanSortModelItemBytes = 84;
inline constexpr uint32_t kKovanSortCallbackItemBytes = 16;
inline constexpr float kKovanSortFarthestDistance = 2000000.0f;

enum Kovan_Render_SortKind : int32_t {
  kKovanSortKindObject = 0,
  kKovanSortKindModelA = 1,
  kKovanSortKindModelB = 2,
  kKovanSortKindCallback = 3,
};

// An object the entity layer draws late; the first operation draws it.
class Kovan_Render_SortCallback {
 public:
  virtual void Draw(uint32_t viewMask) = 0;
  // Its position, from its transform record.
  virtual void GetPosition(float out[3]) const = 0;

 protected:
  ~Kovan_Render_SortCallback() = default;
};

struct Kovan_Render_ModelDrawArgs {
  Kovan_Animation_HierarchyInstance* m_pxInstance = nullptr;
  float m_afPosition[3] = {};
  float m_afOrientation[3][3] = {};
  uint32_t m_uViewMask = 0;
  int32_t m_iArgument = 0;
  float m_afPoint[3] = {};
  float m_fArgument = 0.0f;
};

// The animation layer's side of model draws (its drawing paths and its draw call).
struct Kovan_Render_SortedListModelFunctions {
  // 1 or 2: which of the model renderer's two paths the instance takes.
  int32_t (*drawKind)(const Kovan_Animation_HierarchyInstance* instance) = nullptr;
  // True when its alpha is exactly 1 and every part of its model is opaque.
  bool (*isOpaque)(const Kovan_Animation_HierarchyInstance* instance) = nullptr;
  void (*draw)(const Kovan_Render_ModelDrawArgs& args, bool fromList) = nullptr;
};
void Kovan_Render_SortedList_SetModelFunctions(const Kovan_Render_SortedListModelFunctions& functions);

struct Kovan_Render_SortItem {
  int32_t m_iKind = kKovanSortKindObject;
  uint32_t m_uKey = 0;
  uint32_t m_uViewMask = 0;
  Kovan_Render_ObjectInstance* m_pxObject = nullptr;
  Kovan_Render_SortCallback* m_pxCallback = nullptr;
  Kovan_Render_ModelDrawArgs m_xModel;

  // The key of a draw at `position` seen from view `viewIndex`: farther first, all after
  // the material and model keys.
  uint32_t SetDistanceKey(int32_t viewIndex, const float position[3]);
  uint32_t SetLayerKey(int32_t layer, bool late);
  void Draw() const;
};

void Kovan_Render_SortedList_Begin();
// The next item, counted as `size` bytes of the arena; flushes a full list first.
Kovan_Render_SortItem* Kovan_Render_SortedList_Alloc(uint32_t size);
void Kovan_Render_SortedList_AddObject(Kovan_Render_ObjectInstance* object, uint32_t viewMask);
void Kovan_Render_SortedList_AddModelDraw(Kovan_Animation_HierarchyInstance* instance, const float position[3],
                                          const float orientation[3][3], uint32_t viewMask, int32_t argument,
                                          const float point[3], float floatArgument);
void Kovan_Render_SortedList_AddCallback(Kovan_Render_SortCallback* callback, uint32_t viewMask);
void Kovan_Render_SortedList_Flush();
void Kovan_Render_SortedList_DrawSecondPass();

bool Kovan_Render_SortedList_IsCollecting();
bool Kovan_Render_SortedList_IsSecondPass();
int32_t Kovan_Render_SortedList_GetCount();
int32_t Kovan_Render_SortedList_GetBytesUsed();
int32_t Kovan_Render_SortedList_GetSecondPassStart();
const Kovan_Render_SortItem* Kovan_Render_SortedList_GetItem(int32_t index);

// The material key of a static shape's material (1 when none) and the model key.
uint32_t Kovan_Render_SortedList_MaterialKey(uint32_t materialHash);
uint32_t Kovan_Render_SortedList_ModelKey(int32_t kind);

// The list and its functions back to their start (tests and restarts).
void Kovan_Render_SortedList_Reset();
