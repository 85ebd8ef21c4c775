// Sliders, numeric fields and progress bars: steps, the held-key repeat, ranges and
// decimals, the records' versions, the progress bar's fraction and crop, and what each
// answers when asked for its value.

#include <cmath>

#include "engine/gui/Kovan_GUIMenuImage.h"
#include "engine/gui/Kovan_GUIMenuPath.h"
#include "engine/gui/Kovan_GUIMenuValueWidgets.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// Checks sliders, numeric fields and progress bars, mostly built as bare objects without a page:
// Update brings the time and HandleInput the keys or the pointer, and the tests read back the
// value, the text and the recorded sounds. Where keys are to change a value, the widget is first
// put into its editing state. A bound widget reads its console variable when its page opens or in
// Update, and a slider writes it back when it steps. Answers to the game go through the message
// queue and are seen only after a dispatch. This sound id serves to recognise the slider's own
// sound among those recorded.
constexpr uint32_t kStepSound = 777;

// The message the game received last from the widget.
const Kovan_GUIMenu_Message* LastReport() {
  // Taken by reference, so the returned pointer leads into the test's own list. It holds only
  // until that list changes, which is why callers ask again and do not keep it.
  const auto& messages = Kovan_Test_Gui().gameMessages;
  return messages.empty() ? nullptr : &messages.back();
}

// A numeric field's value follows a narrowed end; a progress bar keeps its fraction. An
// end that would cross (or meet) the other is refused and changes nothing.
TEST_F(Kovan_GuiTest, EachEndOfARangeMovesOnlyWhileItStaysOnItsSide) {
  struct Case {
    const char* what;
    bool setMax;
    float end;
    bool taken;
    float min, max;
    float numericValue;  // from 5 in 0..10
    float barValue;      // from half of 0..10
  };
  // Both start at 5 in 0..10. With the minimum at 7 the field is pushed up to 7, while the bar
  // stays half full at 7 + 0.5 x 3 = 8.5. With the minimum at -10 the field keeps 5 and the bar
  // moves to 0, the middle of -10..10.
  const Case cases[] = {
      {"min raised past the value", false, 7.0f, true, 7.0f, 10.0f, 7.0f, 8.5f},
      {"min lowered", false, -10.0f, true, -10.0f, 10.0f, 5.0f, 0.0f},
      {"min onto max", false, 10.0f, false, 0.0f, 10.0f, 5.0f, 5.0f},
      {"min past max", false, 12.0f, false, 0.0f, 10.0f, 5.0f, 5.0f},
      {"max lowered past the value", true, 2.0f, true, 0.0f, 2.0f, 2.0f, 1.0f},
      {"max raised", true, 20.0f, true, 0.0f, 20.0f, 5.0f, 10.0f},
      {"max onto min", true, 0.0f, false, 0.0f, 10.0f, 5.0f, 5.0f},
      {"max below min", true, -1.0f, false, 0.0f, 10.0f, 5.0f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh widgets for each case, so that an end taken in one does not become the start of the
    // next.
    Kovan_GUIMenu_Widget_Numeric numeric;
    numeric.SetRange(0.0f, 10.0f);
    numeric.SetValue(5.0f);
    Kovan_GUIMenu_Widget_ProgressBar bar;
    bar.SetRange(0.0f, 10.0f);
    bar.SetValue(5.0f);
    EXPECT_EQ(c.setMax ? numeric.SetMax(c.end) : numeric.SetMin(c.end), c.taken);
    EXPECT_EQ(c.setMax ? bar.SetMax(c.end) : bar.SetMin(c.end), c.taken);
    EXPECT_EQ(numeric.GetMin(), c.min);
    EXPECT_EQ(numeric.GetMax(), c.max);
    EXPECT_EQ(numeric.GetValue(), c.numericValue);
    EXPECT_EQ(bar.GetMin(), c.min);
    EXPECT_EQ(bar.GetMax(), c.max);
    EXPECT_FLOAT_EQ(bar.GetValue(), c.barValue);
  }
}

}  // namespace

