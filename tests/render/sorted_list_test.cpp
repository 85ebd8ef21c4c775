// The per-frame sorted list: the draw order of a frame (opaque shapes by material, then
// the two model groups, then translucent far to near), the translucent second pass, the
// early flush of a full list, and that nothing is recorded outside Begin and Flush.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "tests/render/render_chunk_fixture.h"

namespace {

// Records objects, callbacks and model draws in the sorted list and checks what comes out, when
// and in which order. The shape and model hooks set up by the fixture, and the callbacks, append a
// name to g_drawLog instead of drawing, so a test compares whole frames as lists of strings. The
// hooks capture nothing and reach the fakes through the globals here, which the fixture empties
// before a test. A test calls Begin, adds draws, calls Flush, and may then ask for the second
// pass.
struct FakeShape {
  uint32_t materialHash = 0;
};

// Travels through the list disguised as an animation instance pointer. The hooks report `kind`,
// which picks the model group (1 is drawn before 2), and `opaque`, which when false moves the draw
// among the translucent ones.
struct FakeModel {
  std::string name;
  int32_t kind = 1;
  bool opaque = true;
};

std::map<uint32_t, FakeShape> g_shapes;
std::vector<std::string> g_drawLog;
// Keyed by address. An object has to be entered before it is drawn, or the draw hook would log an
// empty name.
std::map<const Kovan_Render_ObjectInstance*, std::string> g_objectNames;
// Times the forgetModelRenderCache hook ran: once for a flush with items, not at all for an empty
// one.
int32_t g_listHooks = 0;

// Asked at the moment of drawing, so a log entry tells whether it came from Flush or from the
// second pass.
std::string PassTag() { return Kovan_Render_SortedList_IsSecondPass() ? "2:" : ""; }

// A callback on the x axis. It is sorted with the translucent draws by the position it reports, so
// one at x = 0 comes after those farther out.
class NamedCallback final : public Kovan_Render_SortCallback {
 public:
  NamedCallback(std::string name, float x) : name_(std::move(name)), x_(x) {}
  void Draw(uint32_t viewMask) override { g_drawLog.push_back(PassTag() + name_ + "@" + std::to_string(viewMask)); }
  void GetPosition(float out[3]) const override {
    out[0] = x_;
    out[1] = out[2] = 0.0f;
  }

