// Animation elements against a recording model layer: the model made on the first update
// and its player keyed by the element's id, flags and animations changing it, the spin,
// the older records facing the model the other way, and the view handed to the drawing.

#include <cmath>

#include "engine/gui/Kovan_GUIMenuModelElement.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// Replaces the model layer under the animation elements with functions that write what they are
// asked into a RecordedModel. The element holds the record's address as its opaque model, and Of
// turns that back into the record, so a test can read what the element did to it. The fixture
// installs the functions after the base set-up. The records belong to Models, not to the elements,
// so they outlast Destroy and are freed between tests.
struct RecordedModel {
  uint32_t m_uHierarchy = 0;
  float m_afColour[3] = {0.0f, 0.0f, 0.0f};
  bool m_bPlaying = false;
  uint32_t m_uKey = 0, m_uAnimation = 0, m_uFlags = 0;
  // Holds the changes to the hierarchy and the player in order; colours and drawing are kept in
  // their own fields, so they do not disturb the lists the tests compare.
  std::vector<std::string> m_asCalls;
  std::vector<Kovan_GUIMenu_ModelView> m_axDrawn;
};

// The records are held by pointer because elements keep their addresses: growing the vector moves
// the pointers but not the records.
std::vector<std::unique_ptr<RecordedModel>>& Models() {
  static std::vector<std::unique_ptr<RecordedModel>> models;
  return models;
}
int g_iDestroyed = 0;

// Valid only for a pointer that Create handed out and whose record is still in Models.
RecordedModel& Of(void* model) { return *static_cast<RecordedModel*>(model); }

Kovan_GUIMenu_ModelFunctions RecordingModels() {
  Kovan_GUIMenu_ModelFunctions f;
  f.Create = [](uint32_t hierarchy) -> void* {
    Models().push_back(std::make_unique<RecordedModel>());
    Models().back()->m_uHierarchy = hierarchy;
    return Models().back().get();
  };
  // Just counts: the record stays in Models, so a test may still look at it after the element is
  // gone.
  f.Destroy = [](void*) { ++g_iDestroyed; };
  f.GetHierarchy = [](void* model) { return Of(model).m_uHierarchy; };
  f.SetHierarchy = [](void* model, uint32_t hierarchy) {
    Of(model).m_uHierarchy = hierarchy;
    Of(model).m_asCalls.push_back("hierarchy");
  };
  f.SetColour = [](void* model, float r, float g, float b) {
    Of(model).m_afColour[0] = r, Of(model).m_afColour[1] = g, Of(model).m_afColour[2] = b;
  };
  f.FindPlayer = [](void* model, uint32_t key, uint32_t* animation, uint32_t* flags) {
    // A record has room for one player, so another key counts as no player. The two outputs are
    // left untouched when the answer is false.
    if (!Of(model).m_bPlaying || Of(model).m_uKey != key) return false;
    *animation = Of(model).m_uAnimation, *flags = Of(model).m_uFlags;
    return true;
  };
  f.RemovePlayer = [](void* model, uint32_t) {
    // The old key, animation and flags stay behind, but FindPlayer no longer reports them once
    // this is false.
    Of(model).m_bPlaying = false;
    Of(model).m_asCalls.push_back("remove");
  };
  f.StartPlayer = [](void* model, uint32_t key, uint32_t flags, uint32_t animation) {
    RecordedModel& m = Of(model);
    m.m_bPlaying = true, m.m_uKey = key, m.m_uFlags = flags, m.m_uAnimation = animation;
    // The call passes the flags before the animation, while the log names the animation first:
    // "start 66 4" is animation 66 with flags 4.
    m.m_asCalls.push_back("start " + std::to_string(animation) + " " + std::to_string(flags));
  };
  f.ReplayPlayer = [](void* model, uint32_t, uint32_t flags) {
    // A replay changes the flags and keeps the animation and the key.
    Of(model).m_uFlags = flags;
    Of(model).m_asCalls.push_back("replay " + std::to_string(flags));
  };
  f.Draw = [](void* model, const Kovan_GUIMenu_ModelView& view) { Of(model).m_axDrawn.push_back(view); };
  return f;
}

class Kovan_GuiModelTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    Models().clear();
    g_iDestroyed = 0;
    Kovan_GUIMenu_SetModelFunctions(RecordingModels());
  }
  void TearDown() override {
    Kovan_GUIMenu_SetModelFunctions({});
    Kovan_GuiTest::TearDown();
    // The records go last, after the base has cleaned up, so an address that an element holds
    // until then still points at a record.
    Models().clear();
  }
};

