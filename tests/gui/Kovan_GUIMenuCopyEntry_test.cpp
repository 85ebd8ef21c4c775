// Copying objects (list rows are clones of a template), typed text for widgets, key
// bindings of the navigation map, text elements made in bulk, the text reveal of version
// 11 records and the alpha test the menus draw with.

#include <memory>
#include <string>

#include "engine/app/input/Kovan_GuiInputMap.h"
#include "engine/app/input/Kovan_GuiPlatform.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "tests/app/input/Kovan_InputTestSupport.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// A rich source and its counterparts: a button with commands and flags, a labelled text
// with a reveal, a check box bound to a variable.
Kovan_GuiObjectDesc SourcePage() {
  // The values set here differ from those of a newly created button. The tests below depend on
  // that, since they tell a copied field from an untouched one by its value alone.
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Source");
  Kovan_GuiObjectDesc button = Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "SourceButton", 1, 10.0f, 20.0f);
  button.m_uButtonFlags = 0x2;
  button.m_uTarget = 77;
  button.m_fAppearDelay = 0.25f;
  button.m_axCommands = {{16, 0, {0, "GUIMenu.OpenPage", "Other"}}};
  button.m_xFocusCommand = {0, "Focus.Command", ""};
  button.m_bSelectable = false;
  button.m_afColour[0] = 0.5f;
  button.m_uBlendMode = 5;
  button.m_auAnchors[0] = 2;
  // A full copy takes both bits, while part 4 alone brings over 0x8 and leaves 0x20000 behind.
  button.m_uFlags = 0x8 | 0x20000;  // a state bit and a bit of the object itself
  Kovan_GuiPropertyDesc property;
  button.m_axProperties.push_back(property);
  // The label gives the source a child, without which a child count of 0 in the copy would prove
  // nothing.
  button.m_axChildren.push_back(Kovan_Test_TextDesc("ButtonLabel", u"label"));
  // The page stores a copy of the description, so the button must be complete, its child included,
  // before it is added.
  page.m_axChildren.push_back(button);
  Kovan_GuiObjectDesc text = Kovan_Test_TextDesc("SourceText", u"", 0.0f, 100.0f);
  text.m_uRecordVersion = 11;  // a localised text: the copy's test gives it inline text
  text.m_sFont = "Fonts\\Menu";
  text.m_fTextSize = 0.75f;
  text.m_uTextFlags = 0x84;
  text.m_fMarquee = 50.0f;
  text.m_bHasReveal = true;
  text.m_xReveal.m_uCharactersPerSecond = 4;
  page.m_axChildren.push_back(text);
  Kovan_GuiObjectDesc box = Kovan_Test_WidgetDesc(kKovanGuiTypeCheckBox, "SourceBox", 3, 0.0f, 200.0f);
  box.m_sVariable = "Test.Ticked";
  box.m_uCheckFlags = 0x80;
  page.m_axChildren.push_back(box);
  return page;
}

// The cast is unchecked, so the caller must know the object's real type, here from the type it was
// created or described with. A null pointer stays null and can be tested after the cast.
template <typename T>
T* As(Kovan_GUIMenu_Object* object) {
  return static_cast<T*>(object);
}

}  // namespace

// Fixture that writes SourcePage to a chunk and loads it again, so the tests copy from objects as
// the file reader builds them. A failed ASSERT in SetUp keeps the test body from running, which is
// why the tests use m_pPage without checking it.
class Kovan_GuiCopyTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, SourcePage());
    ASSERT_TRUE(Load(chunks));
    m_pPage = Kovan_GUIMenu_FindPage(Id("Source"));
    ASSERT_NE(m_pPage, nullptr);
  }
  Kovan_GUIMenu_Object* Source(const char* name) const { return m_pPage->FindChild(Id(name)); }
  Kovan_GUIMenu_MenuPage* m_pPage = nullptr;
};