 private:
  std::string name_;
  float x_;
};

class SortedListTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_Render_SortedList_Reset();
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetViewCount(1);
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
    // The reset comes before the hook is set, as it would otherwise put the default back over it.
    Kovan_PC_ResetRenderServices();
    Kovan_PC_GetRenderServices().forgetModelRenderCache = [] { ++g_listHooks; };
    // The globals outlive a test while shape ids start again at 100, so entries left over would
    // mix with the new ones.
    g_shapes.clear();
    g_drawLog.clear();
    g_objectNames.clear();
    g_listHooks = 0;
    Kovan_Render_ShapeFunctions shapes;
    // Hands out the address of a map element, which stays valid while other shapes are added. An
    // unknown id gives null.
    shapes.find = [](uint32_t id) -> const void* {
      auto it = g_shapes.find(id);
      return it != g_shapes.end() ? &it->second : nullptr;
    };
    shapes.hasRenderData = [](const void*) { return true; };
    shapes.materialHash = [](const void* shape) { return static_cast<const FakeShape*>(shape)->materialHash; };
    shapes.draw = [](const Kovan_Render_ObjectInstance& object, uint32_t mask, uint32_t) {
      g_drawLog.push_back(PassTag() + g_objectNames[&object] + "@" + std::to_string(mask));
    };
    Kovan_Render_SetShapeFunctions(shapes);
    Kovan_Render_SortedListModelFunctions models;
    models.drawKind = [](const Kovan_Animation_HierarchyInstance* m) { return Model(m)->kind; };
    models.isOpaque = [](const Kovan_Animation_HierarchyInstance* m) { return Model(m)->opaque; };
    // "@list" marks a model drawn out of the sorted list and "@now" one drawn directly.
    models.draw = [](const Kovan_Render_ModelDrawArgs& args, bool fromList) {
      g_drawLog.push_back(PassTag() + Model(args.m_pxInstance)->name + (fromList ? "@list" : "@now"));
    };
    Kovan_Render_SortedList_SetModelFunctions(models);
  }
  void TearDown() override {
    // The list is emptied first, while the objects its items refer to still exist: objects_ is
    // destroyed with the fixture, after TearDown.
    Kovan_Render_SortedList_Reset();
    Kovan_Render_ObjectInstance_ResetFunctions();
    Kovan_RenderMaterial_Shutdown();
    Kovan_RenderCamera_ResetViews();
    Kovan_PC_ResetRenderServices();
    RenderChunkFixture::TearDown();
  }

  // The level's render materials, written and loaded as its "MARE" chunk.
  void LoadMaterials(const std::vector<std::tuple<uint32_t, int32_t, int32_t>>& materials) {
    std::vector<Kovan_RenderMaterialDesc> descs;
    for (const auto& [hash, row, blendMode] : materials) {
      Kovan_RenderMaterialDesc desc;
      desc.m_uNameHash = hash;
      desc.m_iLookupRow = row;
      // The third value goes in as the description's m_iMode, whereas AddMaterial sets
      // m_iBlendMode on the material itself. With 2 here the loaded glass is sorted as
      // translucent.
      desc.m_iMode = blendMode;
      descs.push_back(desc);
    }
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddRenderMaterials(chunks, 21, descs);
    ASSERT_TRUE(Load(chunks, "materials.pc"));
  }

  // Undoes the cast made by Handle. There is no real instance behind the pointer, so nothing but
  // these hooks may read through it.
  static const FakeModel* Model(const Kovan_Animation_HierarchyInstance* m) {
    return reinterpret_cast<const FakeModel*>(m);
  }
  static Kovan_Animation_HierarchyInstance* Handle(FakeModel& m) {
    return reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&m);
  }

  // Makes a material directly, without a chunk. It returns void because ASSERT_NE leaves the
  // function with a plain return.
  static void AddMaterial(uint32_t hash, int32_t row, int32_t blendMode) {
    Kovan_RenderMaterial* material = Kovan_RenderMaterial_Create(hash);
    ASSERT_NE(material, nullptr);
    material->m_iLookupRow = row;
    material->m_iBlendMode = blendMode;
  }

  // A placed object showing a shape of the material, `x` units down the view's axis.
  Kovan_Render_ObjectInstance& Object(const std::string& name, uint32_t materialHash, float x, float alpha = 1.0f) {
    // Taken before the object is added: the first gets id 100, the next 101, so no two objects of
    // a test share a shape.
    const uint32_t shapeId = static_cast<uint32_t>(objects_.size() + 100);
    g_shapes[shapeId].materialHash = materialHash;
    // Held by pointer so that the address stays put when the vector grows; the returned reference
    // and the key in g_objectNames depend on it.
    objects_.push_back(std::make_unique<Kovan_Render_ObjectInstance>());
    Kovan_Render_ObjectInstance& object = *objects_.back();
    object.ConstructWithShape(shapeId);
    const float position[3] = {x, 0.0f, 0.0f};
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    object.SetTransform(position, identity);
    object.m_fAlpha = alpha;
    g_objectNames[&object] = name;
    return object;
  }

  static void AddModel(FakeModel& model, float x) {
    const float position[3] = {x, 0.0f, 0.0f};
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Kovan_Render_SortedList_AddModelDraw(Handle(model), position, identity, 1, 0, position, 0.0f);
  }

  std::vector<std::unique_ptr<Kovan_Render_ObjectInstance>> objects_;
};

// kUnknown is given to a shape but never to a material, so the lookup by that hash finds nothing.
constexpr uint32_t kRock = 0x1001, kMoss = 0x1002, kGlass = 0x1003, kUnknown = 0x9999;

