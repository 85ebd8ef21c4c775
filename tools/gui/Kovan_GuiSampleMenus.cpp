/*
 * Builds menu pages in memory as trees of Kovan_GuiObjectDesc values for a GUI writer to turn into
 * chunks. The helpers in the unnamed namespaces fill single elements or small subtrees, and the
 * page builders push them into a parent's m_axChildren. A push of a named element copies it, so
 * the element must be complete, with its own children, before it goes into its parent. Elements
 * refer to one another by numeric id or by name hash, so a number given to a child must match the
 * one its parent or neighbour stores. Rectangles are stored as left, top, right and bottom, and a
 * child's are relative to its parent.
 */
#include "tools/gui/Kovan_GuiSampleMenus.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/Kovan_Hash.h"

namespace {

constexpr uint32_t kTypePage = 1, kTypeText = 1002, kTypeButton = 2001, kTypeCheckBox = 2002,
                   kTypeGroup = 2006;
constexpr uint32_t kTypeImage = 1001, kTypeMovie = 1006, kTypeSlider = 2003, kTypeTextBox = 2004,
                   kTypeProgressBar = 2008, kTypeNumeric = 2009, kTypeListBox = 2010, kTypeListEntry = 2011;
// Clicked, Roll-On and hilighted: the states of a widget that has the focus.
constexpr uint32_t kFocusedStates = 0x4 | 0x8 | 0x20;
// Both belong to one property: the target says what a state property changes, the value type which
// kind of value it carries. FocusedColour sets the pair together.
constexpr uint32_t kTargetColour = 2, kValueColour = 4;

Kovan_GuiObjectDesc Page(const std::string& name) {
  Kovan_GuiObjectDesc page;
  page.m_uRecordVersion = 11;
  page.m_uType = kTypePage;
  page.m_sName = name;
  // The id is the hash of the page's name, which is also what a button stores to open the page:
  // Play's m_uTarget is the hash of "FE_Options". Renaming a page means changing its buttons too.
  page.m_uId = Kovan_Hash_NameNoCase(name.c_str());
  page.m_afRect[2] = 640.0f, page.m_afRect[3] = 480.0f;
  return page;
}

// Takes a size but stores edges: the title's x 120 and width 400 become a right edge of 520.
// Callers that want an older record with inline text clear m_axProperties and lower
// m_uRecordVersion afterwards.
Kovan_GuiObjectDesc Text(const std::string& name, const std::u16string& text, float x, float y, float w, float h) {
  Kovan_GuiObjectDesc element;
  element.m_uType = kTypeText;
  element.m_uRecordVersion = 10;
  element.m_sName = name;
  // These bits include the three focus states (0x43F & 0x2C is 0x2C), so a plain text also shows
  // while its widget has the focus.
  element.m_uFlags = 0x43F;
  element.m_afRect[0] = x, element.m_afRect[1] = y, element.m_afRect[2] = x + w, element.m_afRect[3] = y + h;
  element.m_uKey = 0;
  element.m_uTextFlags = 0x4;
  // Version 10 keeps no inline text: the text comes from a text-value state property.
  Kovan_GuiPropertyDesc value;
  value.m_uTarget = 6;
  value.m_uValueType = 6;
  value.m_sText = text;
  element.m_axProperties.push_back(value);
  return element;
}

// Amber while the widget it belongs to has the focus.
Kovan_GuiPropertyDesc FocusedColour() {
  Kovan_GuiPropertyDesc focused;
  focused.m_uStateMask = kFocusedStates;
  focused.m_uTarget = kTargetColour;
  focused.m_uValueType = kValueColour;
  const float amber[4] = {1.0f, 0.75f, 0.2f, 1.0f};
  std::copy(std::begin(amber), std::end(amber), focused.m_afValues);
  return focused;
}

// A widget's label: white, and amber with a marker before it while the widget has the focus.
// The marker stands left of the widget, so no label, however long, reaches it.
void AddLabel(Kovan_GuiObjectDesc& widget, const std::string& name, const std::u16string& text, float width) {
  // The label starts at the widget's own corner, and its height of 40 is the one Widget gives.
  Kovan_GuiObjectDesc label = Text(name, text, 0.0f, 0.0f, width, 40.0f);
  const Kovan_GuiPropertyDesc focused = FocusedColour();
  // Added after the text-value property that Text has already pushed, so the label carries both.
  label.m_axProperties.push_back(focused);
  widget.m_axChildren.push_back(label);
  constexpr float kMarkerWidth = 20.0f, kMarkerGap = 12.0f;
  // With a width of 20 and a gap of 12 the marker spans -32 to -12, left of the widget's edge at
  // 0.
  Kovan_GuiObjectDesc marker =
      Text(name + "Marker", u">", -(kMarkerWidth + kMarkerGap), 0.0f, kMarkerWidth, 40.0f);
  // Replaces the wide mask from Text, so the marker appears in the focus states alone.
  marker.m_uFlags = kFocusedStates;
  marker.m_axProperties.push_back(focused);
  widget.m_axChildren.push_back(marker);
}

// Gives a box of 200 x 40 and the record version of a button (3) or a check box (2); other types
// get 1. A caller whose type needs another version or size must overwrite it after this call, as
// the list boxes and list entries do.
Kovan_GuiObjectDesc Widget(uint32_t type, const std::string& name, uint32_t id, float x, float y) {
  Kovan_GuiObjectDesc widget;
  widget.m_uType = type;
  widget.m_uRecordVersion = type == kTypeButton ? 3 : (type == kTypeCheckBox ? 2 : 1);
  widget.m_sName = name;
  widget.m_uId = id;
  widget.m_afRect[0] = x, widget.m_afRect[1] = y, widget.m_afRect[2] = x + 200.0f, widget.m_afRect[3] = y + 40.0f;
  // Starts without button flags, so a button that needs some sets them itself.
  widget.m_uButtonFlags = 0;
  return widget;
}

Kovan_GuiAnimTemplateDesc Fade(const std::string& name, uint32_t stateMask, float from, float to) {
  Kovan_GuiAnimTemplateDesc t;
  t.m_sName = name;
  t.m_uStateMask = stateMask;
  t.m_uTarget = 15;
  // Times and values run in parallel, one value list for each time: a fade in goes from 0 at the
  // first to 1 at the second. A further key needs an entry in both.
  t.m_afTimes = {0.0f, 1.0f};
  t.m_axValues = {{from}, {to}};
  t.m_fLength = 0.5f;
  t.m_xActions.m_axEntries = {{17, 0x9, 0, 0}, {19, 0x9, 0, 0}};
  return t;
}

void Place(Kovan_GuiObjectDesc& object, float x, float y, float w, float h) {
  object.m_afRect[0] = x, object.m_afRect[1] = y, object.m_afRect[2] = x + w, object.m_afRect[3] = y + h;
}

// An untextured box of one colour.
Kovan_GuiObjectDesc Box(const std::string& name, uint32_t id, float x, float y, float w, float h,
                        const float rgba[4]) {
  Kovan_GuiObjectDesc image;
  image.m_uType = kTypeImage;
  image.m_uRecordVersion = 3;
  image.m_sName = name;
  image.m_uId = id;
  image.m_uFlags = 0x43F;
  Place(image, x, y, w, h);
  // The array parameter is really a pointer and carries no length, so the caller must pass at
  // least four floats.
  std::copy_n(rgba, 4, image.m_afColour);
  return image;
}

// Narrows Widget's box to 180, keeps its height of 40 and makes it unselectable. It knows the
// versions of sliders (3) and numeric fields (4); the text box and list box get 1 here and must be
// given theirs by the caller.
Kovan_GuiObjectDesc ValueWidget(uint32_t type, const std::string& name, uint32_t id, float x, float y) {
  Kovan_GuiObjectDesc widget = Widget(type, name, id, x, y);
  widget.m_uRecordVersion = type == kTypeSlider ? 3 : (type == kTypeNumeric ? 4 : 1);
  widget.m_afRect[2] = x + 180.0f;
  widget.m_bSelectable = false;
  return widget;
}

// This amber repeats the value in FocusedColour, so a change of the highlight colour has to be
// made in both places.
constexpr float kGrey[4] = {0.3f, 0.3f, 0.35f, 1.0f}, kAmber[4] = {1.0f, 0.75f, 0.2f, 1.0f};

// A progress bar on `variable` (0..maximum): a grey back and an amber fill (id + 1, id + 2)
// that grows from the left.
Kovan_GuiObjectDesc ProgressBar(const std::string& name, uint32_t id, float x, float y, float maximum,
                                const std::string& variable) {
  Kovan_GuiObjectDesc bar = ValueWidget(kTypeProgressBar, name, id, x, y);
  // The maximum sets the scale of the variable: 100 for a percentage, 1 for a fraction as on the
  // loading page.
  bar.m_afRange[0] = 0.0f, bar.m_afRange[1] = maximum;
  bar.m_sVariable = variable;
  bar.m_axChildren.push_back(Box(name + "Back", id + 1, 0.0f, 0.0f, 180.0f, 12.0f, kGrey));
  bar.m_axChildren.push_back(Box(name + "Fill", id + 2, 0.0f, 0.0f, 180.0f, 12.0f, kAmber));
  // The fill entry finds its box by id, so it must name the Fill child and not the Back. A bar
  // takes three ids in a row: one at 23 uses 23, 24 and 25, and the next free one is 26.
  bar.m_auFills[0][0] = id + 2, bar.m_auFills[0][1] = 2, bar.m_auFills[0][2] = 1;
  return bar;
}

}  // namespace