TEST_F(Kovan_GuiCopyTest, ButtonCopyTakesEverythingButIdentityAndChildren) {
  auto* source = As<Kovan_GUIMenu_Widget_Button>(Source("SourceButton"));
  std::unique_ptr<Kovan_GUIMenu_Object> copy(Kovan_GUIMenu_CreateObject(kKovanGuiTypeButton, {}));
  // A created object already has a name of its own. It is kept here to show that the copy does not
  // replace it.
  const std::string name = copy->GetName();
  copy->CopyFrom(*source);
  auto* button = As<Kovan_GUIMenu_Widget_Button>(copy.get());
  EXPECT_EQ(button->GetName(), name);
  // The source has id 1. If the id were copied as well, two objects would answer to it.
  EXPECT_EQ(button->GetId(), 0u);
  EXPECT_EQ(button->GetChildCount(), 0);
  EXPECT_EQ(button->GetDesignRect().left, 10.0f);
  EXPECT_EQ(button->GetFlags(), source->GetFlags());
  EXPECT_EQ(button->GetColour()[0], 0.5f);
  EXPECT_EQ(button->GetBlendMode(), 5u);
  EXPECT_EQ(button->GetAnchor(0), 2u);
  EXPECT_EQ(button->GetPropertyCount(), 1);
  EXPECT_EQ(button->GetButtonFlags(), 0x2u);
  EXPECT_EQ(button->GetTarget(), 77u);
  EXPECT_EQ(button->GetAppearDelay(), 0.25f);
  ASSERT_EQ(button->Commands().m_axEntries.size(), 1u);
  // The strings inside the command come over too, not just the number of entries.
  EXPECT_EQ(button->Commands().m_axEntries[0].m_xCommand.m_sArgument, "Other");
  EXPECT_FALSE(button->IsSelectable());
}

TEST_F(Kovan_GuiCopyTest, EachPartCopiesOnlyItsGroup) {
  auto* source = As<Kovan_GUIMenu_Widget_Button>(Source("SourceButton"));
  struct Case {
    int32_t part;
    bool properties, geometry, colour, ownFields;
  };
  // Part 2 carries the properties, part 4 the rectangle, anchors and state bits, and part 5 the
  // colour together with the button's own fields. Parts 1, 3 and 6 change none of the fields
  // checked here.
  const Case cases[] = {{1, false, false, false, false}, {2, true, false, false, false},
                        {3, false, false, false, false}, {4, false, true, false, false},
                        {5, false, false, true, true},   {6, false, false, false, false}};
  for (const Case& c : cases) {
    std::unique_ptr<Kovan_GUIMenu_Object> copy(Kovan_GUIMenu_CreateObject(kKovanGuiTypeButton, {}));
    copy->SetFlags(0x10000, true);  // not a state bit: the geometry part leaves it
    copy->CopyPart(*source, c.part);
    auto* button = As<Kovan_GUIMenu_Widget_Button>(copy.get());
    // Comparing two truth values checks each row both ways: a group must arrive with its own part
    // and must stay away with the other five.
    EXPECT_EQ(button->GetPropertyCount() == 1, c.properties) << c.part;
    EXPECT_EQ(button->GetDesignRect().left == 10.0f, c.geometry) << c.part;
    EXPECT_EQ(button->GetAnchor(0) == 2u, c.geometry) << c.part;
    // Part 4 merges the state bits into the flags instead of replacing the word. The copy starts
    // with 0x10000 and ends with 0x10008; replacing it would lose 0x10000 and bring in the
    // source's 0x20000.
    EXPECT_EQ(button->GetFlags(), c.geometry ? (0x10000u | 0x8u) : 0x10000u) << c.part;
    EXPECT_EQ(button->GetBlendMode() == 5u, c.colour) << c.part;
    EXPECT_EQ(button->GetTarget() == 77u, c.ownFields) << c.part;
    // The source is not selectable and a new button is, so a copied field reads as false here.
    EXPECT_EQ(button->IsSelectable(), !c.ownFields) << c.part;
  }
}