TEST_F(SortedListTest, AFrameDrawsOpaqueByRowThenModelsThenTranslucentFarToNear) {
  LoadMaterials({{kRock, 5, 0}, {kMoss, 2, 0}, {kGlass, 1, 2}});
  FakeModel modelA{"modelA", 1, true}, modelB{"modelB", 2, true}, ghost{"ghost", 1, false};
  NamedCallback spark("spark", 0.0f);

  Kovan_Render_SortedList_Begin();
  // The draws are added out of order on purpose, so the expected order cannot come from the order
  // of adding. The translucent ones lie at 100, 70, 50, 10 and 0; fadedRock is among them through
  // its alpha of 0.5, although its material is opaque. Rock at 500 and moss at 900 are ordered by
  // row, not by distance.
  Object("glassNear", kGlass, 10.0f).Draw(1);
  Object("rock", kRock, 500.0f).Draw(1);
  AddModel(modelB, 30.0f);
  Kovan_Render_SortedList_AddCallback(&spark, 1);
  Object("fadedRock", kRock, 50.0f, 0.5f).Draw(1);
  AddModel(modelA, 40.0f);
  Object("nowhere", kUnknown, 7.0f).Draw(1);
  Object("moss", kMoss, 900.0f).Draw(1);
  AddModel(ghost, 70.0f);
  Object("glassFar", kGlass, 100.0f).Draw(1);
  EXPECT_TRUE(g_drawLog.empty());
  Kovan_Render_SortedList_Flush();

  const std::vector<std::string> expected = {
      "nowhere@1",  // no material: key 1
      "moss@1",     // row 2
      "rock@1",     // row 5
      "modelA@list", "modelB@list", "glassFar@1", "ghost@list", "fadedRock@1", "glassNear@1", "spark@1"};
  EXPECT_EQ(g_drawLog, expected);
  // Five opaque draws take places 0 to 4, so the translucent tail starts at 5.
  EXPECT_EQ(Kovan_Render_SortedList_GetSecondPassStart(), 5);
  EXPECT_EQ(g_listHooks, 1);
  // Objects and callbacks are counted as 16 bytes, model draws as 84.
  EXPECT_EQ(Kovan_Render_SortedList_GetBytesUsed(), 7 * 16 + 3 * 84);

  g_drawLog.clear();
  // The items outlive Flush, so the tail can be drawn again without being recorded anew.
  Kovan_Render_SortedList_DrawSecondPass();
  const std::vector<std::string> tail = {"2:glassFar@1", "2:ghost@list", "2:fadedRock@1", "2:glassNear@1",
                                         "2:spark@1"};
  EXPECT_EQ(g_drawLog, tail);
  EXPECT_FALSE(Kovan_Render_SortedList_IsSecondPass());
  g_drawLog.clear();
  Kovan_Render_SortedList_DrawSecondPass();  // the start is forgotten after one pass
  EXPECT_TRUE(g_drawLog.empty());
}

TEST_F(SortedListTest, TranslucentDrawsGetOneItemPerViewFromTheLastView) {
  AddMaterial(kGlass, 1, 2);
  Kovan_RenderCamera_SetViewCount(2);
  // SetPosition moves the selected view, so view 1 is selected for the move and view 0 afterwards.
  Kovan_RenderCamera_SelectViewport(1);
  const float far[3] = {-100.0f, 0.0f, 0.0f};
  Kovan_RenderCamera_SetPosition(far);
  Kovan_RenderCamera_SelectViewport(0);
  Kovan_Render_SortedList_Begin();
  // Mask 3 names views 0 and 1. The glass at x = 10 is 10 from view 0 but 110 from view 1, so view
  // 1's item, mask 2, is drawn first.
  Object("glass", kGlass, 10.0f).Draw(3);
  ASSERT_EQ(Kovan_Render_SortedList_GetCount(), 2);
  EXPECT_EQ(Kovan_Render_SortedList_GetItem(0)->m_uViewMask, 2u);  // recorded from the last view down
  Kovan_Render_SortedList_Flush();
  EXPECT_EQ(g_drawLog, (std::vector<std::string>{"glass@2", "glass@1"}));  // view 1 is 110 away
}

// The key is the complement of the distance in thousandths, so a farther item has a smaller key
// and sorts first: 1.0 gives ~1000. Distances stop at 2,000,000, as 3e6 would become 3e9, pass
// 2^31 and clear the top bit that the last check wants set.
TEST_F(SortedListTest, DistanceKeys) {
  struct Case {
    float distance;
    uint32_t key;
  } cases[] = {{0.0f, 0xFFFFFFFFu}, {1.0f, ~1000u}, {2000000.0f, ~2000000000u}, {3e6f, ~2000000000u},
               {1e30f, ~2000000000u}};
  for (const Case& c : cases) {
    Kovan_Render_SortItem item;
    const float position[3] = {0.0f, c.distance, 0.0f};
    EXPECT_EQ(item.SetDistanceKey(0, position), c.key) << c.distance;
    EXPECT_NE(item.m_uKey & 0x80000000u, 0u);
  }
}