TEST_F(Kovan_GuiTest, SliderStepsStopAtTheEndsWithoutTheStepSound) {
  struct Case {
    const char* m_pcName;
    uint32_t m_uSteps;
    float m_fFrom;
    uint32_t m_uHeld;
    float m_fTo;
    // A step that is cut short at an end is silent, and so is the continuous movement.
    bool m_bSound;
  };
  // One of four steps is 0.25: 0.9 + 0.25 = 1.15 is cut to 1, and 0.1 - 0.25 to 0. Without steps
  // the value moves by the frame time, 0.5 + 0.1 = 0.6, which is the whole range in a second.
  const Case cases[] = {
      {"4 steps, 0.9 right: clamped at 1", 4, 0.9f, kKovanInputRightHeld, 1.0f, false},
      {"4 steps, 0.5 right", 4, 0.5f, kKovanInputRightHeld, 0.75f, true},
      {"4 steps, 0.1 left: clamped at 0", 4, 0.1f, kKovanInputLeftHeld, 0.0f, false},
      {"continuous, 0.5 right: by the frame time", 0, 0.5f, kKovanInputRightHeld, 0.6f, false},
  };
  for (const Case& c : cases) {
    Kovan_GUIMenu_Widget_Slider slider;
    slider.SetSteps(c.m_uSteps);
    slider.SetSound(kStepSound, 0);
    slider.SetValue(c.m_fFrom);
    // Set directly here; for a user it is an accept that starts the edit.
    slider.SetState(kKovanStateEditing);
    slider.Update(0.1f);
    // Empties the record so that only the sound of the coming input is compared.
    TakeSounds();
    Kovan_GUIMenu_InputState input;
    input.m_uBits = c.m_uHeld;
    slider.HandleInput(input);
    EXPECT_NEAR(slider.GetValue(), c.m_fTo, 1e-6f) << c.m_pcName;
    EXPECT_EQ(TakeSounds() == std::vector<uint32_t>{kStepSound}, c.m_bSound) << c.m_pcName;
  }
}

TEST_F(Kovan_GuiTest, AHeldSliderStepsAtOnceThenAfterThreeTenthsThenEveryTenth) {
  // No steps are set, so each move adds one frame time, 1/60. The repeat decides in which frames a
  // move takes place.
  Kovan_GUIMenu_Widget_Slider slider;
  slider.SetState(kKovanStateEditing);
  std::vector<int> stepped;
  float last = 0.0f;
  for (int frame = 1; frame <= 40; ++frame) {
    slider.Update(1.0f / 60.0f);
    Kovan_GUIMenu_InputState input;
    input.m_uBits = kKovanInputRightHeld;
    slider.HandleInput(input);
    // A step is noticed by the change of value. That works because the slider stays far below 1,
    // where a clamped step would not show.
    if (slider.GetValue() != last) stepped.push_back(frame);
    last = slider.GetValue();
  }
  // Frame 19 is the one that reaches 0.3 s after the first step (its timer, 0.3 less 18
  // sixtieths in floats, is just below 0); then every 0.1 s is six frames.
  EXPECT_EQ(stepped, (std::vector<int>{1, 19, 25, 31, 37}));
  // Five moves of one frame time each, although the key was down for forty frames.
  EXPECT_NEAR(slider.GetValue(), 5.0f / 60.0f, 1e-6f);
  // Let go: the next press steps at once again.
  slider.Update(1.0f / 60.0f);
  // The empty input is the release that resets the repeat. Without it the key would count as still
  // held: the last step was in frame 37, so the next would come in frame 43 and not now, in frame
  // 41.
  slider.HandleInput({});
  Kovan_GUIMenu_InputState input;
  input.m_uBits = kKovanInputRightHeld;
  slider.HandleInput(input);
  EXPECT_NEAR(slider.GetValue(), 6.0f / 60.0f, 1e-6f);
}

TEST_F(Kovan_GuiTest, ASliderBoundToAVariableOfEqualLimitsKeepsItsValue) {
  // The console gets the addresses of these two and the slider writes through them, so they have
  // to outlive every call on the sliders.
  float same = 3.0f, ranged = 30.0f;
  Kovan_Console_RegisterFloatVar(u"Test.Same", &same, 3.0f, 3.0f, 0, 0);
  Kovan_Console_RegisterFloatVar(u"Test.Ranged", &ranged, 0.0f, 120.0f, 0, 0);
  Kovan_GUIMenu_Widget_Slider flat, bound;
  flat.Binding().SetVariableName("Test.Same");
  bound.Binding().SetVariableName("Test.Ranged");
  // Set before the opening, so that a value read from the variable would replace it. Limits of 3
  // and 3 have no span to divide by, and the slider leaves its value alone.
  flat.SetValue(0.4f);
  flat.OnPageOpened({});
  bound.OnPageOpened({});
  EXPECT_EQ(flat.GetValue(), 0.4f);
  // 30 in 0..120.
  EXPECT_EQ(bound.GetValue(), 0.25f);
  bound.SetState(kKovanStateEditing);
  // One step of four takes 0.25 to 0.5, and 0 + 120 x 0.5 = 60 goes back into the variable.
  bound.SetSteps(4);
  bound.Update(0.1f);
  Kovan_GUIMenu_InputState input;
  input.m_uBits = kKovanInputRightHeld;
  bound.HandleInput(input);
  EXPECT_EQ(ranged, 60.0f) << "written as min + (max - min) x value";
}