// Starts from a text description and changes its type. The second angle is 0.5 in every version,
// so a difference after loading comes from how that version is read.
Kovan_GuiObjectDesc ModelDesc(const std::string& name, uint32_t version, uint32_t hierarchy) {
  Kovan_GuiObjectDesc view = Kovan_Test_TextDesc(name, u"", 160.0f, 120.0f);
  view.m_uType = kKovanGuiTypeAnimation;
  view.m_uRecordVersion = version;
  view.m_uId = Kovan_Hash_NameNoCase(name.c_str());
  view.m_afRect[2] = 480.0f, view.m_afRect[3] = 240.0f;  // 320 x 120
  view.m_xModel.m_uHierarchy = hierarchy;
  view.m_xModel.m_uAnimation = 55;
  view.m_xModel.m_uAnimationFlags = 3;
  view.m_xModel.m_fZoom = 2.0f;
  view.m_xModel.m_afModelAngles[1] = 0.5f;
  return view;
}

}  // namespace

TEST_F(Kovan_GuiModelTest, TheModelIsMadeOnTheFirstUpdateAndItsPlayerFollowsTheAnimation) {
  // Held by pointer so that the test can destroy the element midway and count the call to Destroy.
  auto owned = std::make_unique<Kovan_GUIMenu_Element_Animation>();
  Kovan_GUIMenu_Element_Animation& view = *owned;
  view.SetId(77);
  view.SetModel(9);
  view.SetAnimation(55, 1);
  EXPECT_EQ(view.GetModel(), nullptr) << "no model before the first update";
  view.Update(0.0f);
  ASSERT_NE(view.GetModel(), nullptr);
  RecordedModel& model = Of(view.GetModel());
  EXPECT_EQ(model.m_uHierarchy, 9u);
  EXPECT_EQ(model.m_uKey, 77u);
  struct Case {
    uint32_t m_uAnimation, m_uFlags;
    std::vector<std::string> m_asCalls;
  };
  // The cases build on one another: the third keeps the flags 4 set by the second, so only its
  // animation is new.
  const Case cases[] = {
      {55, 1, {}},                     // the same: nothing changes
      {55, 4, {"replay 4"}},           // other flags: finished and played again
      {66, 4, {"remove", "start 66 4"}},  // another animation replaces the player
  };
  // Removes the start logged by the first update, so that the first case can expect an empty list.
  model.m_asCalls.clear();
  for (const Case& c : cases) {
    view.SetAnimation(c.m_uAnimation, c.m_uFlags);
    // The exchange empties the log after comparing, so each case sees its own calls only.
    EXPECT_EQ(std::exchange(model.m_asCalls, {}), c.m_asCalls) << c.m_uAnimation << " " << c.m_uFlags;
  }
  view.SetModel(9);
  EXPECT_TRUE(model.m_asCalls.empty()) << "the same hierarchy is kept";
  view.SetModel(10);
  // The model is changed in place: no second one is made, and the player is neither removed nor
  // started again.
  EXPECT_EQ(model.m_asCalls, std::vector<std::string>{"hierarchy"});
  view.SetModelColour(0.25f, 0.5f, 1.0f);
  EXPECT_EQ(model.m_afColour[1], 0.5f);
  owned.reset();
  EXPECT_EQ(g_iDestroyed, 1) << "the model goes with its element";

  Kovan_GUIMenu_Element_Animation empty;  // hierarchy 0 never makes a model
  empty.Update(0.1f);
  EXPECT_EQ(empty.GetModel(), nullptr);
  // Still the one model of the first element, so the empty one asked for none.
  EXPECT_EQ(Models().size(), 1u);
}

