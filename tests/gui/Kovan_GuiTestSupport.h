/*
 * Gives the menu tests one shared record and the callbacks that fill it, so a case can drive the
 * menus frame by frame and then read back what they did. The fixture's SetUp points the sound,
 * event, log, clock, input and text hooks at that record, Frame supplies the input for one update
 * and draw, and the Take functions drain what was captured. The hooks are set through free
 * functions and not on an object, so TearDown has to take them off again before the next case. The
 * description builders are independent of the fixture, and a case that needs real pixels starts
 * and stops the device itself.
 */
#pragma once
// The menu fixture: a content root with the dispatcher, a fresh console, the menu
// manager started on an injected clock and input, and recorders of the GUI sounds, the
// user events, the game's messages, the content log and the text drawn.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/gui/Kovan_GuiMenuWriter.h"

// Besides what the callbacks capture, this holds two values the menus read: frameTime and input.
// SetUp assigns a default-constructed record, so the initialisers here are the state a case starts
// from.
struct Kovan_GuiRecord {
  std::vector<uint32_t> sounds;                          // sound hashes played
  std::vector<uint32_t> musicTracks;                     // music track keys queued
  int32_t musicStops = 0;
  std::vector<float> soundVolumes;                       // the volumes sounds started with
  std::map<int32_t, float> keptSounds;                   // handle: volume, while a kept sound plays
  // Handles count up from 1, so a kept sound can't be confused with the -1 returned for a sound
  // that isn't kept.
  int32_t nextSoundHandle = 1;
  std::vector<std::pair<std::string, uint32_t>> events;  // object name, event
  std::vector<Kovan_GUIMenu_Message> gameMessages;
  std::vector<std::string> log;
  // A request refers to its characters by pointer only, so read the text from textStrings, which
  // holds a copy. The test text link fills both together, so equal indices belong to the same
  // draw.
  std::vector<Kovan_GUIMenu_TextRequest> texts;
  std::vector<std::u16string> textStrings;
  float frameTime = 0.1f;
  uint32_t input = 0;
};

// The callbacks capture nothing, so they reach their state through this function. Being a static
// of an inline function, the record is one object for all the sources that include this header.
inline Kovan_GuiRecord& Kovan_Test_Gui() {
  static Kovan_GuiRecord record;
  return record;
}

// Every glyph of the placeholder text table is 10 pixels wide and the line 20 high.
inline float Kovan_Test_TextWidth(const Kovan_GUIMenu_TextRequest& request) {
  float width = 0.0f;
  // A null text measures 0, like an empty one. The count is of UTF-16 units, so u"TITLE" is 50
  // wide, and a line break would count as one more glyph.
  for (const char16_t* c = request.m_pText; c != nullptr && *c != 0; ++c) width += 10.0f;
  return width;
}

// Measures and records but draws nothing. The link is static because the menus are given its
// address.
inline const Kovan_GUIMenu_TextLink& Kovan_Test_TextLink() {
  static const Kovan_GUIMenu_TextLink link{Kovan_Test_TextWidth,
                                           [](const Kovan_GUIMenu_TextRequest&) { return 20.0f; },
                                           [](const Kovan_GUIMenu_TextRequest& request) {
                                             Kovan_Test_Gui().texts.push_back(request);
                                             Kovan_Test_Gui().textStrings.emplace_back(request.m_pText);
                                           },
                                           nullptr};
  return link;
}

// Texts drawn as boxes of their measured size in their colour, so the pixels show where
// each text lands.
inline const Kovan_GUIMenu_TextLink& Kovan_Test_BoxTextLink() {
  static const Kovan_GUIMenu_TextLink link{
      Kovan_Test_TextWidth, [](const Kovan_GUIMenu_TextRequest&) { return 20.0f; },
      [](const Kovan_GUIMenu_TextRequest& request) {
        // The request's offset is added to the corner of its rectangle: with left 100 and m_fX 5,
        // the text "ONE" fills x from 105 to 135.
        const float x = request.m_xRect.left + request.m_fX, y = request.m_xRect.top + request.m_fY;
        Kovan_GUIMenu_DrawBox({x, y, x + Kovan_Test_TextWidth(request), y + 20.0f}, request.m_uColour, -1, 1);
      },
      nullptr};
  return link;
}

