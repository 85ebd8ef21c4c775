// Conditions, animation sampling and the layout of the object tree.

#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// The literal stays a string here and gets its meaning only in Evaluate, which matches it against
// the variable. Comparison code 1 acts as a test for equality in the cases below.
Kovan_GUIMenu_Condition IntCondition(const char* variable, const char* literal, uint32_t comparison) {
  Kovan_GUIMenu_Condition condition;
  condition.m_xBinding.SetVariableName(variable);
  condition.m_sLiteral = literal;
  condition.m_uComparison = comparison;
  return condition;
}

// A template registered under the name, with two keys 0 -> 0 and 1 -> 1.
Kovan_GUIMenu_AnimTemplate* Template(const char* name, float length, uint32_t flags) {
  // Registers the raw pointer and never deletes it, so the callers keep only a borrowed one.
  // Interpolation is set whatever flags are passed. The key times are fractions of the length:
  // with length 2, a time of 0.5 samples at 0.25 and returns 0.25.
  auto* t = new Kovan_GUIMenu_AnimTemplate();
  t->m_uNameHash = Kovan_Hash_NameNoCase(name);
  t->m_fLength = length;
  t->m_uFlags = flags | kKovanAnimInterpolate;
  t->m_afKeyTimes = {0.0f, 1.0f};
  t->m_axKeyValues = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  Kovan_GUIMenu_RegisterTemplate(t);
  return t;
}

// Advances the GUI clock by one frame of `seconds`, as the manager's update does.
void Tick(float seconds) {
  // The frame number has to change along with the time, because an instance compares it with its
  // own m_uLastFrame to decide whether to advance. Tick(0.0f) therefore starts a new frame without
  // adding any time.
  Kovan_GUIMenu_GetClock().m_fFrameTime = seconds;
  ++Kovan_GUIMenu_GetClock().m_uFrame;
}

}  // namespace

// An object's event plays its entry's sound and queues its music track; each animation
// instance does the same from its template's entry of the event; "GUIMenu.StopMusic"
// stops the music.
TEST_F(Kovan_GuiTest, EventActionsPlaySoundsAndQueueMusicAndTheCommandStopsIt) {
  constexpr uint32_t kEvent = 5;
  Kovan_GUIMenu_EventActionTable objectActions;
  // The fields are the event, the action bits, the sound and the music track. The event number is
  // also the index into the table, so the two must agree.
  objectActions.m_axEntries[kEvent] = {kEvent, kKovanActionSound | kKovanActionMusic, 77, 88};
  objectActions.m_axEntries[kEvent + 1] = {kEvent + 1, kKovanActionSound, 66, 55};  // music bit clear
  Kovan_GUIMenu_AnimTemplate* t = Template("music", 1.0f, 0);
  t->m_xActions.m_axEntries[kEvent] = {kEvent, kKovanActionMusic, 0, 99};
  Kovan_GUIMenu_Element_Text object;
  object.SetEventActions(objectActions);
  Kovan_GUIMenu_AnimInstance instance;
  instance.m_pTemplate = t;
  object.AddAnimation(instance);
  object.FireUserEvent(kEvent);
  object.FireUserEvent(kEvent + 1);
  EXPECT_EQ(Kovan_Test_Gui().sounds, (std::vector<uint32_t>{77, 66}));
  // The order matters: the object's own track 88 is queued before 99, which comes from the
  // template of its animation. Track 55 is absent because its entry lacks the music bit.
  EXPECT_EQ(Kovan_Test_Gui().musicTracks, (std::vector<uint32_t>{88, 99}));
  bool result = false;
  Kovan_Console_Execute(u"GUIMenu.PlayMusicTrack theme", &result, nullptr);  // takes the name, plays nothing
  EXPECT_EQ(Kovan_Test_Gui().musicTracks.size(), 2u);
  EXPECT_EQ(Kovan_Test_Gui().musicStops, 0);
  Kovan_Console_Execute(u"GUIMenu.StopMusic", &result, nullptr);
  EXPECT_EQ(Kovan_Test_Gui().musicStops, 1);
}

