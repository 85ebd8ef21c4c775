// Menu files read back: the tree of a fixture against its golden dump, the version
// rules of the layers and records, and the pages that stop at what they cannot read.

#include <cstdio>
#include <sstream>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/gui/Kovan_GUIMenuChunks.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// Writes one line for the object and then calls itself for the children, two spaces deeper each
// time. The text is compared whole with kGoldenTree, so any change to the format, the order of the
// fields or the spacing has to be made there too.
void Dump(std::ostringstream& out, Kovan_GUIMenu_Object& object, int depth) {
  const Kovan_GUIMenu_Rect d = object.GetDesignRect(), s = object.GetScreenRect();
  char line[512];
  // %g drops trailing zeros, so 20.0 prints as 20. A line longer than the buffer is cut, not
  // overrun, so a very long name would lose the fields behind it.
  std::snprintf(line, sizeof line,
                "%*s%s \"%s\" id=%u flags=0x%X design=(%g,%g,%g,%g) screen=(%g,%g,%g,%g) anchors=%u,%u "
                "scale=0x%X props=%d anims=%d actions=%d",
                depth * 2, "", Kovan_GUIMenu_TypeName(object.GetType()), object.GetName().c_str(), object.GetId(),
                object.GetFlags(), d.left, d.top, d.right, d.bottom, s.left, s.top, s.right, s.bottom,
                object.GetAnchor(0), object.GetAnchor(1), object.GetScaleFlags(), object.GetPropertyCount(),
                object.GetAnimationCount(), object.HasEventActions() ? 1 : 0);
  out << line;
  if (object.GetType() == kKovanGuiTypePage) {
    auto& page = static_cast<Kovan_GUIMenu_MenuPage&>(object);
    std::snprintf(line, sizeof line, " pageflags=0x%X default=%u reference=%gx%g loads=%d", page.GetPageFlags(),
                  page.GetDefaultWidget(), page.GetReferenceSize().x, page.GetReferenceSize().y, page.GetLoadCount());
    out << line;
  }
  if (object.GetType() == kKovanGuiTypeText) {
    auto& text = static_cast<Kovan_GUIMenu_Element_Text&>(object);
    // A text that only has a key may return null here, and a string must not be built from that;
    // it is printed as empty.
    const std::u16string shown = text.GetText() != nullptr ? text.GetText() : u"";
    // Each 16-bit unit is narrowed to one char, which keeps plain ASCII texts readable. The hex
    // setting stays on in a stream until it is changed, so it is set back to decimal for the
    // numbers that follow.
    out << " text=\"" << std::string(shown.begin(), shown.end()) << "\" key=" << text.GetTextKey() << " textflags=0x" << std::hex << text.GetTextFlags() << std::dec;
  }
  if (object.GetType() == kKovanGuiTypeButton) {
    auto& button = static_cast<Kovan_GUIMenu_Widget_Button&>(object);
    out << " target=" << button.GetTarget() << " buttonflags=0x" << std::hex << button.GetButtonFlags() << std::dec
        << " commands=" << button.Commands().m_axEntries.size();
  }
  if (object.IsWidget()) {
    auto& widget = static_cast<Kovan_GUIMenu_Widget&>(object);
    out << " links=" << widget.GetLink(0) << "," << widget.GetLink(1) << "," << widget.GetLink(2) << ","
        << widget.GetLink(3) << " selectable=" << widget.IsSelectable();
  }
  out << "\n";
  // Children come in the order of their index, so the golden text also fixes the order in which
  // they were read.
  for (int32_t i = 0; i < object.GetChildCount(); ++i) Dump(out, *object.GetChild(i), depth + 1);
}

std::string DumpPage(uint32_t id) {
  std::ostringstream out;
  // A missing page gives an empty string, so a failed load shows up as a difference of texts and
  // not as a crash.
  if (Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(id)) Dump(out, *page, 0);
  return out.str();
}