// GUI sound slot i plays the hash 100 + i.
inline constexpr uint32_t kTestSoundBase = 100;

class Kovan_GuiTest : public Kovan_ChunkTest {
 protected:
  // The record is renewed before a hook is set, so whatever the menus report while starting lands
  // in the new one. The hooks go in before Kovan_GUIMenu_Init, the message callback and the sound
  // slots after it.
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Console_Init();
    Kovan_Test_Gui() = Kovan_GuiRecord{};
    // Static, since its address is handed over and used after SetUp returns. It's built once and
    // still serves later cases, because the lambdas look the record up on each call.
    static const Kovan_GUIMenu_SoundLink sounds{
        [](uint32_t hash) {
          Kovan_Test_Gui().sounds.push_back(hash);
          return true;
        },
        [](uint32_t track) {
          Kovan_Test_Gui().musicTracks.push_back(track);
          return true;
        },
        [] { ++Kovan_Test_Gui().musicStops; },
        [](uint32_t hash, float volume, bool keep) {
          Kovan_GuiRecord& record = Kovan_Test_Gui();
          record.sounds.push_back(hash);
          record.soundVolumes.push_back(volume);
          // A sound that isn't kept has its hash and volume recorded above but gets no entry in
          // keptSounds, so its -1 is never found there.
          if (!keep) return -1;
          record.keptSounds[record.nextSoundHandle] = volume;
          // Returns the handle just used as the key and then moves on: the first kept sound gets
          // 1, the second 2.
          return record.nextSoundHandle++;
        },
        [](int32_t handle) { return Kovan_Test_Gui().keptSounds.count(handle) != 0; },
        [](int32_t) { return false; },
        [](int32_t handle, float volume) { Kovan_Test_Gui().keptSounds[handle] = volume; },
        [](int32_t handle) { Kovan_Test_Gui().keptSounds.erase(handle); }};
    Kovan_GUIMenu_SetSoundLink(&sounds);
    // The name is copied and the object pointer isn't stored, so events can be checked after the
    // object is gone.
    Kovan_GUIMenu_SetEventTrace([](Kovan_GUIMenu_Object* object, uint32_t event) {
      Kovan_Test_Gui().events.emplace_back(object->GetName(), event);
    });
    Kovan_GUIMenu_SetLogSink([](const std::string& line) { Kovan_Test_Gui().log.push_back(line); });
    // Read from the record on each call, so a case can change frameTime between two frames.
    Kovan_GUIMenu_SetFrameTimeSource([] { return Kovan_Test_Gui().frameTime; });
    Kovan_GUIMenu_SetInputSource([] { return Kovan_Test_Gui().input; });
    Kovan_GUIMenu_SetTextLink(&Kovan_Test_TextLink());
    Kovan_GUIMenu_Init();
    Kovan_GUIMenu_SetMessageCallback(
        [](const Kovan_GUIMenu_Message& m) { Kovan_Test_Gui().gameMessages.push_back(m); });
    for (int32_t slot = 0; slot < kKovanGuiSoundSlots; ++slot)
      Kovan_GUIMenu_SetGuiSound(slot, kTestSoundBase + slot);
  }
  // The menus shut down while the hooks are still in place, so their last reports reach the
  // record. Only then are the hooks cleared, and the base fixture goes last, as it was set up
  // first.
  void TearDown() override {
    Kovan_GUIMenu_Shutdown();
    Kovan_GUIMenu_SetTextLink(nullptr);
    Kovan_GUIMenu_SetInputSource(nullptr);
    Kovan_GUIMenu_SetFrameTimeSource(nullptr);
    Kovan_GUIMenu_SetLogSink(nullptr);
    Kovan_GUIMenu_SetEventTrace(nullptr);
    Kovan_GUIMenu_SetSoundLink(nullptr);
    Kovan_GUIMenu_SetTargetResolution(0.0f, 0.0f);
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_ChunkTest::TearDown();
  }

  // One frame: the update, then the draw.
  static void Frame(uint32_t input = 0) {
    Kovan_Test_Gui().input = input;
    Kovan_GUIMenu_Update();
    Kovan_GUIMenu_Render();
    // The input holds for both the update and the draw and is then dropped, so a press lasts one
    // call. To hold a button, pass its bits to each Frame.
    Kovan_Test_Gui().input = 0;
  }
  static std::vector<uint32_t> TakeSounds() { return std::exchange(Kovan_Test_Gui().sounds, {}); }
  // The events fired on objects of the name since the last call, in order.
  static std::vector<uint32_t> TakeEvents(const std::string& name) {
    std::vector<uint32_t> events;
    for (const auto& [object, event] : Kovan_Test_Gui().events) {
      if (object == name) events.push_back(event);
    }
    // This drops the events of all objects, not just those of the name asked for. A second call
    // for another name straight afterwards returns nothing; to compare two objects, read the
    // record's events directly.
    Kovan_Test_Gui().events.clear();
    return events;
  }
  // The same hash that Kovan_Test_PageDesc stores as a page's id. Widgets take the id they are
  // given instead.
  static uint32_t Id(const char* name) { return Kovan_Hash_NameNoCase(name); }
};