TEST_F(Kovan_GuiTest, NumericFieldsStepWithinTheirRangeAndShowTheirDecimals) {
  Kovan_GUIMenu_Widget_Numeric numeric;
  auto* text = new Kovan_GUIMenu_Element_Text();
  // The field owns the text from here on, so nothing deletes it at the end.
  ASSERT_TRUE(numeric.AddChild(text));
  numeric.SetText(text);
  // The ends may come in either order: given as 10 and 0, the range still runs from 0 to 10, and
  // the steps below stop at 10.
  numeric.SetRange(10.0f, 0.0f);
  numeric.SetStep(3.0f);
  numeric.SetValue(9.0f);
  numeric.SetState(kKovanStateEditing);
  for (int press = 0; press < 2; ++press) {
    numeric.Update(0.1f);
    numeric.HandleInput({});  // released between the presses
    Kovan_GUIMenu_InputState input;
    input.m_uBits = kKovanInputRightHeld;
    numeric.HandleInput(input);
    // 9 + 3 = 12 is cut to 10, and the second press has nowhere left to go.
    EXPECT_EQ(numeric.GetValue(), 10.0f) << press;
  }
  numeric.SetStep(20.0f);  // larger than the range: refused
  numeric.HandleInput({});
  Kovan_GUIMenu_InputState left;
  left.m_uBits = kKovanInputLeftHeld;
  numeric.HandleInput(left);
  // 10 - 3: the old step of 3 is still in force. Had 20 been taken, the value would have dropped
  // to 0.
  EXPECT_EQ(numeric.GetValue(), 7.0f);
  struct Case {
    float m_fValue;
    uint32_t m_uDecimals;
    bool m_bInteger;
    const char16_t* m_pcShown;
  };
  // Without decimals the number is padded to two places, hence the space before 3. The integer
  // form has no padding, ignores the decimals and shows 2.6 rounded to 3.
  const Case cases[] = {{3.14159f, 2, false, u"3.14"},
                        {3.14159f, 0, false, u" 3"},
                        {2.6f, 3, true, u"3"},
                        {7.5f, 9, false, u"7.500"}};  // 9 decimals are refused: 3 stay
  numeric.SetRange(0.0f, 10.0f);
  for (const Case& c : cases) {
    numeric.SetValue(c.m_fValue);
    // Back to 3 before each case, so that a refused count shows as three decimals and not as
    // whatever the case before left.
    numeric.SetDecimals(3);
    numeric.SetDecimals(c.m_uDecimals);
    numeric.SetInteger(c.m_bInteger);
    // Called after all the settings, so that the text read below reflects every one of them.
    numeric.RefreshText();
    EXPECT_EQ(std::u16string(text->GetText()), c.m_pcShown) << c.m_fValue;
  }
}

TEST_F(Kovan_GuiTest, NumericRecordsBeforeVersionFourTakeTheVariableLimits) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Numbers");
  for (uint32_t version = 0; version <= 4; ++version) {
    // Ids 10 to 14 carry the version, which is how the loop after the load finds each field again.
    Kovan_GuiObjectDesc numeric =
        Kovan_Test_WidgetDesc(kKovanGuiTypeNumeric, "N" + std::to_string(version), 10 + version);
    numeric.m_uRecordVersion = version;
    // Written with the high end first; each version loads it as -5 to 5.
    numeric.m_afRange[0] = 5.0f, numeric.m_afRange[1] = -5.0f;
    numeric.m_fStep = 2.0f;
    numeric.m_uNumericFlags = 0x1;
    // Names the text child added below by its id.
    numeric.m_auNumericIds[2] = 99;
    numeric.m_sVariable = "Test.Count";
    Kovan_GuiObjectDesc text = Kovan_Test_TextDesc("Shown", u"");
    text.m_uId = 99;
    numeric.m_axChildren.push_back(text);
    page.m_axChildren.push_back(numeric);
  }
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(Id("Numbers"));
  ASSERT_NE(loaded, nullptr);
  for (uint32_t version = 0; version <= 4; ++version) {
    const auto* numeric = static_cast<const Kovan_GUIMenu_Widget_Numeric*>(loaded->FindById(10 + version));
    ASSERT_NE(numeric, nullptr) << version;
    EXPECT_EQ(numeric->GetMin(), -5.0f);
    EXPECT_EQ(numeric->GetMax(), 5.0f);
    // Up to version 2 the stored flags (0x1) are dropped and only the variable-limits flag is set.
    // Version 3 keeps them and adds that flag, and version 4 takes them as they stand.
    const uint32_t expected = version <= 2   ? kKovanNumericVariableLimits
                              : version == 3 ? 0x1 | kKovanNumericVariableLimits
                                             : 0x1;
    EXPECT_EQ(numeric->GetNumericFlags(), expected) << version;
  }
}