TEST_F(Kovan_GuiTest, ConditionsCompareLiteralsByType) {
  int32_t mode = static_cast<int32_t>(kKovanGuiMenuTextTable);
  // The bounds span the whole int32_t range, so a name hash with its top bit set, negative once
  // cast, still lies inside them.
  Kovan_Console_RegisterIntVar(u"Test.Mode", &mode, static_cast<int32_t>(0x80000000), 0x7FFFFFFF, 0, 0);
  EXPECT_TRUE(IntCondition("Test.Mode", "menu", 1).Evaluate());  // the name hash of "menu"
  EXPECT_FALSE(IntCondition("Test.Mode", "7", 1).Evaluate());
  // No variable of this name is registered, and the condition then holds whatever its literal
  // says.
  EXPECT_TRUE(IntCondition("Test.Absent", "7", 1).Evaluate());

  Kovan_GUIMenu_ConditionSet odd;
  // Mode 2 holds when an odd number of conditions hold: three give true, two give false. Adding an
  // unnamed condition to those two still gives false, where counting it as met would have made
  // three.
  odd.m_uMode = 2;
  for (int i = 0; i < 3; ++i) odd.m_axConditions.push_back(IntCondition("Test.Mode", "menu", 1));
  EXPECT_TRUE(odd.Evaluate());
  odd.m_axConditions.pop_back();
  EXPECT_FALSE(odd.Evaluate());
  odd.m_axConditions.push_back(Kovan_GUIMenu_Condition{});  // names nothing: not counted
  EXPECT_FALSE(odd.Evaluate());
  // The console was given the address of a local variable, so the registration has to go before
  // the function returns.
  Kovan_Console_UnregisterVar(u"Test.Mode", false);
}

TEST_F(Kovan_GuiTest, LoopingAndPingPongTemplatesWrapTheirTime) {
  struct Case {
    const char* name;
    uint32_t flags;
    float time;
    float expected;
  };
  // Each template is 2 seconds long. Looping takes 5.5 to 5.5 - 2 * 2 = 1.5, ping-pong runs back
  // from 2 so that 3.0 becomes 1.0, and without either flag the time stops at 2.0. Divided by the
  // length, the samples are 0.75, 0.5 and 1.0.
  const Case cases[] = {
      {"loop", kKovanAnimLoop, 5.5f, 1.5f},
      {"ping-pong", kKovanAnimPingPong, 3.0f, 1.0f},
      {"once clamps", 0, 5.5f, 2.0f},
  };
  for (const Case& c : cases) {
    Kovan_GUIMenu_AnimInstance instance;
    instance.m_pTemplate = Template(c.name, 2.0f, c.flags);
    Tick(0.0f);
    instance.m_uLastFrame = Kovan_GUIMenu_GetClock().m_uFrame;  // no advance: sample the time as set
    instance.m_fTime = c.time;
    const float value = instance.SampleFloat();
    EXPECT_FLOAT_EQ(value, c.expected / 2.0f) << c.name;
  }
}

TEST_F(Kovan_GuiTest, StartDelayIsSpentBeforeTheRateApplies) {
  Kovan_GUIMenu_SetLegacyRules(false);
  Kovan_GUIMenu_AnimInstance instance;
  instance.m_pTemplate = Template("Delayed", 10.0f, 0);
  instance.m_fRate = 2.0f;
  instance.m_fStartDelay = 0.5f;
  instance.Rewind();
  // Four frames make one second. The first two use up the delay of 0.5 in plain time, and the
  // other 0.5 seconds count double, giving 1.0. If the rate also shortened the delay, the time
  // would reach 1.5.
  for (int frame = 0; frame < 4; ++frame) {
    Tick(0.25f);
    // Sampling is what moves the instance's time on, so the call is needed although its value is
    // dropped.
    instance.SampleFloat();
  }
  EXPECT_FLOAT_EQ(instance.m_fTime, 1.0f);
}

TEST_F(Kovan_GuiTest, BoundVariableWithEqualBoundsKeepsTheNormalisedTime) {
  int32_t fixed = 3;
  // Equal bounds leave a range of zero, over which the variable's value cannot be scaled. The
  // sample then uses the instance's own time, 0.5 / 2 = 0.25.
  Kovan_Console_RegisterIntVar(u"Test.Fixed", &fixed, 3, 3, 0, 0);
  Kovan_GUIMenu_AnimTemplate* t = Template("Bound", 2.0f, 0);
  t->m_xBinding.SetVariableName("Test.Fixed");
  Kovan_GUIMenu_AnimInstance instance;
  instance.m_pTemplate = t;
  Tick(0.0f);
  instance.m_uLastFrame = Kovan_GUIMenu_GetClock().m_uFrame;
  instance.m_fTime = 0.5f;
  EXPECT_FLOAT_EQ(instance.SampleFloat(), 0.25f);
  Kovan_Console_UnregisterVar(u"Test.Fixed", false);
}