// Appends to the page it is given and leaves what is there in place. Its ids lie between 20 and
// 35, clear of the front-end page's 1 to 4, so both can share a page; new elements must keep out
// of both ranges.
void Kovan_GuiSample_AddShowcase(Kovan_GuiObjectDesc& page, const std::string& movie) {
  Kovan_GuiObjectDesc film;
  film.m_uType = kTypeMovie;
  film.m_sName = "Showcase_Movie";
  film.m_uFlags = 0x43F;
  Place(film, 20.0f, 100.0f, 128.0f, 72.0f);
  film.m_sTexture = kKovanGuiSampleMovieTexture;
  film.m_sMovie = movie;
  film.m_bLooping = false;  // played once, so the menu comes to rest
  // The frame is four units larger than the film on every side: 16 to 152 across around 20 to 148,
  // and 96 to 176 down around 100 to 172.
  page.m_axChildren.push_back(Box("Showcase_Frame", 0, 16.0f, 96.0f, 136.0f, 80.0f, kGrey));
  page.m_axChildren.push_back(film);

  Kovan_GuiObjectDesc slider = ValueWidget(kTypeSlider, "Showcase_Slider", 20, 440.0f, 100.0f);
  slider.m_uSteps = 10;
  slider.m_axChildren.push_back(Text("Showcase_SliderLabel", u"Slider", 0.0f, 0.0f, 180.0f, 20.0f));
  slider.m_axChildren.push_back(Box("Showcase_SliderTrack", 0, 0.0f, 26.0f, 180.0f, 4.0f, kGrey));
  page.m_axChildren.push_back(slider);

  Kovan_GuiObjectDesc numeric = ValueWidget(kTypeNumeric, "Showcase_Numeric", 21, 440.0f, 150.0f);
  numeric.m_afRange[0] = 0.0f, numeric.m_afRange[1] = 10.0f;
  numeric.m_fStep = 1.0f;
  numeric.m_uDecimals = 1;
  // Names the child text with id 22, set below, as the place for the number. The two must stay
  // equal.
  numeric.m_auNumericIds[2] = 22;
  Kovan_GuiObjectDesc shown = Text("Showcase_NumericValue", u"", 0.0f, 0.0f, 180.0f, 20.0f);
  shown.m_axProperties.clear();  // the field writes the text
  // Text made a version 10 record, whose text would come from the property just cleared, so the
  // older version goes with the clearing.
  shown.m_uRecordVersion = 5;
  shown.m_uId = 22;
  numeric.m_axChildren.push_back(shown);
  page.m_axChildren.push_back(numeric);

  page.m_axChildren.push_back(ProgressBar("Showcase_Progress", 23, 440.0f, 200.0f, 100.0f, "NetLink.Progress"));

  Kovan_GuiObjectDesc name = ValueWidget(kTypeTextBox, "Showcase_Name", 26, 440.0f, 230.0f);
  name.m_uRecordVersion = 4;
  // Must equal the placeholder's id, which ties the box to the text it shows.
  name.m_uTextChildId = 27;
  name.m_uCapacity = 15;
  Kovan_GuiObjectDesc placeholder = Text("Showcase_NamePlaceholder", u"", 0.0f, 0.0f, 180.0f, 20.0f);
  placeholder.m_axProperties.clear();
  placeholder.m_uRecordVersion = 5;
  // Inline text needs the older record version set above, since a version 10 record would not keep
  // it.
  placeholder.m_sText = u"Name";
  placeholder.m_uId = 27;
  name.m_axChildren.push_back(placeholder);
  page.m_axChildren.push_back(name);

  // The loaded menu pages, one a row, three at a time.
  Kovan_GuiObjectDesc list = ValueWidget(kTypeListBox, "Showcase_Pages", 28, 440.0f, 260.0f);
  list.m_uRecordVersion = 13;
  // The rows start at 14 and take 3 x 20, ending at 74; the down arrow covers 76 to 88, which
  // gives the height of 88.
  list.m_afRect[3] = 260.0f + 88.0f;  // three rows between the two arrows
  list.m_uRowCapacity = 8;
  // Up to eight rows can exist while three show, so the list scrolls once it holds more than
  // three.
  list.m_uVisibleRows = 3;
  Kovan_GuiObjectDesc row = Widget(kTypeListEntry, "Showcase_PageRow", 0, 0.0f, 0.0f);
  // Overrides the 1 that Widget gives to types it does not single out.
  row.m_uRecordVersion = 0;
  Place(row, 0.0f, 14.0f, 180.0f, 20.0f);  // below the up arrow
  Kovan_GuiObjectDesc cell = Text("Showcase_PageName", u"", 0.0f, 0.0f, 180.0f, 20.0f);
  cell.m_axProperties.clear();
  cell.m_uRecordVersion = 5;
  cell.m_uId = 29;
  row.m_axChildren.push_back(cell);
  list.m_axRowTemplate.push_back(row);
  // The column reaches its cell by id, so 29 here must be the id of the cell in the row template.
  list.m_axColumns.push_back({29, {0, "GUIMenu.PageName", ""}, {}});
  // Its arrows above and below the rows: hidden at the list's ends.
  list.m_axChildren.push_back(Box("Showcase_PagesUp", 34, 84.0f, 0.0f, 12.0f, 12.0f, kAmber));
  // Both arrows are centred over the width of 180: (180 - 12) / 2 is 84.
  list.m_axChildren.push_back(Box("Showcase_PagesDown", 35, 84.0f, 76.0f, 12.0f, 12.0f, kAmber));
  // The slots have fixed roles, the first for the up arrow and the second for the down arrow, and
  // hold the ids of the two boxes above.
  list.m_auListControls[0] = 34, list.m_auListControls[1] = 35;
  page.m_axChildren.push_back(list);
}