TEST_F(SortedListTest, TheTableOrTheArenaFullFlushesEarlyAndCollectionGoesOn) {
  NamedCallback spark("spark", 1.0f);
  Kovan_Render_SortedList_Begin();
  for (int32_t i = 0; i < kKovanSortMaxItems; ++i) Kovan_Render_SortedList_AddCallback(&spark, 1);
  EXPECT_TRUE(g_drawLog.empty());
  // The full table is flushed to make room, then this callback goes in as the first item of the
  // new collection.
  Kovan_Render_SortedList_AddCallback(&spark, 1);  // the 769th
  EXPECT_EQ(g_drawLog.size(), static_cast<size_t>(kKovanSortMaxItems));
  EXPECT_EQ(Kovan_Render_SortedList_GetCount(), 1);
  EXPECT_TRUE(Kovan_Render_SortedList_IsCollecting());

  // 780 model draws of 84 bytes would pass 65536 only after the table is full, so the
  // arena is filled with large items.
  Kovan_Render_SortedList_Begin();
  g_drawLog.clear();
  ASSERT_NE(Kovan_Render_SortedList_Alloc(60000), nullptr);
  // 60000 + 5536 = 65536 fills the arena exactly, which still fits without a flush.
  Kovan_Render_SortedList_Alloc(5536);
  EXPECT_EQ(Kovan_Render_SortedList_GetCount(), 2);
  EXPECT_EQ(Kovan_Render_SortedList_GetBytesUsed(), 65536);
  // One byte more forces the flush, and the new item alone remains. The size of 1 shows that bytes
  // are counted without rounding.
  Kovan_Render_SortedList_Alloc(1);
  EXPECT_EQ(Kovan_Render_SortedList_GetCount(), 1);
  EXPECT_EQ(Kovan_Render_SortedList_GetBytesUsed(), 1);
}

TEST_F(SortedListTest, NothingIsRecordedOutsideBeginAndFlush) {
  AddMaterial(kRock, 3, 0);
  Kovan_Render_ObjectInstance& rock = Object("rock", kRock, 5.0f);
  FakeModel model{"model", 1, true};
  rock.Draw(1);  // not collecting: drawn at once
  // Unlike the object, a model added while not collecting is neither recorded nor drawn, so the
  // log holds the rock alone.
  AddModel(model, 1.0f);
  EXPECT_EQ(Kovan_Render_SortedList_GetCount(), 0);
  EXPECT_EQ(g_drawLog, (std::vector<std::string>{"rock@1"}));

  Kovan_Render_SortedList_Begin();
  // Even an empty flush ends the collection, which is why the object added next is not recorded.
  Kovan_Render_SortedList_Flush();  // empty: no hooks
  EXPECT_FALSE(Kovan_Render_SortedList_IsCollecting());
  EXPECT_EQ(g_listHooks, 0);
  Kovan_Render_SortedList_AddObject(&rock, 1);
  EXPECT_EQ(Kovan_Render_SortedList_GetCount(), 0);
}

TEST_F(SortedListTest, ASecondPassAfterOnlyOpaqueKeysDrawsNothing) {
  AddMaterial(kRock, 3, 0);
  FakeModel model{"model", 2, true};
  Kovan_Render_SortedList_Begin();
  Object("rock", kRock, 5.0f).Draw(1);
  AddModel(model, 1.0f);
  Kovan_Render_SortedList_Flush();
  g_drawLog.clear();
  Kovan_Render_SortedList_DrawSecondPass();
  EXPECT_TRUE(g_drawLog.empty());
  // -1 stands for no second pass: neither the rock nor the opaque model gives it a place to start.
  EXPECT_EQ(Kovan_Render_SortedList_GetSecondPassStart(), -1);
}

}  // namespace