TEST_F(Kovan_GuiTest, AProgressBarShowsItsVariableAsAFractionAndCropsItsImage) {
  int32_t loaded = 50;
  // The variable's limits differ from the bar's range so that the two can be told apart: the
  // fraction is 50 / 200 = 0.25, not 50 / 1000.
  Kovan_Console_RegisterIntVar(u"Test.Loaded", &loaded, 0, 1000, 0, 0);
  Kovan_GUIMenu_Widget_ProgressBar bar;
  bar.SetId(7);
  auto* image = new Kovan_GUIMenu_Element_Image();
  image->SetId(8);
  image->SetRect({100.0f, 10.0f, 300.0f, 30.0f});
  image->SetTexCoord(0, 0.0f, 0.0f);
  image->SetTexCoord(1, 0.5f, 1.0f);
  ASSERT_TRUE(bar.AddChild(image));
  bar.SetRange(0.0f, 200.0f);
  // Comes after AddChild because the id has to name an image the bar already has; fill 1, whose id
  // does not, is cleared.
  bar.SetFill(0, 8, kKovanFillLeftToRight, kKovanFillCropsTexture);
  bar.SetFill(1, 123, kKovanFillLeftToRight, 0);  // names no image: cleared
  EXPECT_EQ(bar.GetFill(1).m_uImageId, 0u);
  bar.Binding().SetVariableName("Test.Loaded");
  bar.Update(0.1f);
  EXPECT_EQ(bar.GetFraction(), 0.25f);
  // A quarter of the 200 wide image ends at 100 + 50 = 150, and its right texture coordinate at
  // 0.5 x 0.25 = 0.125. The vertical extent stays whole in both.
  const Kovan_GUIMenu_Fill fill = bar.CroppedFill(0);
  EXPECT_EQ(fill.m_xRect.left, 100.0f);
  EXPECT_EQ(fill.m_xRect.right, 150.0f);
  EXPECT_EQ(fill.m_xRect.bottom, 30.0f);
  EXPECT_EQ(fill.m_afCoords[0], 0.0f);
  EXPECT_EQ(fill.m_afCoords[2], 0.125f);
  EXPECT_EQ(fill.m_afCoords[3], 1.0f);
  // The game asks (kind 2): the answer is the value in hundredths.
  Kovan_GUIMenu_Message ask;
  ask.m_uKind = kKovanGuiMsgWidgetReady, ask.m_uSource = kKovanGuiTargetGame;
  EXPECT_TRUE(bar.HandleMessage(ask));
  // The answer is queued by HandleMessage and reaches the game only here.
  Kovan_GUIMenu_DispatchMessages();
  ASSERT_NE(LastReport(), nullptr);
  EXPECT_EQ(LastReport()->m_uValue, 5000u);
  EXPECT_EQ(LastReport()->m_uArgument, kKovanGuiTypeProgressBar);
  EXPECT_EQ(LastReport()->m_uSource, 7u);
  loaded = 250;  // above the range
  bar.Update(0.1f);
  // 250 / 200 would be 1.25; the fraction stops at 1.
  EXPECT_EQ(bar.GetFraction(), 1.0f);
}