// The software device at the size given, for the cases that draw; and its end.
inline bool Kovan_Test_StartDevice(uint32_t width, uint32_t height) {
  Kovan_Gfx_ResetControl();
  Kovan_PC_ResetRenderServices();
  Kovan_GfxLog_SetEcho(false);
  // The size goes into the options before the device is created. If creation fails the log echo
  // stays off, so Kovan_Test_StopDevice is still needed to turn it on again.
  Kovan_PC_GetGraphicsOptions().width = width;
  Kovan_PC_GetGraphicsOptions().height = height;
  if (!Kovan_PC_CreateDevice()) return false;
  Kovan_PC_Effect_CreateAll();
  return true;
}
inline void Kovan_Test_StopDevice() {
  Kovan_PC_RenderShutdown();
  Kovan_PC_ResetRenderServices();
  Kovan_Gfx_ResetControl();
  Kovan_GfxLog_SetEcho(true);
}

// Descriptions of the objects the tests build.
inline Kovan_GuiObjectDesc Kovan_Test_PageDesc(const std::string& name, uint32_t flags = 0x107) {
  Kovan_GuiObjectDesc page;
  page.m_uRecordVersion = 11;
  page.m_uType = kKovanGuiTypePage;
  page.m_sName = name;
  page.m_uId = Kovan_Hash_NameNoCase(name.c_str());
  // Only the right and bottom edges are set; left and top keep the description's defaults.
  page.m_afRect[2] = 640.0f;
  page.m_afRect[3] = 480.0f;
  page.m_uPageFlags = flags;
  return page;
}

inline Kovan_GuiObjectDesc Kovan_Test_WidgetDesc(uint32_t type, const std::string& name, uint32_t id,
                                                 float left = 0.0f, float top = 0.0f) {
  Kovan_GuiObjectDesc widget;
  widget.m_uType = type;
  // The record version depends on the type: 3 for a button, 2 for a check box, 1 for the rest.
  widget.m_uRecordVersion = type == kKovanGuiTypeButton ? 3 : (type == kKovanGuiTypeCheckBox ? 2 : 1);
  widget.m_sName = name;
  widget.m_uId = id;
  widget.m_afRect[0] = left, widget.m_afRect[1] = top;
  // Each widget is 100 x 40, so one placed at 100, 100 ends at 200, 140.
  widget.m_afRect[2] = left + 100.0f, widget.m_afRect[3] = top + 40.0f;
  return widget;
}

inline Kovan_GuiObjectDesc Kovan_Test_TextDesc(const std::string& name, const std::u16string& text,
                                               float left = 0.0f, float top = 0.0f) {
  Kovan_GuiObjectDesc element;
  element.m_uType = kKovanGuiTypeText;
  element.m_uRecordVersion = 5;
  element.m_sName = name;
  element.m_uFlags = kKovanGuiAllWidgetStates;
  element.m_sText = text;
  element.m_uTextFlags = 0;
  element.m_afRect[0] = left, element.m_afRect[1] = top;
  element.m_afRect[2] = left + 100.0f, element.m_afRect[3] = top + 40.0f;
  return element;
}