TEST_F(Kovan_GuiCopyTest, TextCopyTakesItsTextFontAndAnOwnRevealAndPartFiveNeedsAText) {
  auto* source = As<Kovan_GUIMenu_Element_Text>(Source("SourceText"));
  source->SetText(u"Copied words");
  std::unique_ptr<Kovan_GUIMenu_Object> object(Kovan_GUIMenu_CreateObject(kKovanGuiTypeText, {}));
  auto* text = As<Kovan_GUIMenu_Element_Text>(object.get());
  text->CopyFrom(*source);
  EXPECT_EQ(std::u16string(text->GetText()), u"Copied words");
  EXPECT_EQ(text->GetFontHash(), Id("Fonts\\Menu"));
  EXPECT_EQ(text->GetSize(), 0.75f);
  EXPECT_EQ(text->GetTextFlags(), 0x84u);
  ASSERT_NE(text->GetRevealEffect(), nullptr);
  // The effect holds the progress of its own reveal, such as the elapsed time. Two texts sharing
  // one effect would advance and restart each other, so the copy needs a separate object with the
  // same settings.
  EXPECT_NE(text->GetRevealEffect(), source->GetRevealEffect());
  EXPECT_EQ(text->GetRevealEffect()->m_uCharactersPerSecond, 4u);
  // A key copied over inline text shows the key's text: the inline text goes.
  Kovan_GUIMenu_Element_Text keyed;
  keyed.SetTextKey(42);
  // Copying from a text without a reveal also removes the one already there: part 5 makes the
  // target match the source and does not merely add to it.
  text->CopyPart(keyed, 5);
  EXPECT_FALSE(text->HasInlineText());
  EXPECT_EQ(text->GetTextKey(), 42u);
  EXPECT_EQ(text->GetRevealEffect(), nullptr);
  // Part 5 from a button copies the colour only.
  text->CopyPart(*Source("SourceButton"), 5);
  // The colour belongs to every object, so it can come from a button. The text fields exist only
  // in a text, so key 42 from the step before must survive.
  EXPECT_EQ(text->GetColour()[0], 0.5f);
  EXPECT_EQ(text->GetTextKey(), 42u);
}

TEST_F(Kovan_GuiCopyTest, CheckBoxCopyTakesItsBindingAndFlagsAndPageItsOwnFields) {
  std::unique_ptr<Kovan_GUIMenu_Object> object(Kovan_GUIMenu_CreateObject(kKovanGuiTypeCheckBox, {}));
  auto* box = As<Kovan_GUIMenu_Widget_CheckBox>(object.get());
  box->CopyFrom(*Source("SourceBox"));
  // The binding is compared by the hash of its variable's name; the variable itself is not
  // registered in this test.
  EXPECT_EQ(box->Binding().m_uHash, Id("Test.Ticked"));
  EXPECT_EQ(box->GetCheckFlags(), 0x80u);
  EXPECT_FALSE(box->IsTicked());
  Kovan_GUIMenu_MenuPage* page = As<Kovan_GUIMenu_MenuPage>(Kovan_GUIMenu_CreateObject(kKovanGuiTypePage, {}));
  ASSERT_NE(page, nullptr);
  m_pPage->SetReferenceSize(640.0f, 480.0f);
  // Id 1 is SourceButton. Since a copy takes no children, that id would name nothing in the new
  // page, which is why the copy is expected to have 0.
  m_pPage->SetDefaultWidget(1);
  page->CopyFrom(*m_pPage);
  EXPECT_EQ(page->GetPageFlags(), m_pPage->GetPageFlags());
  EXPECT_EQ(page->GetReferenceSize().x, 640.0f);
  EXPECT_EQ(page->GetDefaultWidget(), 0u);  // widget 1 is not in the copy's tree
  EXPECT_NE(page->GetName(), m_pPage->GetName());
}

TEST_F(Kovan_GuiTest, CreatedTextElementsAreEmptyAndNamedInTurn) {
  const auto elements = Kovan_GUIMenu_CreateTextElements(3);
  ASSERT_EQ(elements.size(), 3u);
  for (size_t i = 0; i < elements.size(); ++i) {
    // The numbers count from 0, so three elements end in 0000, 0001 and 0002. The fixed zeros in
    // the expected name fit only indices below ten.
    EXPECT_EQ(elements[i]->GetName(), "Element_Text_000" + std::to_string(i));
    EXPECT_EQ(elements[i]->GetDesignRect().Width(), 0.0f);
    // An element that was never given a text returns a null pointer, not an empty string, so
    // callers have to check before reading it.
    EXPECT_EQ(elements[i]->GetText(), nullptr);
  }
  EXPECT_TRUE(Kovan_GUIMenu_CreateTextElements(0).empty());
}