// One page that mixes current records with layers of versions 13, 17 and 19, a text record of
// version 9 and a widget of version 0. The reader has to switch rules between neighbours, and a
// record read with the wrong length spoils everything after it.
Kovan_GuiObjectDesc FixturePage() {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("FE_Main");
  // Id 11 is the button Play below. It links to 12, the check box, which links back to 11.
  page.m_uDefaultWidget = 11;
  page.m_bHasActions = true;
  page.m_xActions.m_axEntries = {{17, 0x40, 555, 0}, {40, 0x40, 1, 0}};

  Kovan_GuiObjectDesc title = Kovan_Test_TextDesc("Title", u"Brakenhollow", 20.0f, 10.0f);
  title.m_uLayerVersion = 13;
  Kovan_GuiPropertyDesc colour;
  colour.m_afValues[0] = 0.5f;
  title.m_axProperties.push_back(colour);
  Kovan_GuiPropertyDesc text;
  // A property of version 0 holding a text follows one in the current form, so both layouts are
  // read one after the other in a single object.
  text.m_uVersion = 0;
  text.m_uTarget = 6;
  text.m_uValueType = 6;
  text.m_sText = u"wide";
  title.m_axProperties.push_back(text);
  Kovan_GuiAnimInstanceDesc fade;
  fade.m_sTemplate = "FadeIn";
  title.m_axAnimations.push_back(fade);
  page.m_axChildren.push_back(title);

  Kovan_GuiObjectDesc play = Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "Play", 11, 20.0f, 100.0f);
  // A target is stored as the hash of the page's name, which the golden tree shows as a plain
  // decimal number. The page itself need not exist for the button to load.
  play.m_uTarget = Kovan_Hash_NameNoCase("FE_Options");
  play.m_uButtonFlags = 0x5;
  play.m_auLinks[3] = 12;
  play.m_axCommands.push_back({0x20, 1, {0, "Echo", "five"}});
  play.m_axChildren.push_back(Kovan_Test_TextDesc("PlayLabel", u"Play"));
  page.m_axChildren.push_back(play);

  Kovan_GuiObjectDesc subtitles = Kovan_Test_WidgetDesc(kKovanGuiTypeCheckBox, "Subtitles", 12, 20.0f, 150.0f);
  subtitles.m_uLayerVersion = 17;
  subtitles.m_sVariable = "Test.Subtitles";
  subtitles.m_auLinks[2] = 11;
  Kovan_GuiObjectDesc tick = Kovan_Test_TextDesc("Tick", u"X", 110.0f, 0.0f);
  // The dump does not print these tests. A wrong count of bytes would still show, in the objects
  // read after them.
  tick.m_axValueTests = {{1, 1}, {0, 6}, {5, 2}};
  subtitles.m_axChildren.push_back(tick);
  page.m_axChildren.push_back(subtitles);

  Kovan_GuiObjectDesc group = Kovan_Test_WidgetDesc(kKovanGuiTypeGroup, "Box", 13, 300.0f, 100.0f);
  group.m_uWidgetVersion = 0;
  Kovan_GuiObjectDesc note = Kovan_Test_TextDesc("Note", u"", 10.0f, 5.0f);
  note.m_uRecordVersion = 9;
  note.m_uKey = 77;
  note.m_uElementVersion = 2;
  // A layer of version 19 gets its extent from m_afSize: from (10, 5) the corner is 10 + 50 = 60
  // and 5 + 20 = 25, as the golden tree shows. Title and Subtitles have older layers and set no
  // size, so their rectangles are empty.
  note.m_afSize[0] = 50.0f, note.m_afSize[1] = 20.0f;
  note.m_uLayerVersion = 19;
  note.m_uScaleMode = 4;
  group.m_axChildren.push_back(note);
  page.m_axChildren.push_back(group);
  return page;
}

// Two keys that rise from 0 to 1. Only the first component is written out, the rest are zero, and
// the version is left to the caller because it decides which rules the loader applies.
Kovan_GuiAnimTemplateDesc FadeTemplate(const std::string& name, uint32_t version) {
  Kovan_GuiAnimTemplateDesc t;
  t.m_sName = name;
  t.m_uVersion = version;
  t.m_afTimes = {0.0f, 1.0f};
  t.m_axValues = {{0.0f}, {1.0f}};
  return t;
}

