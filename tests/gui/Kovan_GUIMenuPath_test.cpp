// Path elements: the nearest position to a screen point on straight and bent paths, the
// children riding on the path, the records of both versions, and a slider dragged along
// its path.

#include "engine/gui/Kovan_GUIMenuPath.h"
#include "engine/gui/Kovan_GUIMenuValueWidgets.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// A path at (100, 50) of 200 x 20 design units, laid out at its design size.
std::unique_ptr<Kovan_GUIMenu_Element_Path> Track(std::initializer_list<Kovan_GUIMenu_Point> points) {
  auto path = std::make_unique<Kovan_GUIMenu_Element_Path>();
  path->SetDesignRect({0.0f, 0.0f, 200.0f, 20.0f});
  const std::vector<Kovan_GUIMenu_Point> list(points);
  path->SetPoints(list.data(), static_cast<uint32_t>(list.size()));
  path->SetRect({100.0f, 50.0f, 300.0f, 70.0f});
  return path;
}

}  // namespace

TEST_F(Kovan_GuiTest, APathOfTwoPointsIsAStraightSegmentClampedAtItsEnds) {
  auto path = Track({{0.0f, 10.0f}, {200.0f, 10.0f}});
  struct Case {
    float m_fX;
    float m_fParameter;
  };
  const Case cases[] = {{50.0f, 0.0f}, {100.0f, 0.0f}, {150.0f, 0.25f}, {250.0f, 0.75f}, {300.0f, 1.0f}, {400.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(path->ParameterAt({c.m_fX, 60.0f}), c.m_fParameter) << c.m_fX;
  EXPECT_EQ(path->GetKeyCount(), 2u);
}

TEST_F(Kovan_GuiTest, APathOfFivePointsAnswersInHundredths) {
  auto path = Track({{0.0f, 0.0f}, {50.0f, 20.0f}, {100.0f, 0.0f}, {150.0f, 20.0f}, {200.0f, 0.0f}});
  const float t = path->ParameterAt({100.0f + 123.0f, 50.0f + 10.0f});
  EXPECT_NEAR(t * 100.0f, std::nearbyint(t * 100.0f), 1e-4f);
  EXPECT_NEAR(t, 0.615f, 0.006f);
  EXPECT_EQ(path->ParameterAt({100.0f, 50.0f}), 0.0f);
}

// Points flat, then a step up, then flat: the curve passes through every point and
// bends between them (it dips before the step and overshoots after it), where straight
// stretches would stay at 0 and 40; past its end it runs on towards the mirrored key.
// A copy bends the same way.
TEST_F(Kovan_GuiTest, APathMadeFromPointsBendsThroughThem) {
  auto path = Track({{0.0f, 0.0f}, {50.0f, 0.0f}, {100.0f, 0.0f}, {150.0f, 40.0f}, {200.0f, 40.0f}});
  ASSERT_EQ(path->GetKeyCount(), 5u);
  EXPECT_FLOAT_EQ(path->GetKeyPoint(3).y, 40.0f);
  struct Case {
    float m_fParameter;
    float m_fX, m_fY;
  };
  const Case cases[] = {{0.0f, 0.0f, 0.0f},    {0.25f, 50.0f, 0.0f},    {0.375f, 75.0f, -2.5f},
                        {0.5f, 100.0f, 0.0f},  {0.625f, 125.0f, 20.0f}, {0.875f, 175.0f, 42.5f},
                        {1.0f, 200.0f, 40.0f}, {1.5f, 225.0f, 40.0f}};
  Kovan_GUIMenu_Element_Path copy;
  copy.CopyFrom(*path);
  for (const Case& c : cases) {
    for (const Kovan_GUIMenu_Element_Path* p : {path.get(), &copy}) {
      const Kovan_GUIMenu_Point at = p->Evaluate(c.m_fParameter);
      EXPECT_NEAR(at.x, c.m_fX, 1e-4f) << c.m_fParameter;
      EXPECT_NEAR(at.y, c.m_fY, 1e-4f) << c.m_fParameter;
    }
  }
}

TEST_F(Kovan_GuiTest, SettingThePositionMovesTheChildrenAlongThePath) {
  auto path = Track({{0.0f, 10.0f}, {200.0f, 10.0f}});
  auto* knob = new Kovan_GUIMenu_Element_Text();
  knob->SetDesignRect({0.0f, 0.0f, 10.0f, 20.0f});
  ASSERT_TRUE(path->AddChild(knob));
  path->SetPosition(0.0f);
  const float start = knob->GetScreenRect().left;
  path->SetPosition(0.5f);
  EXPECT_FLOAT_EQ(knob->GetScreenRect().left - start, 100.0f);
  EXPECT_FLOAT_EQ(path->PointAt(0.5f).x - path->PointAt(0.0f).x, 100.0f);
}

TEST_F(Kovan_GuiTest, PathRecordsOfBothVersionsReadAndASliderDragsAlongItsPath) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Paths");
  Kovan_GuiObjectDesc slider = Kovan_Test_WidgetDesc(2003, "Slider", 5, 100.0f, 50.0f);
  slider.m_uRecordVersion = 3;
  slider.m_afRect[2] = 300.0f, slider.m_afRect[3] = 70.0f;
  slider.m_uPathId = 9;
  for (uint32_t version : {0u, 1u}) {
    Kovan_GuiObjectDesc track = Kovan_Test_TextDesc("Track" + std::to_string(version), u"");
    track.m_uType = kKovanGuiTypePath;
    track.m_uRecordVersion = version;
    track.m_uId = version == 1 ? 9 : 8;
    track.m_afRect[2] = 200.0f, track.m_afRect[3] = 20.0f;
    track.m_afPathPoints = {0.0f, 10.0f, 200.0f, 10.0f};
    slider.m_axChildren.push_back(track);
  }
  page.m_axChildren.push_back(slider);
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Paths"), true, false));
  Frame();
  auto* loaded = static_cast<Kovan_GUIMenu_Widget_Slider*>(Kovan_GUIMenu_FindPage(Id("Paths"))->FindById(5));
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->GetPath(), nullptr);
  EXPECT_EQ(loaded->GetPath()->GetId(), 9u);
  const auto* legacy = static_cast<const Kovan_GUIMenu_Element_Path*>(loaded->FindById(8));
  ASSERT_NE(legacy, nullptr);
  EXPECT_EQ(legacy->ParameterAt({250.0f, 60.0f}), 0.0f) << "the old curve is dropped";
  Kovan_GUIMenu_InputState press;
  press.m_uBits = kKovanInputPointerPressed | kKovanInputPointerHeld;
  press.m_bPointerValid = true;
  press.m_fPointerX = 150.0f, press.m_fPointerY = 60.0f;
  loaded->HandleInput(press);
  EXPECT_EQ(loaded->GetState(), kKovanStateEditing);
  EXPECT_FLOAT_EQ(loaded->GetValue(), 0.25f);
  press.m_uBits = kKovanInputPointerHeld;
  press.m_fPointerX = 250.0f;
  loaded->HandleInput(press);
  EXPECT_FLOAT_EQ(loaded->GetValue(), 0.75f);
  press.m_uBits = 0;
  loaded->HandleInput(press);
  EXPECT_EQ(loaded->GetState(), kKovanStateHilighted) << "released: the edit ends";
}