TEST_F(Kovan_GuiTest, RevealRecordLoadsInStepAndTheDrawCarriesTheEffect) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Reveal");
  Kovan_GuiObjectDesc text = Kovan_Test_TextDesc("Revealed", u"Slowly");
  text.m_uRecordVersion = 11;
  text.m_bHasReveal = true;
  text.m_xReveal.m_uCharactersPerSecond = 10;
  text.m_xReveal.m_uOrder = 3;
  page.m_axChildren.push_back(text);
  page.m_axChildren.push_back(Kovan_Test_TextDesc("After", u"next"));  // read after the effect
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(Id("Reveal"));
  ASSERT_NE(loaded, nullptr);
  // The text after the reveal is found only if the reader used up exactly the bytes of the effect;
  // one byte more or less would shift this record.
  ASSERT_NE(loaded->FindChild(Id("After")), nullptr);
  auto* element = As<Kovan_GUIMenu_Element_Text>(loaded->FindChild(Id("Revealed")));
  Kovan_TextEffect* effect = element->GetRevealEffect();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->m_iOrder, 3);
  // The file stores a rate and the loaded effect its inverse: 10 characters a second become 1 / 10
  // = 0.1 seconds for each.
  EXPECT_FLOAT_EQ(effect->m_fSecondsPerCharacter, 0.1f);
  element->SetText(u"Slowly");  // records of this version name a localised text
  Kovan_GUIMenu_OpenPageFocus(Id("Reveal"), true, false);
  Frame();
  Frame();
  Frame();
  const Kovan_GUIMenu_TextRequest* drawn = nullptr;
  // The search keeps the last request that carries a reveal. The pointer leads into the list of
  // drawn texts, which further frames may change, so it is used before the next Frame.
  for (const Kovan_GUIMenu_TextRequest& request : Kovan_Test_Gui().texts) {
    if (request.m_pReveal != nullptr) drawn = &request;
  }
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->m_pReveal, effect);
  EXPECT_EQ(effect->m_iRunning, 1);
  // How many of the three frames drew the text is left open, so the time so far is only required
  // to be above zero. The exact step is then measured over one more frame.
  const float elapsed = effect->m_fElapsed;
  EXPECT_GT(elapsed, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(effect->m_fElapsed, elapsed + 0.1f);  // advanced by the GUI's frame time
  // A new text starts the reveal again.
  element->SetText(u"Again");
  Frame();
  // One frame after the new text the time is 0.1 again. Without the restart it would have gone on
  // from the earlier value.
  EXPECT_FLOAT_EQ(effect->m_fElapsed, 0.1f);
}

TEST_F(Kovan_GuiTest, RevealCutShortByTheChunkEndStopsThePage) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Short");
  Kovan_GuiObjectDesc text = Kovan_Test_TextDesc("Revealed", u"Slowly");
  text.m_uRecordVersion = 11;
  page.m_axChildren.push_back(text);
  // The page is written twice, differing only in the reveal, so that the position of the reveal
  // flag can be found by comparing bytes instead of being fixed in the test.
  Kovan_ByteWriter without;
  Kovan_GuiWriter_Object(without, page);
  // The page holds its own copy of the text, so the change has to be made to the child; changing
  // the local description would have no effect.
  page.m_axChildren[0].m_bHasReveal = true;
  Kovan_ByteWriter with;
  Kovan_GuiWriter_Object(with, page);
  // The reveal byte is where the two records first differ; keep ten bytes of its settings.
  const Kovan_Bytes& full = with.Bytes();
  // The search has no bound of its own and relies on the two records differing at the flag.
  size_t reveal = 0;
  while (full[reveal] == without.Bytes()[reveal]) ++reveal;
  // With the flag at offset n, the cut keeps the n bytes before it, the flag itself and 10 bytes
  // of settings. The reader thus learns that a reveal follows and runs out of data inside it.
  const Kovan_Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(reveal + 1 + 10));
  Kovan_ChunkWriter chunks;
  // The chunk is put together by hand because Kovan_GuiWriter_AddPage would write the whole
  // record.
  chunks.Add("UIMP", 0, {0}, cut);
  Load(chunks);
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("Short")), nullptr);
}

TEST_F(Kovan_GuiTest, InputSentToAPageLeavesTheFramesBitsAndWaitsForTextEntry) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Sent");
  Kovan_GuiObjectDesc first = Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "One", 1, 0.0f, 0.0f);
  // Link 1 is the one followed for kKovanInputRight, so a step to the right leads from widget 1 to
  // widget 2.
  first.m_auLinks[1] = 2;
  page.m_axChildren.push_back(first);
  page.m_axChildren.push_back(Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "Two", 2, 0.0f, 50.0f));
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_OpenPageFocus(Id("Sent"), true, false);
  Frame();
  Frame();
  Kovan_GUIMenu_MenuPage* sent = Kovan_GUIMenu_FindPage(Id("Sent"));
  ASSERT_EQ(sent->GetSelectedId(), 1u);
  char16_t buffer[4] = u"";
  Kovan_GUIMenu_BeginTextEntry(1, buffer, 0, u"");
  Kovan_Test_Gui().input = kKovanInputRight;
  Kovan_GUIMenu_SendInputToPage(sent);  // typing: the navigation waits
  // The input is cleared before the frame runs. Whatever the frame does with a direction must
  // therefore come from what was sent to the page, not from the frame's own sampling.
  Kovan_Test_Gui().input = 0;
  Frame();
  EXPECT_EQ(sent->GetSelectedId(), 1u);
  // Ends the text entry, so the same input sent again is no longer held back.
  Kovan_GuiElements_Reset();
  Kovan_Test_Gui().input = kKovanInputRight;
  Kovan_GUIMenu_SendInputToPage(sent);
  Kovan_Test_Gui().input = 0;
  EXPECT_EQ(Kovan_GUIMenu_GetInputBits(), 0u);  // the frame's bits stay as they were
  Frame();
  // Sending only hands the input to the page; the selection moves when the next frame updates it.
  EXPECT_EQ(sent->GetSelectedId(), 2u);
}