// A child's screen rectangle is its design rectangle moved by the corner of its parent on the
// screen: Note at (10, 5) in Box at (300, 100) lands at (310, 105). In the page's reference=0x0
// the x separates width and height and is no hexadecimal prefix.
const char* const kGoldenTree =
    R"(KOVAN_GUIMENU_TYPEID_MENUPAGE "FE_Main" id=3313684793 flags=0x0 design=(0,0,640,480) screen=(0,0,640,480) anchors=0,0 scale=0x0 props=0 anims=0 actions=1 pageflags=0x107 default=11 reference=0x0 loads=1
  KOVAN_GUIMENU_TYPEID_ELEMENT_TEXT "Title" id=0 flags=0x43F design=(20,10,20,10) screen=(20,10,20,10) anchors=0,0 scale=0x0 props=2 anims=1 actions=0 text="Brakenhollow" key=0 textflags=0x0
  KOVAN_GUIMENU_TYPEID_WIDGET_BUTTON "Play" id=11 flags=0x0 design=(20,100,120,140) screen=(20,100,120,140) anchors=0,0 scale=0x0 props=0 anims=0 actions=0 target=374934302 buttonflags=0x5 commands=1 links=0,0,0,12 selectable=1
    KOVAN_GUIMENU_TYPEID_ELEMENT_TEXT "PlayLabel" id=0 flags=0x43F design=(0,0,100,40) screen=(20,100,120,140) anchors=0,0 scale=0x0 props=0 anims=0 actions=0 text="Play" key=0 textflags=0x0
  KOVAN_GUIMENU_TYPEID_WIDGET_CHECKBOX "Subtitles" id=12 flags=0x0 design=(20,150,20,150) screen=(20,150,20,150) anchors=0,0 scale=0x0 props=0 anims=0 actions=0 links=0,0,11,0 selectable=1
    KOVAN_GUIMENU_TYPEID_ELEMENT_TEXT "Tick" id=0 flags=0x43F design=(110,0,210,40) screen=(130,150,230,190) anchors=0,0 scale=0x0 props=0 anims=0 actions=0 text="X" key=0 textflags=0x0
  KOVAN_GUIMENU_TYPEID_WIDGET_GROUP "Box" id=13 flags=0x0 design=(300,100,400,140) screen=(300,100,400,140) anchors=0,0 scale=0x9 props=0 anims=0 actions=0 links=0,0,0,0 selectable=0
    KOVAN_GUIMENU_TYPEID_ELEMENT_TEXT "Note" id=0 flags=0x43F design=(10,5,60,25) screen=(310,105,360,125) anchors=0,0 scale=0x4 props=0 anims=0 actions=0 text="" key=77 textflags=0x0
)";

}  // namespace

TEST_F(Kovan_GuiTest, FixtureReadsBackAsItsGoldenTree) {
  Kovan_ChunkWriter chunks;
  // Title has an animation that names FadeIn, so the template goes into the file ahead of the
  // page.
  Kovan_GuiWriter_AddTemplates(chunks, {FadeTemplate("FadeIn", 5)}, 1);
  Kovan_GuiWriter_AddPage(chunks, FixturePage());
  ASSERT_TRUE(Load(chunks));
  // An empty log shows that nothing was refused, which makes a difference in the tree easier to
  // trace.
  EXPECT_TRUE(Kovan_Test_Gui().log.empty());
  EXPECT_EQ(DumpPage(Id("FE_Main")), kGoldenTree);
}

TEST_F(Kovan_GuiTest, LayerVersionsFollowTheirLegacyRules) {
  struct Case {
    const char* name;
    uint32_t layerVersion;
    uint32_t flags;
    uint32_t legacyBits;
    uint32_t anchors[2];
    uint32_t flagsAfter;
  };
  // At version 14 the bits 0x5 become anchors 1,1 only when 0x8000 is set; without it they are
  // ignored. At version 12 the flag 0x4000 turns into anchors 3,3 and is itself removed. At
  // version 6 the flag 0x20 also brings in 0x400, giving 0x420.
  const Case cases[] = {
      {"v14 with 0x8000", 14, 0x8000, 0x5, {1, 1}, 0x8000},
      {"v14 without 0x8000", 14, 0, 0x5, {0, 0}, 0},
      {"v12 with 0x4000", 12, 0x4000, 0, {3, 3}, 0},
      {"v6 hilight implies editing", 6, 0x20, 0, {0, 0}, 0x420},
  };
  for (const Case& c : cases) {
    Kovan_GuiObjectDesc page = Kovan_Test_PageDesc(c.name);
    Kovan_GuiObjectDesc group = Kovan_Test_WidgetDesc(kKovanGuiTypeGroup, "G", 5);
    group.m_uLayerVersion = c.layerVersion;
    group.m_uFlags = c.flags;
    group.m_uLegacyAnchorBits = c.legacyBits;
    page.m_axChildren.push_back(group);
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, page);
    ASSERT_TRUE(Load(chunks)) << c.name;
    Kovan_GUIMenu_Object* object = Kovan_GUIMenu_FindObject(5);
    ASSERT_NE(object, nullptr) << c.name;
    EXPECT_EQ(object->GetAnchor(0), c.anchors[0]) << c.name;
    EXPECT_EQ(object->GetAnchor(1), c.anchors[1]) << c.name;
    EXPECT_EQ(object->GetFlags(), c.flagsAfter) << c.name;
    // Each case gives its group the id 5, so the page has to go before the next one loads, or the
    // search by id could find the earlier group.
    Kovan_GUIMenu_UnloadPage(Id(c.name), true);
  }
}