namespace {

// Animation elements of every version; no model is named, so they draw nothing.
void AddModelViews(Kovan_GuiObjectDesc& page) {
  constexpr uint32_t kTypeAnimation = 1004, kNewest = 5;
  for (uint32_t version = 0; version <= kNewest; ++version) {
    // Text serves as a quick way to fill in name, flags and rectangle; type and version are
    // replaced straight after. The loop includes kNewest, so it makes six views, v0 to v5.
    Kovan_GuiObjectDesc view = Text("Showcase_Model_v" + std::to_string(version), u"", 0.0f, 0.0f, 64.0f, 64.0f);
    view.m_uType = kTypeAnimation;
    view.m_uRecordVersion = version;
    view.m_xModel.m_afSpin[1] = 1.0f;
    page.m_axChildren.push_back(view);
  }
}

}  // namespace

// Uses the showcase as a set of models: for each class it finds the first element of that type and
// appends one copy for each version from 0 to the newest. A slider with newest 3 gives four
// copies, "Showcase_Slider_v0" to "_v3". When a class gains a version, its number in kClasses must
// rise too.
Kovan_GuiObjectDesc Kovan_GuiSample_EveryVersionPage() {
  Kovan_GuiObjectDesc page = Page("FE_EveryVersion");
  Kovan_GuiSample_AddShowcase(page, "Tes");
  struct Class {
    uint32_t type;
    uint32_t newest;
  };
  constexpr Class kClasses[] = {{kTypeImage, 3},       {kTypeMovie, 0},   {kTypeSlider, 3},  {kTypeTextBox, 4},
                                {kTypeProgressBar, 1}, {kTypeNumeric, 4}, {kTypeListBox, 13}};
  // The search runs on a copy because the loop grows page.m_axChildren, which can move its
  // elements and would leave the found iterator dangling. It also keeps the new copies out of the
  // search.
  const std::vector<Kovan_GuiObjectDesc> shown = page.m_axChildren;
  // Starts well above the showcase's highest id, 35, so the copies do not clash with it.
  uint32_t id = 100;
  for (const Class& c : kClasses) {
    const auto model = std::find_if(shown.begin(), shown.end(), [&](const Kovan_GuiObjectDesc& o) { return o.m_uType == c.type; });
    // The check against the end stands in the loop condition, so a class without a model in the
    // showcase adds nothing and the iterator is not dereferenced.
    for (uint32_t version = 0; version <= c.newest && model != shown.end(); ++version) {
      Kovan_GuiObjectDesc copy = *model;
      copy.m_uRecordVersion = version;
      copy.m_sName += "_v" + std::to_string(version);
      // A zero id stays zero and uses up no number. Children keep their ids, so links inside a
      // copy, such as a bar to its fill, still match.
      copy.m_uId = copy.m_uId != 0 ? id++ : 0;
      page.m_axChildren.push_back(copy);
    }
  }
  AddModelViews(page);
  return page;
}