TEST_F(Kovan_GuiTest, MenusDrawWithAlphaTestAtOneAndLeaveItOffAtTen) {
  // The drawing callbacks below have no captures, and static variables are what they can still
  // reach. The link is static as well, because it is handed over by address and nothing in this
  // test takes it back.
  static bool s_bTestOnWhileDrawing = false;
  static int32_t s_iReferenceWhileDrawing = 0;
  static const Kovan_GUIMenu_TextLink probe{
      Kovan_Test_TextWidth, [](const Kovan_GUIMenu_TextRequest&) { return 20.0f; },
      [](const Kovan_GUIMenu_TextRequest&) {
        s_bTestOnWhileDrawing = Kovan_PC_GetRenderStates().m_bAlphaTest;
        s_iReferenceWhileDrawing = Kovan_PC_GetRenderStates().m_iAlphaReference;
      },
      nullptr};
  Kovan_GUIMenu_SetTextLink(&probe);
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("States");
  page.m_axChildren.push_back(Kovan_Test_TextDesc("Words", u"words"));
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_OpenPageFocus(Id("States"), true, false);
  Frame();
  Frame();
  // The states are recorded from inside the draw callback, since after the frame they can no
  // longer be seen: by then the test is off and the reference is 10.
  EXPECT_TRUE(s_bTestOnWhileDrawing);
  EXPECT_EQ(s_iReferenceWhileDrawing, 1);
  EXPECT_FALSE(Kovan_PC_GetRenderStates().m_bAlphaTest);
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iAlphaReference, 10);
}

// Text entry and key bindings run on the input layer of this platform: a headless
// window, the frame clock and the key levels, as the game's frame drives them.
namespace {

// Makes the input test fixture usable as a member of another fixture. Start and Stop stand in for
// the calls the test framework would make, and TestBody is empty only because the base class
// requires one; this object is never run as a test.
class InputMachine : public InputTest {
 public:
  void Start() {
    SetUp();
    StartInput();
  }
  void Stop() { TearDown(); }
  using InputTest::Frame;
  // Writes the first place of the queue and sets the count to 1, so a second call before the frame
  // replaces the character. The tests call NoTyping after the step, which limits each character to
  // one frame.
  static void Type(char16_t character) {
    Kovan_Platform_GetWindowState().charQueue[0] = character;
    Kovan_Platform_GetWindowState().charCount = 1;
  }
  static void NoTyping() { Kovan_Platform_GetWindowState().charCount = 0; }

 private:
  void TestBody() override {}
};

// A widget that keeps what its text entry produced.
class EntryWidget : public Kovan_GUIMenu_Widget_Group {
 public:
  // Counts the calls instead of setting a flag, so an entry that ended twice would show.
  void OnTextEntryDone() override { ++m_iDone; }
  char16_t m_acBuffer[16] = u"Player";
  int32_t m_iDone = 0;
};

}  // namespace

// Combines the menu fixture with a running input layer. Input starts first and stops last, and a
// text entry still open is ended in between, while the platform it runs on is still there.
class Kovan_GuiInputTest : public Kovan_GuiTest {
 protected:
  void SetUp() override {
    m_xInput.Start();
    Kovan_GuiTest::SetUp();
  }
  void TearDown() override {
    Kovan_GuiTest::TearDown();
    Kovan_GuiPlatform_EndTextEntry();
    m_xInput.Stop();
  }
  // The input frame, then the menus' update.
  void Step() {
    // Keys and characters are sampled before the menus read them. In the other order a key press
    // would reach the menus one step late.
    m_xInput.Frame();
    Kovan_GUIMenu_Update();
  }
  InputMachine m_xInput;
};