TEST_F(Kovan_GuiTest, PageVersionsSevenAndTenTakeTheirReferenceSize) {
  Kovan_GuiObjectDesc old = Kovan_Test_PageDesc("Old");
  old.m_uRecordVersion = 7;
  old.m_uLayerVersion = 20;
  old.m_afRect[2] = old.m_afRect[3] = 0.0f;
  // Version 7 has no reference size of its own to read. The page is 528 high, and yet the expected
  // reference is 640 by 480, so the height is not simply taken over.
  old.m_afSize[0] = 640.0f, old.m_afSize[1] = 528.0f;
  Kovan_GuiObjectDesc stored = Kovan_Test_PageDesc("Stored");
  stored.m_uRecordVersion = 10;
  stored.m_afRect[3] = 528.0f;
  // From version 10 the stored reference counts. It differs from the page's rectangle in both
  // directions, so a reader that used the rectangle would be found out.
  stored.m_afReference[0] = 1280.0f, stored.m_afReference[1] = 720.0f;
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, old);
  Kovan_GuiWriter_AddPage(chunks, stored);
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("Old"))->GetReferenceSize().x, 640.0f);
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("Old"))->GetReferenceSize().y, 480.0f);
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("Stored"))->GetReferenceSize().x, 1280.0f);
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("Stored"))->GetReferenceSize().y, 720.0f);
}

TEST_F(Kovan_GuiTest, OldPairPropertyStoresItsWordSecond) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("P");
  Kovan_GuiObjectDesc text = Kovan_Test_TextDesc("T", u"t");
  Kovan_GuiPropertyDesc pair;
  pair.m_uVersion = 2;
  pair.m_uTarget = 10;
  pair.m_uValueType = 1;  // ignored below version 3: the target decides
  // A pair of this version has a single word in the file, which the reader places second and puts
  // 0 in front. Read as two words, the pair would swallow the start of the next property, and its
  // 2.5 would be lost.
  pair.m_auWords[1] = 0xBEEF;
  text.m_axProperties.push_back(pair);
  Kovan_GuiPropertyDesc after;  // read in step after the one-word pair
  after.m_uValueType = 3;
  after.m_uTarget = 11;
  after.m_afValues[0] = 2.5f;
  text.m_axProperties.push_back(after);
  page.m_axChildren.push_back(text);
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  const Kovan_GUIMenu_Object* object = Kovan_GUIMenu_FindPage(Id("P"))->GetChild(0);
  ASSERT_EQ(object->GetPropertyCount(), 2);
  EXPECT_EQ(object->GetProperty(0)->m_eType, Kovan_GUIMenu_ValueType::Pair);
  EXPECT_EQ(object->GetProperty(0)->m_auWords[0], 0u);
  EXPECT_EQ(object->GetProperty(0)->m_auWords[1], 0xBEEFu);
  EXPECT_EQ(object->GetProperty(1)->AsFloat(), 2.5f);
}