// A text that turns red while its button is hilighted.
inline Kovan_GuiObjectDesc Kovan_Test_LabelDesc(const std::string& name, const std::u16string& text, float x,
                                                float y) {
  Kovan_GuiObjectDesc label = Kovan_Test_TextDesc(name, text, x, y);
  Kovan_GuiPropertyDesc hilight;
  // The property applies only in the hilighted state. The values after the first three keep their
  // defaults.
  hilight.m_uStateMask = kKovanStateHilighted;
  hilight.m_afValues[0] = 1.0f, hilight.m_afValues[1] = 0.0f, hilight.m_afValues[2] = 0.0f;
  label.m_axProperties.push_back(hilight);
  return label;
}

// The fade template "HalfFade": half the colour from the start, in every widget state.
inline Kovan_GuiAnimTemplateDesc Kovan_Test_HalfFadeDesc() {
  Kovan_GuiAnimTemplateDesc fade;
  // Animation instances refer to the template by this name, so a menu with the "Pixels" page needs
  // this template as well.
  fade.m_sName = "HalfFade";
  fade.m_uVersion = 4;
  // 0x2000 and 8192 are the same bit, so the literals add two bits to the widget states, not
  // three.
  fade.m_uStateMask = 0x2000 | 2048 | 8192 | kKovanGuiAllWidgetStates;
  fade.m_uTarget = 15;
  // A single key at time 0 leaves nothing to interpolate: the value is 0.5 throughout.
  fade.m_afTimes = {0.0f};
  fade.m_axValues = {{0.5f}};
  return fade;
}

// The page "Pixels" the drawing tests check: a half-faded title, two linked buttons with
// labels, a check box with its tick and label, and a group with a footer.
inline Kovan_GuiObjectDesc Kovan_Test_PixelsPageDesc() {
  // Children are copied into their parent by push_back, so an object must be complete, with its
  // own children, before it's added. A change made to it afterwards would not reach the page.
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Pixels");
  Kovan_GuiObjectDesc title = Kovan_Test_TextDesc("Title", u"TITLE", 100.0f, 20.0f);
  Kovan_GuiAnimInstanceDesc half;
  half.m_sTemplate = "HalfFade";
  title.m_axAnimations.push_back(half);
  page.m_axChildren.push_back(title);
  Kovan_GuiObjectDesc focused = Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "First", 1, 100.0f, 100.0f);
  focused.m_uButtonFlags = 0;
  // Links hold ids, not names: 2 is the id given to "Second" below, which sets no link itself.
  focused.m_auLinks[3] = 2;
  focused.m_axChildren.push_back(Kovan_Test_LabelDesc("FirstLabel", u"ONE", 0.0f, 0.0f));
  page.m_axChildren.push_back(focused);
  Kovan_GuiObjectDesc other = Kovan_Test_WidgetDesc(kKovanGuiTypeButton, "Second", 2, 100.0f, 160.0f);
  other.m_uButtonFlags = 0;
  other.m_axChildren.push_back(Kovan_Test_LabelDesc("SecondLabel", u"TWO", 0.0f, 0.0f));
  page.m_axChildren.push_back(other);
  Kovan_GuiObjectDesc box = Kovan_Test_WidgetDesc(kKovanGuiTypeCheckBox, "Box", 3, 100.0f, 220.0f);
  Kovan_GuiObjectDesc tick = Kovan_Test_TextDesc("Tick", u"X", 0.0f, 0.0f);
  // Only the tick has a value test; the label next to it has none.
  tick.m_axValueTests = {{1, 1}};
  box.m_axChildren.push_back(tick);
  // The tick is one glyph, 10 wide, so starting at 20 leaves a gap of 10 between the two.
  box.m_axChildren.push_back(Kovan_Test_TextDesc("BoxLabel", u"BOX", 20.0f, 0.0f));
  page.m_axChildren.push_back(box);
  Kovan_GuiObjectDesc group = Kovan_Test_WidgetDesc(kKovanGuiTypeGroup, "Group", 4, 300.0f, 300.0f);
  group.m_axChildren.push_back(Kovan_Test_TextDesc("Footer", u"FOOT", 0.0f, 0.0f));
  page.m_axChildren.push_back(group);
  return page;
}