TEST_F(Kovan_GuiTest, MarqueeScrollsFiftyPixelsASecondOnlyWhenTheTextIsTooWide) {
  Kovan_GUIMenu_Element_Text text;
  text.SetText(u"123456789012345678901234567890");  // 300 pixels in the placeholder font
  text.SetMarqueeSpeed(50.0f);
  text.SetTextFlags(0);
  text.SetDesignRect({0.0f, 0.0f, 200.0f, 20.0f});
  text.SetRect({0.0f, 0.0f, 200.0f, 20.0f});
  Tick(1.0f);
  text.Draw(kKovanGuiAllWidgetStates);
  EXPECT_TRUE(text.IsScrolling());
  EXPECT_FLOAT_EQ(text.GetMarqueeOffset(), 50.0f);
  Tick(6.0f);  // 350 wraps at 300 + 70 (the separator): 350
  text.Draw(kKovanGuiAllWidgetStates);
  EXPECT_FLOAT_EQ(text.GetMarqueeOffset(), 350.0f);
  // Another 50 pixels make 400, which is past the wrap length of 370 and leaves 30.
  Tick(1.0f);
  text.Draw(kKovanGuiAllWidgetStates);
  EXPECT_FLOAT_EQ(text.GetMarqueeOffset(), 30.0f);
  ASSERT_GE(Kovan_Test_Gui().texts.size(), 3u);
  // The last request is the second copy of the text, which follows the first at one wrap length:
  // -30 + 370 = 340. It fills the gap as the first copy leaves on the left.
  EXPECT_FLOAT_EQ(Kovan_Test_Gui().texts.back().m_fX, -30.0f + 300.0f + 70.0f);

  // At 400 pixels the 300 pixel text fits, so the offset goes back to 0 and does not stay at its
  // last value.
  text.SetRect({0.0f, 0.0f, 400.0f, 20.0f});
  Tick(1.0f);
  text.Draw(kKovanGuiAllWidgetStates);
  EXPECT_FALSE(text.IsScrolling());
  EXPECT_FLOAT_EQ(text.GetMarqueeOffset(), 0.0f);
}

TEST_F(Kovan_GuiTest, LayoutMovesCentredChildrenAndScalesFlaggedOnes) {
  Kovan_GUIMenu_Widget_Group parent;
  parent.SetDesignRect({0.0f, 0.0f, 100.0f, 100.0f});
  auto* centred = new Kovan_GUIMenu_Element_Text();
  centred->SetDesignRect({10.0f, 10.0f, 30.0f, 30.0f});
  centred->SetAnchors(1, 0);
  ASSERT_TRUE(parent.AddChild(centred));
  auto* scaled = new Kovan_GUIMenu_Element_Text();
  scaled->SetDesignRect({0.0f, 0.0f, 10.0f, 10.0f});
  scaled->SetScaleFlags(0x2);
  ASSERT_TRUE(parent.AddChild(scaled));

  // Anchor 1 moves the child by half of the parent's growth: 200 / 2 = 100, so 10 and 30 become
  // 110 and 130 and the width stays 20.
  parent.SetRect({0.0f, 0.0f, 300.0f, 100.0f});  // 200 wider
  Kovan_GUIMenu_Rect r = centred->GetScreenRect();
  EXPECT_FLOAT_EQ(r.left, 110.0f);
  EXPECT_FLOAT_EQ(r.right, 130.0f);

  // Scale flag 0x2 makes the width follow the parent's height. The height doubles from 100 to 200,
  // so the width goes from 10 to 20 although the parent is again as wide as designed.
  parent.SetRect({0.0f, 0.0f, 100.0f, 200.0f});  // twice as high
  r = scaled->GetScreenRect();
  EXPECT_FLOAT_EQ(r.Width(), 20.0f);

  // Moves this small are dropped, not saved up: after the next move of 0.02 the child stands at
  // 0.02 and not at 0.025.
  parent.MoveBy({0.005f, 0.009f});
  EXPECT_FLOAT_EQ(scaled->GetScreenRect().left, 0.0f);
  parent.MoveBy({0.02f, 0.0f});
  EXPECT_FLOAT_EQ(scaled->GetScreenRect().left, 0.02f);
}

TEST_F(Kovan_GuiTest, HiddenByConditionFiresOnceAndStopsUpdatingChildren) {
  bool shown = true;
  Kovan_Console_RegisterBoolVar(u"Test.Shown", &shown, 0, 0);
  Kovan_GUIMenu_Widget_Group group;
  group.SetName("Group");
  Kovan_GUIMenu_Condition condition;
  condition.m_xBinding.SetVariableName("Test.Shown");
  condition.m_sLiteral = "1";
  condition.m_uComparison = 1;
  group.VisibilityCondition().m_axConditions.push_back(condition);
  // A group starts out as shown, so a first update whose condition holds is no change and fires
  // nothing.
  group.Update(0.1f);
  EXPECT_TRUE(TakeEvents("Group").empty());
  shown = false;
  group.Update(0.1f);
  // The second update finds the group already hidden, and only the change itself fires the event.
  group.Update(0.1f);
  EXPECT_EQ(TakeEvents("Group"), (std::vector<uint32_t>{kKovanEventHidden}));
  EXPECT_FALSE(group.IsVisible());
  shown = true;
  group.Update(0.1f);
  EXPECT_EQ(TakeEvents("Group"), (std::vector<uint32_t>{kKovanEventShown}));
  Kovan_Console_UnregisterVar(u"Test.Shown", false);
}