TEST_F(Kovan_GuiTest, TemplateVersionsSetThePlaybackRules) {
  Kovan_GuiAnimTemplateDesc legacy = FadeTemplate("Legacy", 4);
  legacy.m_uStateMask = 0x2;
  Kovan_GuiAnimTemplateDesc current = FadeTemplate("Current", 5);
  current.m_bLegacyRules = false;
  current.m_xActions.m_axEntries = {{3, 0x1, 0, 0}};
  Kovan_ChunkWriter first;
  // The version 4 template comes last in the chunk, and the legacy rules are on afterwards
  // although the one before it asked for them to be off.
  Kovan_GuiWriter_AddTemplates(first, {current, legacy});
  ASSERT_TRUE(Load(first));
  EXPECT_TRUE(Kovan_GUIMenu_UsesLegacyRules());
  const Kovan_GUIMenu_AnimTemplate* old = Kovan_GUIMenu_FindTemplate(Id("Legacy"));
  ASSERT_NE(old, nullptr);
  // The description of this template lists no actions. The entries found at 3, 4 and 22 are made
  // by the loader from the rules for version 4.
  EXPECT_EQ(old->m_xActions.m_axEntries[3].m_uActions, kKovanActionPlay);
  EXPECT_EQ(old->m_xActions.m_axEntries[4].m_uActions, kKovanActionPause);
  EXPECT_EQ(old->m_xActions.m_axEntries[22].m_uActions, kKovanActionFirstFrame);

  // This repeats a name that is already registered. The first template stays, with length 1 and
  // not 9, and the count remains 2, but the repeat still switches the legacy rules off.
  Kovan_GuiAnimTemplateDesc repeat = FadeTemplate("Legacy", 5);
  repeat.m_fLength = 9.0f;
  repeat.m_bLegacyRules = false;
  Kovan_ChunkWriter second;
  Kovan_GuiWriter_AddTemplates(second, {repeat});
  ASSERT_TRUE(Load(second, "second.kvr"));
  EXPECT_FALSE(Kovan_GUIMenu_UsesLegacyRules());
  EXPECT_EQ(Kovan_GUIMenu_FindTemplate(Id("Legacy"))->m_fLength, 1.0f);
  EXPECT_EQ(Kovan_GUIMenu_GetTemplateCount(), 2);
}

TEST_F(Kovan_GuiTest, TemplatesOfTheSmallestValidSizesLoadWhole) {
  // Version 1 without keys: a padded name of 4, 8 and 12 bytes and seven words, so the
  // templates take 32, 36 and 40 bytes of the chunk.
  std::vector<Kovan_GuiAnimTemplateDesc> templates;
  // With the closing zero the names fill 4, 8 and 12 bytes exactly. Adding 7 * 4 = 28 gives the
  // sizes above, so a loader that assumed more than 32 bytes for a template could turn down a
  // valid chunk.
  for (const char* name : {"ABC", "ABCDEFG", "ABCDEFGHIJK"}) {
    Kovan_GuiAnimTemplateDesc t;
    t.m_sName = name;
    t.m_uVersion = 1;
    templates.push_back(t);
  }
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddTemplates(chunks, templates);
  ASSERT_TRUE(Load(chunks));
  for (const char* name : {"ABC", "ABCDEFG", "ABCDEFGHIJK"}) {
    EXPECT_NE(Kovan_GUIMenu_FindTemplate(Id(name)), nullptr) << name;
  }
}

// A chunk the loader refuses says so in the log, with its file and why: a template of a
// version past the newest, or a count of templates the chunk cannot hold.
TEST_F(Kovan_GuiTest, ARefusedTemplateChunkIsLoggedWithItsFileAndReason) {
  Kovan_GuiAnimTemplateDesc tooNew = FadeTemplate("TooNew", 5);
  tooNew.m_uVersion = 99;
  Kovan_ChunkWriter chunks;
  // The valid template stands in front of the refused one, which shows that those already read are
  // kept. Templates are counted from 0, so the log has to name template 1.
  Kovan_GuiWriter_AddTemplates(chunks, {FadeTemplate("Kept", 5), tooNew});
  Load(chunks);
  EXPECT_NE(Kovan_GUIMenu_FindTemplate(Id("Kept")), nullptr);
  EXPECT_EQ(Kovan_GUIMenu_FindTemplate(Id("TooNew")), nullptr);
  ASSERT_EQ(Kovan_Test_Gui().log.size(), 1u);
  const std::string& line = Kovan_Test_Gui().log[0];
  for (const char* part : {"test.kvr", "template 1", "animation template version"})
    EXPECT_NE(line.find(part), std::string::npos) << line;
}

TEST_F(Kovan_GuiTest, PageLoadedTwiceCountsTwoLoads) {
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Twice"));
  Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Twice"));
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_GUIMenu_GetPageCount(), 1);
  EXPECT_EQ(Kovan_GUIMenu_FindPage(Id("Twice"))->GetLoadCount(), 2);
  // Each unload takes back one load. The first leaves one and returns false with the page still
  // there; the second removes the page and returns true.
  EXPECT_FALSE(Kovan_GUIMenu_UnloadPage(Id("Twice"), false));
  EXPECT_TRUE(Kovan_GUIMenu_IsPageLoaded(Id("Twice")));
  EXPECT_TRUE(Kovan_GUIMenu_UnloadPage(Id("Twice"), false));
  EXPECT_FALSE(Kovan_GUIMenu_IsPageLoaded(Id("Twice")));
}