Kovan_GuiObjectDesc Kovan_GuiSample_FrontEndPage() {
  Kovan_GuiObjectDesc page = Page("FE_Main");
  // The id of Play, the widget the page starts on.
  page.m_uDefaultWidget = 1;
  Kovan_GuiObjectDesc title = Text("Title", u"BRAKENHOLLOW", 120.0f, 40.0f, 400.0f, 40.0f);
  Kovan_GuiAnimInstanceDesc fade;
  // Must be the name of a template that Kovan_GuiSample_AddFrontEnd writes, since the title refers
  // to it by name.
  fade.m_sTemplate = "FE_FadeIn";
  title.m_axAnimations.push_back(fade);
  page.m_axChildren.push_back(title);

  Kovan_GuiObjectDesc play = Widget(kTypeButton, "Play", 1, 220.0f, 160.0f);
  play.m_uTarget = Kovan_Hash_NameNoCase("FE_Options");
  play.m_uButtonFlags = 0x1;
  // Links hold widget ids by direction: slot 3 leads to the widget below and slot 2 to the one
  // above. Play, Quit and Subtitles form the chain 1, 2, 3, and a widget put between them needs
  // the links of both neighbours changed.
  play.m_auLinks[3] = 2;
  AddLabel(play, "PlayLabel", u"Play", 200.0f);
  page.m_axChildren.push_back(play);

  Kovan_GuiObjectDesc quit = Widget(kTypeButton, "Quit", 2, 220.0f, 220.0f);
  quit.m_auLinks[2] = 1, quit.m_auLinks[3] = 3;
  quit.m_axCommands.push_back({0x10, 0, {0, "Quit", ""}});
  AddLabel(quit, "QuitLabel", u"Quit", 200.0f);
  page.m_axChildren.push_back(quit);

  Kovan_GuiObjectDesc subtitles = Widget(kTypeCheckBox, "Subtitles", 3, 220.0f, 280.0f);
  subtitles.m_sVariable = "BH.Subtitles";
  subtitles.m_auLinks[2] = 2;
  // Narrower than the buttons' labels, so it ends at 160 and leaves room for the tick, which runs
  // from 170 to the widget's right edge at 200.
  AddLabel(subtitles, "SubtitlesLabel", u"Subtitles", 160.0f);
  Kovan_GuiObjectDesc tick = Text("Tick", u"X", 170.0f, 0.0f, 30.0f, 40.0f);
  tick.m_axValueTests = {{1, 1}};
  subtitles.m_axChildren.push_back(tick);
  page.m_axChildren.push_back(subtitles);

  Kovan_GuiObjectDesc group = Widget(kTypeGroup, "Footer", 4, 0.0f, 420.0f);
  // Widget's default size is replaced by a footer across the page, 60 high. The version text
  // inside it is placed from the footer's corner, so its y of 20 is 440 on the page.
  group.m_afRect[2] = 640.0f, group.m_afRect[3] = 480.0f;
  group.m_axChildren.push_back(Text("Version", u"v1", 560.0f, 20.0f, 60.0f, 30.0f));
  page.m_axChildren.push_back(group);
  return page;
}