TEST_F(Kovan_GuiModelTest, RecordsOfEveryVersionReadAndTheOlderOnesFaceTheModelAboutTurned) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Models");
  for (uint32_t version = 0; version <= 5; ++version)
    page.m_axChildren.push_back(ModelDesc("Model" + std::to_string(version), version, 9));
  page.m_axChildren.push_back(ModelDesc("NoModel", 0, 0));  // version 0 without a hierarchy
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_Test_Gui().log, std::vector<std::string>{});
  const Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(Id("Models"));
  ASSERT_NE(loaded, nullptr);
  const auto find = [&](const std::string& name) {
    return static_cast<const Kovan_GUIMenu_Element_Animation*>(loaded->FindChild(Id(name.c_str())));
  };
  constexpr float kPi = 3.14159265f;
  for (uint32_t version = 0; version <= 5; ++version) {
    const auto* view = find("Model" + std::to_string(version));
    ASSERT_NE(view, nullptr) << version;
    // Versions 0 to 4 are turned by pi on loading, so 0.5 becomes about -2.64; version 5 keeps the
    // 0.5 it was written with.
    EXPECT_NEAR(view->GetModelAngles()[1], version <= 4 ? 0.5f - kPi : 0.5f, 1e-5f) << version;
  }
  ASSERT_NE(find("NoModel"), nullptr);
  // Turned by pi about the second axis: the first and third rows change sign.
  float older[9], newer[9];
  Kovan_GUIMenu_RotationFromAngles(find("Model4")->GetModelAngles(), older);
  Kovan_GUIMenu_RotationFromAngles(find("Model5")->GetModelAngles(), newer);
  // A half turn flips the sign of sine and cosine: cos 0.5 is about 0.878 and cos(0.5 - pi) about
  // -0.878. The middle entry lies on the axis of the turn and stays the same.
  for (int i : {0, 2, 6, 8}) EXPECT_NEAR(older[i], -newer[i], 1e-5f) << i;
  EXPECT_NEAR(older[4], newer[4], 1e-5f);
}

TEST_F(Kovan_GuiModelTest, TheModelSpinsAndIsDrawnThroughItsOwnView) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Spin");
  Kovan_GuiObjectDesc spinning = ModelDesc("Spinning", 5, 9);
  spinning.m_xModel.m_afSpin[1] = 2.0f;
  spinning.m_xModel.m_bSquareAspect = false;
  page.m_axChildren.push_back(spinning);
  Kovan_GuiObjectDesc hidden = ModelDesc("Hidden", 5, 9);
  hidden.m_uFlags |= kKovanGuiFlagHidden;
  page.m_axChildren.push_back(hidden);
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  const Kovan_GUIMenu_Point saved = Kovan_GUIMenu_GetBackBufferSize();
  // At 640 x 480 the page's design units match pixels, which keeps the expected fractions simple.
  // The old size is put back at the end because it is shared by other tests.
  Kovan_GUIMenu_SetBackBufferSize(640.0f, 480.0f);
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Spin"), true, false));
  Kovan_Test_Gui().frameTime = 0.25f;
  Frame();
  Frame();
  auto* view = static_cast<Kovan_GUIMenu_Element_Animation*>(Kovan_GUIMenu_FindPage(Id("Spin"))->FindChild(Id("Spinning")));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetModel(), nullptr);
  // Two frames of 0.25 s at a spin of 2 a second add 1.0 to the starting 0.5.
  EXPECT_NEAR(view->GetModelAngles()[1], 0.5f + 2.0f * 0.5f, 1e-5f);
  EXPECT_EQ(Of(view->GetModel()).m_asCalls.front(), "start 55 3");
  const std::vector<Kovan_GUIMenu_ModelView>& drawn = Of(view->GetModel()).m_axDrawn;
  ASSERT_FALSE(drawn.empty());
  const Kovan_GUIMenu_ModelView& last = drawn.back();
  // The viewport is given in fractions of the back buffer: 160 / 640, 120 / 480, then a width of
  // 320 / 640 and a height of 120 / 480.
  EXPECT_FLOAT_EQ(last.m_afViewport[0], 0.25f);
  EXPECT_FLOAT_EQ(last.m_afViewport[1], 0.25f);
  EXPECT_FLOAT_EQ(last.m_afViewport[2], 0.5f);
  EXPECT_FLOAT_EQ(last.m_afViewport[3], 0.25f);
  // The zoom of 2 from ModelDesc halves the field of view.
  EXPECT_FLOAT_EQ(last.m_fFieldOfView, 0.654f / 2.0f);
  // The ratio of the viewport's fractions, 0.5 / 0.25, and not that of its pixels, which would be
  // 320 / 120 or about 2.67.
  EXPECT_FLOAT_EQ(last.m_fAspect, 2.0f);
  EXPECT_FLOAT_EQ(last.m_afCameraPosition[2], -1.0f);
  EXPECT_FLOAT_EQ(last.m_fFrameTime, 0.25f);
  const auto* shy = static_cast<const Kovan_GUIMenu_Element_Animation*>(
      Kovan_GUIMenu_FindPage(Id("Spin"))->FindChild(Id("Hidden")));
  ASSERT_NE(shy, nullptr);
  // A hidden element may have a model or not; what matters is that nothing is drawn with it.
  if (shy->GetModel() != nullptr) {
    EXPECT_TRUE(Of(shy->GetModel()).m_axDrawn.empty());
  }
  Kovan_GUIMenu_SetBackBufferSize(saved.x, saved.y);
}