TEST_F(Kovan_GuiTest, PageChunkOfAnotherTypeFails) {
  Kovan_ByteWriter body;
  Kovan_GuiObjectDesc image = Kovan_Test_PageDesc("Image");
  image.m_uType = 1001;
  Kovan_GuiWriter_Object(body, image);
  // The record goes straight to the page reader without a file around it, so its own return value
  // can be checked; Load would hide it.
  Kovan_BufferStream stream(body.Bytes().data(), body.Bytes().size());
  Kovan_GUIMenu_ReadContext context(stream, -1);
  EXPECT_FALSE(Kovan_GUIMenu_ReadPage(context));
  EXPECT_EQ(Kovan_GUIMenu_GetPageCount(), 0);
}

TEST_F(Kovan_GuiTest, PageStopsAtTheFirstRecordItCannotRead) {
  struct Case {
    const char* name;
    Kovan_GuiObjectDesc child;
  };
  Kovan_GuiObjectDesc tooNew = Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "New", 3);
  tooNew.m_uRecordVersion = 4;
  Kovan_GuiObjectDesc image = Kovan_Test_TextDesc("Animating", u"");
  image.m_uType = 1007;  // no class has this type
  image.m_uRecordVersion = 0;
  Kovan_GuiObjectDesc badCommand = Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "Cmd", 3);
  badCommand.m_uRecordVersion = 1;
  // The button's record version is valid here. It is the 1 inside the command that the reader
  // refuses, so the failure comes from a nested part.
  badCommand.m_axCommands.push_back({16, 0, {1, "x", "y"}});
  Kovan_GuiObjectDesc badBinding = Kovan_Test_WidgetDesc(kKovanGuiTypeGroup, "Bind", 3);
  Kovan_GuiConditionDesc condition;
  condition.m_uBindingVersion = 2;
  badBinding.m_xCondition.m_axConditions.push_back(condition);
  Kovan_GuiObjectDesc deep = Kovan_Test_WidgetDesc(kKovanGuiTypeGroup, "Deep", 3);
  // Wraps the group from the inside out, each round storing a copy of what exists so far. After 40
  // rounds 41 groups lie inside one another, more than the reader accepts.
  for (int i = 0; i < 40; ++i) {
    Kovan_GuiObjectDesc outer = Kovan_Test_WidgetDesc(kKovanGuiTypeGroup, "Deep", 3);
    outer.m_axChildren.push_back(deep);
    deep = outer;
  }
  const Case cases[] = {{"version above maximum", tooNew}, {"type not built", image},
                        {"command version", badCommand}, {"binding version", badBinding},
                        {"nesting", deep}};
  for (const Case& c : cases) {
    // The log carries over from one case to the next, and the single line expected below must
    // belong to this case.
    Kovan_Test_Gui().log.clear();
    Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Broken");
    page.m_axChildren.push_back(c.child);
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, page);
    // The sound page after the broken one shows that a failure ends only its own page: the file
    // still loads and the next chunk is read.
    Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("After"));
    ASSERT_TRUE(Load(chunks)) << c.name;
    EXPECT_FALSE(Kovan_GUIMenu_IsPageLoaded(Id("Broken"))) << c.name;
    EXPECT_TRUE(Kovan_GUIMenu_IsPageLoaded(Id("After"))) << c.name;
    ASSERT_EQ(Kovan_Test_Gui().log.size(), 1u) << c.name;
    EXPECT_NE(Kovan_Test_Gui().log[0].find("test.kvr"), std::string::npos) << Kovan_Test_Gui().log[0];
    EXPECT_NE(Kovan_Test_Gui().log[0].find("offset"), std::string::npos) << Kovan_Test_Gui().log[0];
    // Without this, the page After would still be loaded when the next case checks for it, and the
    // check would pass on the old one.
    Kovan_GUIMenu_DestroyAllPages();
  }
}