void Kovan_GuiSample_AddFrontEnd(Kovan_ChunkWriter& chunks) {
  // The templates go in ahead of the page whose title names "FE_FadeIn".
  Kovan_GuiWriter_AddTemplates(chunks, {Fade("FE_FadeIn", 2048, 0.0f, 1.0f), Fade("FE_FadeOut", 4096, 1.0f, 0.0f)}, 1);
  Kovan_GuiWriter_AddPage(chunks, Kovan_GuiSample_FrontEndPage());
  Kovan_GuiObjectDesc options = Page("FE_Options");
  Kovan_GuiObjectDesc back = Widget(kTypeButton, "Back", 10, 220.0f, 400.0f);
  back.m_uButtonFlags = 0x29;
  AddLabel(back, "BackLabel", u"Back", 200.0f);
  options.m_axChildren.push_back(back);
  Kovan_GuiWriter_AddPage(chunks, options);
}

Kovan_GuiObjectDesc Kovan_GuiSample_WidePage(const std::string& name, int32_t widgets) {
  Kovan_GuiObjectDesc page = Page(name);
  for (int32_t i = 0; i < widgets; ++i) {
    // Twenty columns of 32 fill the page's width of 640, and twenty rows of 24 its height of 480,
    // so from the 401st button on they lie below the page. Button 45 falls in column 5 of row 2,
    // at x 160 and y 48.
    const float x = static_cast<float>(i % 20) * 32.0f, y = static_cast<float>(i / 20) * 24.0f;
    Kovan_GuiObjectDesc button = Widget(kTypeButton, "B" + std::to_string(i), static_cast<uint32_t>(i + 1), x, y);
    button.m_afRect[2] = x + 30.0f, button.m_afRect[3] = y + 22.0f;
    // Ids are the index plus one, so index plus two is the next button: B45 has id 46 and links to
    // 47.
    button.m_auLinks[1] = static_cast<uint32_t>(i + 2);
    button.m_axChildren.push_back(Text("L" + std::to_string(i), u"Go", 0.0f, 0.0f, 30.0f, 22.0f));
    page.m_axChildren.push_back(button);
  }
  return page;
}