TEST_F(Kovan_GuiTest, ASliderOfOneSoundKeepsItForTheEditFollowingTheValueAndStopsItAtTheEnd) {
  Kovan_GUIMenu_Widget_Slider slider;
  slider.SetSteps(4);
  slider.SetSound(kStepSound, kKovanSliderOneSound | kKovanSliderVolumeFollows);
  slider.SetValue(0.5f);
  Kovan_GUIMenu_InputState accept;
  accept.m_uBits = kKovanInputAccept;
  slider.HandleInput(accept);  // starts editing
  ASSERT_EQ(slider.GetState(), kKovanStateEditing);
  const int32_t handle = slider.GetSoundHandle();
  // -1 stands for no sound. Any other handle is the key under which the test keeps the sound's
  // volume.
  ASSERT_NE(handle, -1);
  // The sound starts at the slider's own value, not at full volume.
  EXPECT_EQ(Kovan_Test_Gui().keptSounds.at(handle), 0.5f);
  slider.Update(0.1f);
  Kovan_GUIMenu_InputState right;
  right.m_uBits = kKovanInputRightHeld;
  slider.HandleInput(right);
  slider.Update(0.1f);
  EXPECT_EQ(Kovan_Test_Gui().keptSounds.at(handle), 0.75f) << "the volume follows the value";
  EXPECT_EQ(std::count(Kovan_Test_Gui().sounds.begin(), Kovan_Test_Gui().sounds.end(), kStepSound), 1)
      << "no step sound besides the one sound";
  Kovan_Test_Gui().keptSounds.erase(handle);  // the sound ends by itself
  slider.HandleInput({});
  // The edit goes on, so within the empty input and this update the slider replaces the sound it
  // has lost.
  slider.Update(0.1f);
  ASSERT_NE(slider.GetSoundHandle(), -1);
  EXPECT_NE(slider.GetSoundHandle(), handle) << "started again";
  slider.HandleInput(accept);  // ends the edit
  EXPECT_EQ(slider.GetState(), kKovanStateHilighted);
  EXPECT_EQ(slider.GetSoundHandle(), -1);
  EXPECT_TRUE(Kovan_Test_Gui().keptSounds.empty()) << "stopped with the edit";
}

TEST_F(Kovan_GuiTest, AnArrowTextOrPathThatLeavesItsWidgetIsForgotten) {
  Kovan_GUIMenu_Widget_Numeric numeric;
  auto* decrease = new Kovan_GUIMenu_Element_Image();
  auto* increase = new Kovan_GUIMenu_Element_Image();
  auto* text = new Kovan_GUIMenu_Element_Text();
  ASSERT_TRUE(numeric.AddChild(decrease) && numeric.AddChild(increase) && numeric.AddChild(text));
  decrease->SetRect({0.0f, 0.0f, 20.0f, 20.0f});
  increase->SetRect({40.0f, 0.0f, 60.0f, 20.0f});
  numeric.SetArrows(decrease, increase);
  numeric.SetText(text);
  numeric.SetRange(0.0f, 10.0f);
  numeric.SetStep(1.0f);
  numeric.SetValue(5.0f);
  numeric.SetState(kKovanStateEditing);
  // The pointer at (10, 10) is inside the decrease arrow, which ends at 20, and clear of the
  // increase arrow, which starts at 40.
  Kovan_GUIMenu_InputState press;
  press.m_bPointerValid = true;
  press.m_uBits = kKovanInputPointerPressed | kKovanInputPointerHeld;
  press.m_fPointerX = 10.0f, press.m_fPointerY = 10.0f;
  numeric.Update(0.01f);
  numeric.HandleInput(press);
  EXPECT_EQ(numeric.GetValue(), 4.0f);  // the decrease arrow now flashes
  // RemoveChild hands the ownership back and reset deletes the child at once. A pointer the field
  // still kept would then be used after the delete by Draw, RefreshText or HandleInput, the calls
  // that follow.
  numeric.RemoveChild(decrease).reset();
  numeric.RemoveChild(text).reset();
  numeric.Draw(kKovanGuiAllWidgetStates);  // draws no arrow that has gone
  numeric.RefreshText();
  // Ends the first press, so that the next one is new and an unchanged value cannot be put down to
  // the wait of the repeat.
  numeric.HandleInput({});
  numeric.HandleInput(press);
  EXPECT_EQ(numeric.GetValue(), 4.0f) << "the gone arrow takes no press";

  Kovan_GUIMenu_Widget_Slider slider;
  auto* path = new Kovan_GUIMenu_Element_Path();
  path->SetId(9);
  ASSERT_TRUE(slider.AddChild(path));
  // The path is named by its id, where the arrows and the text were given as pointers; a removed
  // child has to be forgotten in both cases.
  slider.SetPath(9);
  ASSERT_EQ(slider.GetPath(), path);
  slider.RemoveChild(path).reset();
  EXPECT_EQ(slider.GetPath(), nullptr);
  slider.Update(0.1f);  // moves no knob on a path that has gone
}