TEST_F(Kovan_GuiTest, PageBeyondTheTableIsDestroyedAndLogged) {
  Kovan_ChunkWriter chunks;
  // The loop includes the limit and so writes one page too many, numbered from 0. The name Page160
  // is spelled out below and has to follow kKovanGuiMaxPages if that changes.
  for (int i = 0; i <= kKovanGuiMaxPages; ++i) Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("Page" + std::to_string(i)));
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_GUIMenu_GetPageCount(), kKovanGuiMaxPages);
  EXPECT_FALSE(Kovan_GUIMenu_IsPageLoaded(Id("Page160")));
  ASSERT_EQ(Kovan_Test_Gui().log.size(), 1u);
  EXPECT_NE(Kovan_Test_Gui().log[0].find("Page160"), std::string::npos);
}

TEST_F(Kovan_GuiTest, CountedTextRecordsKeepTheKeyAndAThousandCharacters) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("P");
  // This record holds both an inline text and a key. The key wins and the inline text is dropped
  // on loading.
  Kovan_GuiObjectDesc keyed = Kovan_Test_TextDesc("Keyed", u"inline");
  keyed.m_uRecordVersion = 4;
  keyed.m_uKey = 42;
  Kovan_GuiObjectDesc longText = Kovan_Test_TextDesc("Long", std::u16string(1500, u'a'));
  longText.m_uRecordVersion = 4;
  longText.m_sFont = "Big";
  page.m_axChildren = {keyed, longText, Kovan_Test_TextDesc("Next", u"next")};
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(Id("P"));
  auto* first = static_cast<Kovan_GUIMenu_Element_Text*>(loaded->GetChild(0));
  EXPECT_FALSE(first->HasInlineText());
  EXPECT_EQ(first->GetTextKey(), 42u);
  // The description asks for no wrapping; records of version 4 get it from the loader.
  EXPECT_EQ(first->GetTextFlags() & kKovanTextWrap, kKovanTextWrap);
  auto* second = static_cast<Kovan_GUIMenu_Element_Text*>(loaded->GetChild(1));
  // Of the 1500 characters 1023 are kept. The other 477 must still be read past, or the record
  // after this one would start in the middle of the text.
  EXPECT_EQ(std::u16string(second->GetText()).size(), 1023u);
  auto* third = static_cast<Kovan_GUIMenu_Element_Text*>(loaded->GetChild(2));
  EXPECT_EQ(std::u16string(third->GetText()), u"next");
}

TEST_F(Kovan_GuiTest, TextTablePathsThatWouldEscapeOrBeCutAreRefused) {
  std::string path;
  EXPECT_TRUE(Kovan_GUIMenu_FormatTextTablePath("Menu\\Menu", "en", &path));
  // The path is the fixed folder, the table's name, an underscore, the language and the extension.
  EXPECT_EQ(path, "Misc\\Menu\\Menu_en.kvr");
  // The four refusals are a step to the parent folder, a path from the root, a drive letter and a
  // name that is too long. The long name is refused whole, because a shortened path would name
  // another file.
  EXPECT_FALSE(Kovan_GUIMenu_FormatTextTablePath("..\\secret", "en", &path));
  EXPECT_FALSE(Kovan_GUIMenu_FormatTextTablePath("\\root", "en", &path));
  EXPECT_FALSE(Kovan_GUIMenu_FormatTextTablePath("C:table", "en", &path));
  EXPECT_FALSE(Kovan_GUIMenu_FormatTextTablePath(std::string(60, 'a').c_str(), "en", &path));
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddTextTable(chunks, "..\\up", 1234);
  // A refused table does not fail the file. Loading goes on and the refusal leaves one line in the
  // log.
  ASSERT_TRUE(Load(chunks));
  ASSERT_EQ(Kovan_Test_Gui().log.size(), 1u);
}

TEST_F(Kovan_GuiTest, SoundChunkFillsTheSixSlots) {
  Kovan_ChunkWriter chunks;
  // Seven ids are written for six slots, to show that the surplus one does not upset the loading.
  // Slot n holds n + 1, so slot 5 ends with 6.
  Kovan_GuiWriter_AddSounds(chunks, {1, 2, 3, 4, 5, 6, 7});
  ASSERT_TRUE(Load(chunks));
  for (int32_t slot = 0; slot < kKovanGuiSoundSlots; ++slot) EXPECT_EQ(Kovan_GUIMenu_GetGuiSound(slot), uint32_t(slot + 1));
}