Kovan_GuiObjectDesc Kovan_GuiSample_PlayerHudPage() {
  Kovan_GuiObjectDesc page = Page("Player_Generic");
  page.m_axChildren = {Text("MotionTracker", u"HEALTH", 16.0f, 440.0f, 120.0f, 24.0f),
                       Text("Kills", u"", 520.0f, 16.0f, 100.0f, 24.0f),
                       Text("TimeRemaining", u"", 270.0f, 16.0f, 100.0f, 24.0f),
                       Text("MessageBox", u"", 200.0f, 400.0f, 240.0f, 24.0f)};
  return page;
}

// Builds one row template and lets the list repeat it. Cells are laid out from left to right while
// their widths add up, and the sum becomes the width of both row and list. Columns of 100 and 60
// give cells at 0 and 100 and a list 160 wide; with five visible rows it is 100 high. It uses
// Widget rather than ValueWidget, so the list stays selectable.
Kovan_GuiObjectDesc Kovan_GuiSample_ColumnList(const std::string& name, uint32_t id, float x, float y,
                                               uint32_t rows, uint32_t visible,
                                               const std::vector<Kovan_GuiSampleColumn>& columns) {
  constexpr float kRowHeight = 20.0f;
  Kovan_GuiObjectDesc list = Widget(kTypeListBox, name, id, x, y);
  list.m_uRecordVersion = 13;
  list.m_uRowCapacity = rows;
  list.m_uVisibleRows = visible;
  Kovan_GuiObjectDesc row = Widget(kTypeListEntry, name + "_Row", 0, 0.0f, 0.0f);
  row.m_uRecordVersion = 0;
  float left = 0.0f;
  for (size_t i = 0; i < columns.size(); ++i) {
    Kovan_GuiObjectDesc cell =
        Text(name + "_Column" + std::to_string(i), u"", left, 0.0f, columns[i].m_fWidth, kRowHeight);
    // Assigning replaces the text-value property from Text and leaves the focus colour as the one
    // property.
    cell.m_axProperties = {FocusedColour()};  // the column's command writes the text
    cell.m_uRecordVersion = 5;
    // The caller must keep as many ids free after the list's own as there are columns.
    cell.m_uId = id + 1 + static_cast<uint32_t>(i);
    row.m_axChildren.push_back(cell);
    list.m_axColumns.push_back({cell.m_uId, {0, columns[i].m_sCommand, ""}, {}});
    left += columns[i].m_fWidth;
  }
  // Has to wait until the loop has summed the widths, and has to come before the push, which
  // copies the row.
  Place(row, 0.0f, 0.0f, left, kRowHeight);
  list.m_axRowTemplate.push_back(row);
  Place(list, x, y, left, kRowHeight * static_cast<float>(visible));
  return list;
}