TEST_F(Kovan_GuiInputTest, TypedTextReachesTheBufferAndEnterOnALaterFrameEndsTheEntry) {
  auto* page = As<Kovan_GUIMenu_MenuPage>(Kovan_GUIMenu_CreateObject(kKovanGuiTypePage, {0, 0, 640, 480}));
  ASSERT_NE(page, nullptr);
  auto* widget = new EntryWidget;
  // The entry knows its widget only by this id, and through it finds the object whose
  // OnTextEntryDone is called.
  widget->SetId(500);
  ASSERT_TRUE(page->AddChild(widget));
  Kovan_GUIMenu_SetFocusedPage(page->GetId(), false);
  Kovan_Input_PressKey(13);  // the Enter that opened the entry does not end it
  // This step lets the input layer see Enter as already down before the entry begins.
  Step();
  Kovan_GUIMenu_BeginTextEntry(500, widget->m_acBuffer, 6, u"Name");
  EXPECT_EQ(Kovan_GUIMenu_GetTextEntryWidget(), 500u);
  InputMachine::Type(u'K');
  Step();
  InputMachine::NoTyping();
  EXPECT_EQ(std::u16string(widget->m_acBuffer), u"K");  // the whole text was selected
  EXPECT_EQ(widget->m_iDone, 0);
  // Enter has to be seen up for a frame before it can count as a new press. The next Step, which
  // also types the second letter, provides that frame.
  Kovan_Input_ReleaseKey(13);
  InputMachine::Type(u'a');
  Step();
  InputMachine::NoTyping();
  // The first character replaced the selected "Player"; with the selection gone, the second is
  // added behind it.
  EXPECT_EQ(std::u16string(widget->m_acBuffer), u"Ka");
  Kovan_Input_PressKey(13);
  Step();
  EXPECT_EQ(widget->m_iDone, 1);
  EXPECT_EQ(Kovan_GUIMenu_GetTextEntryWidget(), 0u);
  EXPECT_FALSE(Kovan_GuiPlatform_IsTextEntryActive());
}

TEST_F(Kovan_GuiInputTest, EngineResetEndsAWaitingEntry) {
  char16_t buffer[8] = u"abc";
  Kovan_GUIMenu_BeginTextEntry(7, buffer, 3, u"");
  // The entry was given the address of a local buffer, so it must not outlive this test. No widget
  // with id 7 is created here, and the reset clears the entry all the same.
  Kovan_GuiElements_Reset();
  EXPECT_EQ(Kovan_GUIMenu_GetTextEntryWidget(), 0u);
  EXPECT_FALSE(Kovan_GuiPlatform_IsTextEntryActive());
}

TEST_F(Kovan_GuiInputTest, BoundKeyDrivesItsChannelOnlyForThePlatformsPlayers) {
  constexpr int32_t kKeyF = 'f';  // letters are their lower-case codes
  constexpr int32_t kChannel = 7;  // a further button, pressed
  // Without an input source the navigation is sampled from the bound keys, which is what this test
  // needs; the other tests set their input directly.
  Kovan_GUIMenu_SetInputSource(nullptr);
  // A focused page puts the navigation map on the stack the input frame evaluates.
  auto* page = As<Kovan_GUIMenu_MenuPage>(Kovan_GUIMenu_CreateObject(kKovanGuiTypePage, {0, 0, 640, 480}));
  ASSERT_NE(page, nullptr);
  Kovan_GUIMenu_SetFocusedPage(page->GetId(), false);
  Kovan_GUIMenu_BindNavigationKey(1, kChannel, kKeyF, 0);  // a second player: ignored
  Kovan_Input_PressKey(kKeyF);
  m_xInput.Frame();
  // Channel 7 is bit 7 of the sampled word, 0x80. The binding made for player 1 must leave it
  // clear although the key is down.
  EXPECT_EQ(Kovan_GUIMenu_SampleNavigation() & (1u << kChannel), 0u);
  // The key goes up again before the binding for player 0, so the press further down is a new one
  // for it.
  Kovan_Input_ReleaseKey(kKeyF);
  m_xInput.Frame();
  Kovan_GUIMenu_BindNavigationKey(0, kChannel, kKeyF, 0);
  m_xInput.Frame();  // a new binding counts once its key has been seen up
  Kovan_Input_PressKey(kKeyF);
  m_xInput.Frame();
  EXPECT_NE(Kovan_GUIMenu_SampleNavigation() & (1u << kChannel), 0u);
}