Kovan_GuiObjectDesc Kovan_GuiSample_Backdrop(const std::string& name) {
  constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Its size repeats the one set in Page; if that changes, this must follow.
  return Box(name, 0, 0.0f, 0.0f, 640.0f, 480.0f, kBlack);
}

void Kovan_GuiSample_AddSounds(Kovan_ChunkWriter& chunks) {
  std::vector<uint32_t> hashes;
  // The hashes keep the order of the names, and that order is what assigns a sound to its slot.
  for (const char* name : kKovanGuiSampleSoundNames) hashes.push_back(Kovan_Hash_NameNoCase(name));
  Kovan_GuiWriter_AddSounds(chunks, hashes);
}

Kovan_TextureImage Kovan_GuiSample_FlipStrip() {
  constexpr uint32_t kCell = 16, kCells = 4;
  Kovan_TextureImage image = Kovan_TextureImage_Solid(kCell * kCells, kCell, 0xFF202830);
  for (uint32_t cell = 0; cell < kCells; ++cell) {
    // Each bar is a quarter of the cell high and starts where the one before ended: cell 2 has its
    // bar in rows 8 to 11. This needs kCell to be a multiple of kCells.
    const uint32_t top = cell * (kCell / kCells);
    for (uint32_t y = top; y < top + kCell / kCells; ++y)
      for (uint32_t x = 2; x < kCell - 2; ++x) image.m_auPixels[y * kCell * kCells + cell * kCell + x] = 0xFFFFC040;
  }
  return image;
}

// Needs at least one cell, because the frame width divides by the count and the steps take a
// remainder by it. It uses two ids, its own and the next for the sheet.
Kovan_GuiObjectDesc Kovan_GuiSample_FlipBook(const std::string& name, uint32_t id, float x, float y, uint32_t cells,
                                             uint16_t steps) {
  constexpr uint32_t kAnimImage = 2007;
  Kovan_GuiObjectDesc flip = Widget(kAnimImage, name, id, x, y);
  flip.m_uRecordVersion = 0;
  flip.m_bSelectable = false;
  Kovan_GuiObjectDesc sheet = Box(name + "_Sheet", id + 1, 0.0f, 0.0f, 64.0f, 16.0f, kAmber);
  sheet.m_sTexture = kKovanGuiSampleFlipTexture;
  flip.m_axChildren.push_back(sheet);
  Kovan_GuiObjectDesc::FlipSequence sequence{8.0f, steps, {}};
  const float cellWidth = 1.0f / static_cast<float>(cells);
  for (uint32_t cell = 0; cell < cells; ++cell) {
    Kovan_GuiObjectDesc::FlipFrame frame;
    frame.m_uTextureHash = Kovan_Hash_NameNoExtension(kKovanGuiSampleFlipTexture);
    frame.m_sTexture = kKovanGuiSampleFlipTexture;
    const float rect[4] = {0.0f, 0.0f, 32.0f, 32.0f};
    // Each frame takes an equal slice of the texture's width at full height: with four cells,
    // frame 2 runs from 0.5 to 0.75.
    const float uv[4] = {cellWidth * static_cast<float>(cell), 0.0f, cellWidth * static_cast<float>(cell + 1), 1.0f};
    std::copy_n(rect, 4, frame.m_afRect);
    std::copy_n(uv, 4, frame.m_afTexCoords);
    flip.m_axFlipFrames.push_back(frame);
  }
  // The remainder wraps the steps round the frames: six steps over four cells give 0, 1, 2, 3, 0,
  // 1.
  for (uint16_t step = 0; step < steps; ++step) sequence.m_auFrames.push_back(step % cells);
  flip.m_axFlipSequences.push_back(sequence);
  return flip;
}

void Kovan_GuiSample_AddLoadingProgress(Kovan_GuiObjectDesc& page) {
  page.m_axChildren.push_back(ProgressBar("Loading_Progress", 40, 230.0f, 400.0f, 1.0f, "BH.FrontEnd.LoadingProgress"));

  // Id 43 follows the bar's 40 to 42. Four cells match the strip from Kovan_GuiSample_FlipStrip,
  // and four steps at 8 a second make a loop of half a second.
  page.m_axChildren.push_back(Kovan_GuiSample_FlipBook(kKovanGuiSampleFlipBook, 43, 420.0f, 392.0f, 4, 4));
}
