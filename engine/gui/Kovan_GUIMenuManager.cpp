/*
 * Keeps the table of loaded menu pages and drives them through each frame. Opening or closing a
 * page is a request in a fixed message queue, which the update drains before pages take input and
 * advance, while a change of focus takes effect at once. All of this shares one Manager object,
 * and messages are refused until Init has run. The page table owns the pages; the closing and
 * updating lists, the widget registry and the page stack only refer to them, so they have to be
 * tidied when a page goes. Render is a separate pass over the state the update left behind.
 */
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuMovieCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/input/Kovan_GuiInputMap.h"
#include "engine/app/input/Kovan_GuiPlatform.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuChunks.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuFonts.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuObject.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/gui/Kovan_GUIMenuPageStack.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"
#include "engine/gui/feedback/Kovan_Tween.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderChunks.h"

namespace {

constexpr size_t kTextTablePathSize = 50;
// The low 8 bits of a text handle hold the slot number plus one and the rest hold the generation,
// so the queue size must not go above 255.
constexpr uint32_t kTextHandleSlotBits = 8;
constexpr size_t kGeneratedNameSize = 64;  // names are cut to 63 characters

struct PageSlot {
  std::unique_ptr<Kovan_GUIMenu_MenuPage> page;
  uint8_t state = 0;  // bit 0 open, bit 1 overlay, bit 2 drawn by the game
};

// Neither pointer is owned. The page belongs to its PageSlot, and an entry has to leave the
// registry before its widget is destroyed.
struct RegisteredObject {
  Kovan_GUIMenu_MenuPage* page = nullptr;
  Kovan_GUIMenu_Widget* widget = nullptr;
};

// A text carried by a queued message: copied when posted, released once dispatched.
struct QueuedText {
  std::u16string text;
  // Goes up each time the slot is filled, so a handle kept from an earlier text no longer matches
  // once the slot is used again.
  uint32_t generation = 0;
  bool used = false;
};

// focusedIndex is a position in pages and shifts when an earlier page is erased, while focusedPage
// holds the same page's id as a signed number for the console variable. queue and queueTexts run
// in parallel: entry i of one belongs to entry i of the other. Messages from readIndex up to
// queueCount are still to be delivered.
struct Manager {
  std::vector<PageSlot> pages;
  int32_t focusedIndex = -1;
  int32_t focusedPage = 0;
  Kovan_GUIMenu_MenuPage* closing[kKovanGuiMaxClosing] = {};
  int32_t closingCount = 0;
  Kovan_GUIMenu_MenuPage* updating[kKovanGuiMaxUpdating] = {};
  int32_t updatingCount = 0;
  Kovan_GUIMenu_Message queue[kKovanGuiQueueSize];
  int32_t queueTexts[kKovanGuiQueueSize] = {};  // text slot + 1 of each queued message, 0 none
  int32_t queueCount = 0;
  int32_t readIndex = 0;
  bool queueAllocated = false;
  QueuedText texts[kKovanGuiQueueSize];
  std::map<uint32_t, RegisteredObject> registry;
  Kovan_GUIMenu_PageStack stack;
  Kovan_GUIMenu_MessageCallback callback = nullptr;
  bool mapPushed = false;
  bool inputArmed = true;
  uint32_t inputBits = 0;
  float previousStick[2] = {0.0f, 0.0f};
  float target[2] = {0.0f, 0.0f};
  float backBuffer[2] = {640.0f, 480.0f};
  bool customView = false;
  float viewSize[2] = {0.0f, 0.0f};
  float viewOffset[2] = {0.0f, 0.0f};
  uint32_t textEntryWidget = 0;
  int32_t activeWidget = 0;
  int32_t lastActiveWidget = 0;
  int32_t language = 0;
  bool allowBack = false;
  bool letterbox = false;
  Kovan_GUIMenu_MenuPage* pageBeingLoaded = nullptr;
  Kovan_GUIMenu_MenuPage* pressingPage = nullptr;
  int32_t createdPages = 0, createdElements = 0, createdWidgets = 0;
  bool initialised = false;
};

Manager g_xManager;
Kovan_GUIMenu_FrameTimeSource g_pfnFrameTime = nullptr;
Kovan_GUIMenu_InputSource g_pfnInput = nullptr;

// A linear search by id. The result holds only until the page table next changes, so callers look
// it up again and don't keep it.
int32_t IndexOf(uint32_t id) {
  for (size_t i = 0; i < g_xManager.pages.size(); ++i) {
    if (g_xManager.pages[i].page->GetId() == id) return static_cast<int32_t>(i);
  }
  return -1;
}

bool IsOverlay(const Kovan_GUIMenu_MenuPage* page) { return (page->GetPageFlags() & kKovanPageOverlay) != 0; }

// KOVAN_TRACE_INPUT=1 also prints the navigation each frame's focused page is given and
// every change of the focused page or item, so a run on a desktop tells what the menus
// took from the keys the input model printed.
bool TracesMenus() {
  // The environment is read once, on the first call; a later change to the variable has no effect
  // in the same run.
  static const bool trace = std::getenv("KOVAN_TRACE_INPUT") != nullptr;
  return trace;
}

void TraceFocus(const Kovan_GUIMenu_MenuPage* focused) {
  // Starts empty, which differs from "(none)", so the first call prints a line even when no page
  // has the focus.
  static std::string shown;
  std::string now = "(none)";
  if (focused != nullptr) {
    now = focused->GetName();
    now += ", ";
    now += focused->GetSelected() != nullptr ? focused->GetSelected()->GetName() : "(no item)";
  }
  if (now == shown) return;
  shown = now;
  std::fprintf(stderr, "menus: focus %s\n", now.c_str());
}

// A page taking the focus covers the page that had it.
void CoverFocusedPage(uint32_t id) {
  if (const Kovan_GUIMenu_MenuPage* focused = Kovan_GUIMenu_GetFocusedPage())
    g_xManager.stack.Cover(id, focused->GetId());
}

// Whether an ordinary page open over this one hides it (an overlay leaves it in sight).
bool IsCoveredPage(const Kovan_GUIMenu_MenuPage* page) {
  for (const auto& [over, below] : g_xManager.stack.Covers()) {
    if (below != page->GetId()) continue;
    const Kovan_GUIMenu_MenuPage* cover = Kovan_GUIMenu_FindPage(over);
    // A cover that has begun to close no longer hides the page below, so that page is drawn again
    // during the closing animation.
    if (cover != nullptr && !IsOverlay(cover) && Kovan_GUIMenu_IsPageOpen(over) && !Kovan_GUIMenu_IsPageClosing(cover))
      return true;
  }
  return false;
}

bool MapIsPushed() { return g_xManager.mapPushed; }
int32_t CurrentPlayer() { return 0; }
// Hands the input code two callbacks in place of access to the manager: whether the menu map is on
// the global stack, and which player is current.
const Kovan_GuiInputLink kInputLink{MapIsPushed, CurrentPlayer};

void OpenByName(const char* name) {
  const uint32_t id = Kovan_Hash_NameNoCase(name);
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(id);
  if (page == nullptr) return;
  if (!IsOverlay(page)) {
    // Tested before the focus is set, because SetFocusedPage marks the page open itself. In the
    // other order the open message would not be posted.
    if (!Kovan_GUIMenu_IsPageOpen(id)) Kovan_GUIMenu_PostMessage(id, 0, kKovanGuiMsgOpen, 0, 0);
    Kovan_GUIMenu_SetFocusedPage(id, false);
  }
  page->RefreshConditionVisibility();
}

bool OpenPageCommand(const char* value, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("Opens a menu page with the given name. Never sets back link\n");
    return true;
  }
  OpenByName(value);
  return true;
}

bool ChangePageCommand(const char* value, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("Opens menu page with the given name and closes current one. Never sets back link\n");
    return true;
  }
  // The close message is queued ahead of the open message that OpenByName posts, so the old page
  // hears of its closing first. With no focused page the hash is 0 and ClosePage normally finds
  // nothing to close.
  Kovan_GUIMenu_ClosePage(Kovan_GUIMenu_GetFocusedPageHash());
  OpenByName(value);
  return true;
}

bool PlayMusicCommand(const char*, bool noArgument, bool help) {
  if (help || noArgument) Kovan_Console_PrintfA("Plays a music name with the specified name.\n");
  return true;
}

bool StopMusicCommand(bool help) {
  if (help) {
    Kovan_Console_PrintfA("Stops the current music from playing.\n");
    return true;
  }
  Kovan_GUIMenu_StopMusic();
  return true;
}

// The name of loaded page n (counted from 0); fails past the last, so a list box whose
// column runs it shows one row per loaded page.
bool PageNameCommand(int32_t index, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("Prints the name of the loaded menu page of the given number, from 0.\n");
    // Asking for help counts as success, but a missing number does not, so a caller that runs the
    // command for rows gets a failure.
    return help;
  }
  const std::vector<PageSlot>& pages = g_xManager.pages;
  if (index >= static_cast<int32_t>(pages.size())) return false;
  Kovan_Console_PrintfA("%s", pages[static_cast<size_t>(index)].page->GetName().c_str());
  return true;
}

// The variables are registered by address, so they read and write the manager's own fields. A name
// added here also has to be added to UnregisterConsole.
void RegisterConsole() {
  Manager& m = g_xManager;
  constexpr int32_t kMin = static_cast<int32_t>(0x80000000), kMax = 0x7FFFFFFF;
  Kovan_Console_RegisterIntVar(u"GUIMenu.ActiveWidget", &m.activeWidget, kMin, kMax, 0, 0);
  Kovan_Console_RegisterIntVar(u"GUIMenu.LastActiveWidget", &m.lastActiveWidget, kMin, kMax, 0, 0);
  Kovan_Console_RegisterIntVar(u"GUIMenu.FocusedPage", &m.focusedPage, kMin, kMax, 0, 0);
  Kovan_Console_RegisterIntVar(u"GUIMenu.Lang", &m.language, 0, 12, 0, 0);
  Kovan_Console_RegisterBoolVar(u"GUIMenu.AllowBack", &m.allowBack, 0, 0);
  Kovan_Console_SetVarReadOnly(u"GUIMenu.Lang");
  Kovan_Console_SetVarReadOnly(u"GUIMenu.AllowBack");
  Kovan_Console_RegisterCommandTextA({u"GUIMenu.OpenPage", OpenPageCommand, 0, 0});
  Kovan_Console_RegisterCommandTextA({u"GUIMenu.ChangePage", ChangePageCommand, 0, 0});
  Kovan_Console_RegisterCommandTextA({u"GUIMenu.PlayMusicTrack", PlayMusicCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"GUIMenu.StopMusic", StopMusicCommand, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"GUIMenu.PageName", PageNameCommand, 0, 0});
}

void UnregisterConsole() {
  for (const char16_t* name : {u"GUIMenu.ActiveWidget", u"GUIMenu.LastActiveWidget", u"GUIMenu.FocusedPage",
                               u"GUIMenu.Lang", u"GUIMenu.AllowBack"}) {
    Kovan_Console_UnregisterVar(name, false);
  }
  for (const char16_t* name : {u"GUIMenu.OpenPage", u"GUIMenu.ChangePage", u"GUIMenu.PlayMusicTrack",
                               u"GUIMenu.StopMusic", u"GUIMenu.PageName"}) {
    Kovan_Console_UnregisterCommand(name);
  }
}

void ReleaseTexts() {
  for (QueuedText& text : g_xManager.texts) {
    text.used = false;
    text.text.clear();
  }
}

// Drops messages without delivering them. Their texts are released too, since a slot left in use
// with no message would break the rule that there are no more texts than messages.
void EmptyQueue() {
  g_xManager.queueCount = g_xManager.readIndex = 0;
  ReleaseTexts();
}

// A message for the game goes only to the callback and is dropped if none is set. Target 0 is a
// broadcast that each page sees, while any other target stops at the first page that accepts it.
void DeliverMessage(const Kovan_GUIMenu_Message& message) {
  if (message.m_uTarget == kKovanGuiTargetGame) {
    if (g_xManager.callback != nullptr) g_xManager.callback(message);
    return;
  }
  // Walks by index and reads the size on each pass, so the loop stays valid if a handler adds a
  // page and the table moves in memory.
  for (size_t i = 0; i < g_xManager.pages.size(); ++i) {
    if (g_xManager.pages[i].page->RouteMessage(message) && message.m_uTarget != 0) return;
  }
}

// Turns one stick axis into held and pressed bits. A move from 0.2 to 0.7 gives held and pressed;
// if the next sample is still 0.7, only held is set. The pressed bit therefore marks one step,
// however long the stick is kept over.
uint32_t StickBits(float value, float previous, uint32_t heldPositive, uint32_t pressedPositive,
                   uint32_t heldNegative, uint32_t pressedNegative) {
  uint32_t bits = 0;
  if (value > 0.5f) bits |= heldPositive | (previous < 0.5f ? pressedPositive : 0);
  if (value < -0.5f) bits |= heldNegative | (previous > -0.5f ? pressedNegative : 0);
  return bits;
}

}  // namespace

// The 16:9 bars a page asked for: only with a target resolution and a camera whose aspect
// is not already 16:9.
void Kovan_GUIMenu_DrawLetterbox() {
  constexpr float kWide = 1.7777778f;
  const float aspect = Kovan_RenderCamera_GetAspectRatio();
  if (!Kovan_GUIMenu_HasTargetResolution() || std::fabs(aspect - kWide) < 0.001f) return;
  const float width = g_xManager.backBuffer[0], height = g_xManager.backBuffer[1];
  // Half of the height that a 16:9 picture leaves free. With a 640 by 480 buffer and an aspect of
  // 4:3, 1 - 1.3333 * 0.5625 is 0.25, so each bar is 0.25 * 480 * 0.5 = 60 high and the lower one
  // runs from 420 to 480.
  const float bar = (1.0f - aspect * 0.5625f) * height * 0.5f;
  Kovan_GUIMenu_DrawBox({0.0f, 0.0f, width, bar}, 0xFF000000, -1, 0);
  Kovan_GUIMenu_DrawBox({0.0f, height - bar, width, height}, 0xFF000000, -1, 0);
  // Flushed here because Render changes the alpha test straight after the bars.
  Kovan_GUIMenu_FlushBatches();
}

namespace {

const char* WidgetWord(uint32_t type) {
  constexpr const char* kWords[] = {"Button", "CheckBox", "Slider", "TextBox", "TextListBox", "Group",
                                    "AnimImage", "ProgressBar", "Numeric", "ListBox", "ListBoxEntry"};
  // The table is indexed from 2001, so its order has to follow the type numbers: 2003 gives
  // kWords[2], "Slider".
  return type >= 2001 && type <= 2011 ? kWords[type - 2001] : "Unknown";
}

const char* ElementWord(uint32_t type) {
  switch (type) {
    case 1001: return "Image";
    case 1002: return "Text";
    case 1003: return "Path";
    case 1004: return "Animation";
    case 1005: return "StatusText";
    case 1006: return "FMV";
    default: return "Unknown";
  }
}

// Menus test alpha against 1 so that fully clear texels leave what lies below untouched;
// the rest of the frame draws with the test off at 10.
constexpr int32_t kMenuAlphaReference = 1;
constexpr int32_t kDefaultAlphaReference = 10;

void SetAlphaTest(bool on, int32_t reference) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  // Both values have to match before the change is skipped; the same switch with another reference
  // still has to be applied.
  if (states.m_bAlphaTest == on && states.m_iAlphaReference == reference) return;
  // Stored before the call, so SetAlphaTest already sees the new reference when it runs.
  states.m_iAlphaReference = reference;
  states.SetAlphaTest(on);
}

// Runs once per update while a widget is taking text, and tells that widget when the platform
// reports the entry as done.
void PollTextEntry() {
  Manager& m = g_xManager;
  if (m.textEntryWidget == 0) return;
  Kovan_GuiPlatform_UpdateTextEntry();
  if (!Kovan_GuiPlatform_IsTextEntryDone()) return;
  Kovan_GuiPlatform_EndTextEntry();
  // The id is cleared before the widget is told, so a handler that starts another text entry does
  // not have its new id wiped. The widget is looked up again by id because it may have gone while
  // the player was typing.
  const uint32_t id = std::exchange(m.textEntryWidget, 0u);
  if (Kovan_GUIMenu_Object* object = Kovan_GUIMenu_FindObject(id)) object->OnTextEntryDone();
}

bool LoadEmbeddedSound(Kovan_Stream& stream, uint32_t dataSize, uint32_t, uint32_t flags, const char* name) {
  return Kovan_Sound_LoadSample(stream, dataSize, flags, name);
}

// Bit 2 of PageSlot::state. It leaves the open bit alone, so such a page still gets its updates
// and input and is only left out of drawing.
constexpr uint8_t kDrawnByGame = 0x4;

bool IsDrawnByGame(const Kovan_GUIMenu_MenuPage* page) {
  const int32_t index = IndexOf(page->GetId());
  return index >= 0 && (g_xManager.pages[index].state & kDrawnByGame) != 0;
}

void DrawPage(Kovan_GUIMenu_MenuPage* page) {
  if (IsDrawnByGame(page)) return;
  page->Draw(0xFFFFFFFF);
  // Flushed after each page, so its batches are drawn before those of the page that goes on top.
  Kovan_GUIMenu_FlushBatches();
}

}  // namespace

// Loads the shared text and sound, then starts from an empty page table and queue. The back
// buffer, target resolution and view are not touched, so sizes set earlier stay in force.
void Kovan_GUIMenu_Init() {
  Manager& m = g_xManager;
  m.language = Kovan_Language_GetCurrent();
  Kovan_GUIMenu_LoadTextTable("Menu\\Menu", kKovanGuiMenuTextTable, m.language);
  Kovan_GUIMenu_ClearGuiSounds();
  Kovan_GUIMenu_InstallChunkLoaders();
  Kovan_Tween_InstallInputService();
  Kovan_GUIMenu_LoadGuiAudio();
  Kovan_GUIMenu_Reset();
  m.focusedIndex = -1;
  m.focusedPage = 0;
  m.closingCount = 0;
  m.callback = nullptr;
  m.mapPushed = false;
  m.inputArmed = true;
  m.inputBits = 0;
  m.activeWidget = m.lastActiveWidget = 0;
  m.textEntryWidget = 0;
  m.createdPages = m.createdElements = m.createdWidgets = 0;
  // From here on PostMessage and PostText accept messages; before this both return false.
  m.queueAllocated = true;
  // The link is in place before the action map is created, so the input code has its callbacks
  // from the start.
  Kovan_GuiInput_SetLink(kInputLink);
  Kovan_GuiInput_CreateActionMap();
  RegisterConsole();
  m.registry.clear();
  Kovan_GUIMenu_LinkRenderer();
  m.initialised = true;
}

// Empties the queue, pages, templates and registry but leaves the input map, console entries and
// chunk loaders installed, so the menus can load new pages straight away.
void Kovan_GUIMenu_Reset() {
  EmptyQueue();
  Kovan_GUIMenu_DestroyAllPages();
  Kovan_GUIMenu_ClearTemplates();
  g_xManager.registry.clear();
}

void Kovan_GUIMenu_Shutdown() {
  Manager& m = g_xManager;
  m.registry.clear();
  // Pages go first, while the input map, the chunk loaders and the renderer link they may still
  // use are in place. Dropping the focus in there normally takes the map off the global stack as
  // well.
  Kovan_GUIMenu_DestroyAllPages();
  // A view the game narrowed does not outlive the GUI.
  Kovan_GUIMenu_ResetScreenArea();
  Kovan_GUIMenu_MovieCache_Clear();
  if (m.mapPushed) {
    // The map has to be off the global stack before DestroyActionMap below, or the stack would
    // keep a map that no longer exists.
    Kovan_Input_RemoveGlobalActionMap(Kovan_GuiInput_GetActionMap(0));
    m.mapPushed = false;
  }
  Kovan_GuiInput_DestroyActionMap();
  Kovan_GuiInput_SetLink(Kovan_GuiInputLink{});
  Kovan_GUIMenu_ClearTemplates();
  EmptyQueue();
  m.queueAllocated = false;
  UnregisterConsole();
  Kovan_GUIMenu_RemoveChunkLoaders();
  Kovan_RenderChunks_SetResourceReaders({});
  Kovan_GUIMenu_UnlinkRenderer();
  m.initialised = false;
}

bool Kovan_GUIMenu_IsInitialised() { return g_xManager.initialised; }

void Kovan_GUIMenu_SetFrameTimeSource(Kovan_GUIMenu_FrameTimeSource source) { g_pfnFrameTime = source; }
void Kovan_GUIMenu_SetTimeScale(float scale) { Kovan_GUIMenu_GetClock().m_fTimeScale = scale; }

// Lasts through the next update, which samples no navigation and then arms the input again at its
// end.
void Kovan_GUIMenu_IgnoreInputForFrame() { g_xManager.inputArmed = false; }
void Kovan_GUIMenu_StopIgnoringInput() { g_xManager.inputArmed = true; }
bool Kovan_GUIMenu_IsIgnoringInput() { return !g_xManager.inputArmed; }

// One frame step. Navigation is sampled first, then queued messages are delivered, then each
// active page takes input and advances, so a page opened by a message is already updated in the
// same frame.
void Kovan_GUIMenu_Update() {
  Manager& m = g_xManager;
  Kovan_GUIMenu_Clock& clock = Kovan_GUIMenu_GetClock();
  // An installed source replaces the engine clock. The value is kept unscaled; only the dt given
  // to the pages comes from Scaled().
  clock.m_fFrameTime = g_pfnFrameTime != nullptr ? g_pfnFrameTime() : Kovan_Time_GetClock().frameTime;
  ++clock.m_uFrame;
  m.pressingPage = nullptr;
  Kovan_GUIMenu_MenuPage* focused = Kovan_GUIMenu_GetFocusedPage();
  m.allowBack = focused != nullptr && (focused->GetPageFlags() & kKovanPageRecordsBack) != 0;
  // While input is ignored the sampler is not called at all, so the previous stick position also
  // stays as it was.
  m.inputBits = m.inputArmed ? Kovan_GUIMenu_SampleNavigation() : 0;
  const float dt = clock.Scaled();
  Kovan_GUIMenu_DispatchMessages();
  for (size_t i = 0; i < m.pages.size(); ++i) {
    Kovan_GUIMenu_MenuPage* page = m.pages[i].page.get();
    const bool open = (m.pages[i].state & 1) != 0;
    // A page that is not open is still advanced while its state is closing or while it is on the
    // updating list. Without this a closing animation would stop as soon as the open bit was
    // cleared.
    if (!open && page->GetState() != kKovanPageClosing && !Kovan_GUIMenu_IsPageUpdating(page)) continue;
    // Only the focused page gets navigation, and none does while a widget is taking text, so typed
    // keys don't also move the selection.
    if (page == Kovan_GUIMenu_GetFocusedPage() && m.textEntryWidget == 0) {
      Kovan_GUIMenu_InputState input;
      input.m_uBits = m.inputBits;
      if (TracesMenus() && input.m_uBits != 0)
        std::fprintf(stderr, "menus: %s takes input 0x%x\n", page->GetName().c_str(), static_cast<unsigned>(input.m_uBits));
      page->HandleInput(input);
    }
    page->Update(dt);
  }
  Kovan_GUIMenu_MovieCache_Update();
  PollTextEntry();
  // Ends a request to ignore input after a single update.
  m.inputArmed = true;
  if (TracesMenus()) TraceFocus(Kovan_GUIMenu_GetFocusedPage());
}

// Draws from back to front: open pages without the focus in table order, then the closing pages or
// else the focused page, then the letterbox bars over all of them.
void Kovan_GUIMenu_Render() {
  Manager& m = g_xManager;
  // The request is good for one frame only. It is cleared before the pages draw, so a page that
  // wants the bars has to ask again in each frame.
  m.letterbox = false;
  // This clock moves with rendered frames and with unscaled time, so the time scale does not slow
  // what is timed by it.
  Kovan_GUIMenu_GetClock().m_fGuiClock += Kovan_GUIMenu_GetClock().m_fFrameTime;
  Kovan_GUIMenu_MovieCache_CopyFrames();
  Kovan_GUIMenu_MenuPage* focused = Kovan_GUIMenu_GetFocusedPage();
  SetAlphaTest(true, kMenuAlphaReference);
  for (size_t i = 0; i < m.pages.size(); ++i) {
    Kovan_GUIMenu_MenuPage* page = m.pages[i].page.get();
    if ((m.pages[i].state & 1) != 0 && !Kovan_GUIMenu_IsPageClosing(page) && page != focused &&
        !IsCoveredPage(page))
      DrawPage(page);
  }
  // Closing pages take the place of the focused page. If A is closing and B already has the focus,
  // A is drawn in this step, and B follows once the closing list is empty.
  if (m.closingCount > 0) {
    for (int32_t i = 0; i < m.closingCount; ++i) DrawPage(m.closing[i]);
  } else if (focused != nullptr) {
    DrawPage(focused);
  }
  if (m.letterbox) Kovan_GUIMenu_DrawLetterbox();
  SetAlphaTest(false, kDefaultAlphaReference);
}

// Makes an object with a generated name that is unique by its counter. A page is handed to the
// page table, which owns it from then on; any other object belongs to the caller. The result is
// null for an unknown type or a page the table refuses.
Kovan_GUIMenu_Object* Kovan_GUIMenu_CreateObject(uint32_t type, const Kovan_GUIMenu_Rect& designRect) {
  Kovan_GUIMenu_Object* object = Kovan_GUIMenu_NewObject(type);
  if (object == nullptr) return nullptr;
  object->SetDesignRect(designRect);
  char name[kGeneratedNameSize];
  if (type == kKovanGuiTypePage) {
    std::snprintf(name, sizeof name, "MenuPage_%04d", g_xManager.createdPages++);
    object->SetName(name);
    auto* page = static_cast<Kovan_GUIMenu_MenuPage*>(object);
    // The id has to be set before registration because pages are later found by id. The eighth
    // page made here is "MenuPage_0007", and its id is the hash of that name.
    page->SetId(page->GetNameHash());
    // When RegisterPage returns false it has already destroyed the page, so object must not be
    // used after that.
    return Kovan_GUIMenu_RegisterPage(page) ? object : nullptr;
  }
  if (Kovan_GUIMenu_IsWidgetType(type)) {
    // All widget types share one counter: a button made after three other widgets becomes
    // "Widget_Button_0003". Types from 3000 to 4000 end in "Project", as in
    // "Widget_Unknown_0004Project".
    std::snprintf(name, sizeof name, "Widget_%s_%04d%s", WidgetWord(type), g_xManager.createdWidgets++,
                  type >= 3000 && type <= 4000 ? "Project" : "");
  } else {
    std::snprintf(name, sizeof name, "Element_%s_%04d", ElementWord(type), g_xManager.createdElements++);
  }
  object->SetName(name);
  return object;
}

bool Kovan_GUIMenu_HasLetterboxRequest() { return g_xManager.letterbox; }

bool Kovan_GUIMenu_LoadGuiAudio() {
  // The menus start before the audio does, and their sound file carries the sound events
  // and the waves they play: both readers are put in place first.
  Kovan_SoundEvent_InstallLoaders();
  Kovan_RenderChunks_SetResourceReaders({LoadEmbeddedSound});
  return Kovan_Resource_LoadFilePlain("GUIMenu\\GUIAudio.kvr");
}

Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_FindPage(uint32_t id) {
  const int32_t index = IndexOf(id);
  return index >= 0 ? g_xManager.pages[index].page.get() : nullptr;
}

Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_GetPageByIndex(int32_t index) {
  return index >= 0 && index < Kovan_GUIMenu_GetPageCount() ? g_xManager.pages[index].page.get() : nullptr;
}

int32_t Kovan_GUIMenu_GetPageCount() { return static_cast<int32_t>(g_xManager.pages.size()); }
bool Kovan_GUIMenu_IsPageLoaded(uint32_t id) { return IndexOf(id) >= 0; }
bool Kovan_GUIMenu_IsPageOpen(uint32_t id) { return Kovan_GUIMenu_IsPageOpenByIndex(IndexOf(id)); }
bool Kovan_GUIMenu_IsPageOpenByIndex(int32_t index) {
  return index >= 0 && index < Kovan_GUIMenu_GetPageCount() && (g_xManager.pages[index].state & 1) != 0;
}

// Changes only the open bit. No message is posted and the focus does not move, so this suits a
// page that is already handling its own opening or closing.
void Kovan_GUIMenu_SetPageOpen(uint32_t id, bool open) {
  const int32_t index = IndexOf(id);
  if (index < 0) return;
  uint8_t& state = g_xManager.pages[index].state;
  state = open ? (state | 1) : (state & ~1);
}

// Returns true if an open message was queued or the focus was given. For an overlay, or a widget
// that is not on this page, it only refreshes the conditions and returns false.
bool Kovan_GUIMenu_OpenPage(uint32_t id, uint32_t widgetId, bool focus, bool setBackLink) {
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(id);
  if (page == nullptr) return false;
  bool result = false;
  const bool widgetFits = widgetId == 0 || Kovan_GUIMenu_FindPageOfObject(widgetId) == page;
  if (!IsOverlay(page) && widgetFits) {
    Kovan_GUIMenu_MenuPage* focused = Kovan_GUIMenu_GetFocusedPage();
    // Done before the focus moves, since afterwards the focused page would be this page itself. If
    // A is focused with item X and B is opened, B links back to A and X; with no focus both ids
    // are 0.
    if (setBackLink && (page->GetPageFlags() & kKovanPageRecordsBack) != 0 && focused != page) {
      page->SetBackLink(focused != nullptr ? focused->GetId() : 0, focused != nullptr ? focused->GetSelectedId() : 0);
    }
    // Has to come before the focus step, which sets the open bit and would make this test fail.
    // The pending selection is set here for the page to use when it handles the message.
    if (!Kovan_GUIMenu_IsPageOpen(id)) {
      result = Kovan_GUIMenu_PostMessage(id, 0, kKovanGuiMsgOpen, 0, 0);
      page->SetPendingSelection(widgetId);
    }
    if (focus) {
      CoverFocusedPage(id);
      Kovan_GUIMenu_SetFocusedPage(id, false);
      result = true;
    }
  }
  page->RefreshConditionVisibility();
  return result;
}

bool Kovan_GUIMenu_OpenPageFocus(uint32_t id, bool focus, bool setBackLink) {
  return Kovan_GUIMenu_OpenPage(id, 0, focus, setBackLink);
}

// Only queues the request, so the page still counts as open until the message is dispatched.
// Overlays are refused because HideOverlayPage closes them.
bool Kovan_GUIMenu_ClosePage(uint32_t id) {
  const int32_t index = IndexOf(id);
  if (index < 0 || !Kovan_GUIMenu_IsPageOpenByIndex(index) || IsOverlay(g_xManager.pages[index].page.get())) {
    return false;
  }
  return Kovan_GUIMenu_PostMessage(id, 0, kKovanGuiMsgClose, 0, 0);
}

// Unlike OpenPage, this posts the open message even when the overlay is already open. True means
// that the id names a loaded overlay, not that the message found room in the queue.
bool Kovan_GUIMenu_ShowOverlayPage(uint32_t id, bool focus) {
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(id);
  if (page == nullptr || !IsOverlay(page)) return false;
  Kovan_GUIMenu_PostMessage(id, 0, kKovanGuiMsgOpen, 0, 0);
  if (focus) {
    CoverFocusedPage(id);
    Kovan_GUIMenu_SetFocusedPage(id, false);
  }
  return true;
}

bool Kovan_GUIMenu_HideOverlayPage(uint32_t id) {
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(id);
  if (page == nullptr || !IsOverlay(page)) return false;
  Kovan_GUIMenu_PostMessage(id, 0, kKovanGuiMsgClose, 0, 0);
  return true;
}

// Moves the focus at once, without a message, and returns the index that had it before, or -1. An
// id that is not loaded changes nothing. Id 0 takes the focus away, and keepMap then leaves the
// navigation map on the stack for a page that is about to follow.
int32_t Kovan_GUIMenu_SetFocusedPage(uint32_t id, bool keepMap) {
  Manager& m = g_xManager;
  const int32_t previous = m.focusedIndex;
  Kovan_Input_ActionMap* map = Kovan_GuiInput_GetActionMap(0);
  if (id != 0) {
    const int32_t index = IndexOf(id);
    if (index < 0) return previous;
    // The focused page has to count as open, because GetFocusedPageHash reports no focus for a
    // page whose open bit is clear.
    m.pages[index].state |= 1;
    m.focusedIndex = index;
    m.focusedPage = static_cast<int32_t>(id);
    if (!m.mapPushed) {
      if (map != nullptr) Kovan_Input_PushGlobalActionMap(map);
      // When the map is pushed between updates, the next update takes no navigation, so a key
      // still down from before does not act on the new page.
      m.inputArmed = false;
      m.mapPushed = true;
    }
    return previous;
  }
  m.focusedIndex = -1;
  m.focusedPage = 0;
  if (m.mapPushed && !keepMap) {
    if (map != nullptr) Kovan_Input_RemoveGlobalActionMap(map);
    m.mapPushed = false;
  }
  return previous;
}

// Hands the focus back down the stack. If B covers A and closes with the focus, A gets it again,
// provided A is still loaded, open and not closing; otherwise no page has the focus. A page that
// closes without the focus only leaves the stack.
void Kovan_GUIMenu_OnPageClosed(uint32_t id, bool wasFocused) {
  const uint32_t below = g_xManager.stack.Remove(id);
  if (!wasFocused) return;
  const Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(below);
  if (page != nullptr && Kovan_GUIMenu_IsPageOpen(below) && !Kovan_GUIMenu_IsPageClosing(page)) {
    Kovan_GUIMenu_SetFocusedPage(below, false);
    return;
  }
  Kovan_GUIMenu_SetFocusedPage(0, false);
}

uint32_t Kovan_GUIMenu_GetCoveredPage(uint32_t id) { return g_xManager.stack.Below(id); }

uint32_t Kovan_GUIMenu_GetFocusedPageHash() {
  const int32_t index = g_xManager.focusedIndex;
  // The stored index is checked each time, so a focused page whose open bit has been cleared
  // counts as no focus even before focusedIndex is reset.
  if (index < 0 || index >= Kovan_GUIMenu_GetPageCount() || !Kovan_GUIMenu_IsPageOpenByIndex(index)) return 0;
  return g_xManager.pages[index].page->GetId();
}

Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_GetFocusedPage() {
  return Kovan_GUIMenu_GetFocusedPageHash() != 0 ? g_xManager.pages[g_xManager.focusedIndex].page.get() : nullptr;
}

namespace {
uint32_t g_uDestroyedPages = 0;
}  // namespace

uint32_t Kovan_GUIMenu_GetDestroyedPageCount() { return g_uDestroyedPages; }

// Gives up one load of the page and returns true only if the page was destroyed. A page registered
// twice has a count of 2, so the first call leaves it in the table unless force is set.
bool Kovan_GUIMenu_UnloadPage(uint32_t id, bool force) {
  Manager& m = g_xManager;
  // Remembered by id before the table changes, because erasing a slot moves the pages behind it to
  // lower indices.
  const uint32_t focusedId = Kovan_GUIMenu_GetFocusedPageHash();
  const int32_t index = IndexOf(id);
  if (index < 0) return false;
  Kovan_GUIMenu_MenuPage* page = m.pages[index].page.get();
  // The closing and updating lists hold plain pointers, so the page has to leave both before its
  // slot is erased. This also happens when the page stays loaded, and its queued messages are
  // dropped too.
  Kovan_GUIMenu_RemoveClosingPage(page);
  Kovan_GUIMenu_RemoveUpdatingPage(page);
  Kovan_GUIMenu_RemoveMessagesFor(id);
  page->SetLoadCount(page->GetLoadCount() - 1);
  bool destroyed = false;
  if (page->GetLoadCount() <= 0 || force) {
    m.pages.erase(m.pages.begin() + index);
    ++g_uDestroyedPages;
    destroyed = true;
  }
  // A focused page that goes lets the focus go as a close does: its navigation map would
  // otherwise stay on the global stack over every other owner's map.
  if (destroyed) m.stack.Remove(id);
  if (destroyed && id == focusedId) {
    Kovan_GUIMenu_SetFocusedPage(0, false);
    return destroyed;
  }
  // Finds the focused page again after the shift: with the focus at index 5 and slot 2 erased, the
  // same page is now at index 4.
  m.focusedIndex = focusedId != 0 ? IndexOf(focusedId) : -1;
  if (m.focusedIndex < 0) m.focusedPage = 0;
  return destroyed;
}

// Takes the focus away first, so the navigation map leaves the stack while the pages still exist.
void Kovan_GUIMenu_DestroyAllPages() {
  Manager& m = g_xManager;
  m.registry.clear();
  Kovan_GUIMenu_SetFocusedPage(0, false);
  m.stack.Clear();
  for (PageSlot& slot : m.pages) {
    if ((slot.state & 1) == 0 || IsOverlay(slot.page.get())) continue;
    Kovan_GUIMenu_Message close;
    close.m_uKind = kKovanGuiMsgClose;
    close.m_uTarget = slot.page->GetId();
    // Sent straight to the page and not through the queue, since the page is gone before the queue
    // would next be dispatched. Pages that are not open, and overlays, get no close message.
    slot.page->RouteMessage(close);
  }
  // Counted before the loop below empties the table.
  g_uDestroyedPages += static_cast<uint32_t>(m.pages.size());
  while (!m.pages.empty()) m.pages.pop_back();
  m.closingCount = 0;
  m.updatingCount = 0;
}

// Searches pages in table order, open or not, testing each page's own id before its contents. If
// two pages hold an object with the same id, the one loaded earlier wins.
Kovan_GUIMenu_Object* Kovan_GUIMenu_FindObject(uint32_t id) {
  for (PageSlot& slot : g_xManager.pages) {
    if (slot.page->GetId() == id) return slot.page.get();
    if (Kovan_GUIMenu_Object* found = slot.page->FindById(id)) return found;
  }
  return nullptr;
}

Kovan_GUIMenu_Widget* Kovan_GUIMenu_FindWidgetObject(uint32_t id) {
  Kovan_GUIMenu_Object* found = Kovan_GUIMenu_FindObject(id);
  return found != nullptr && found->IsWidget() ? static_cast<Kovan_GUIMenu_Widget*>(found) : nullptr;
}

Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_FindPageOfObject(uint32_t id) {
  Kovan_GUIMenu_Object* object = Kovan_GUIMenu_FindObject(id);
  while (object != nullptr && object->GetType() != kKovanGuiTypePage) object = object->GetParent();
  // The climb ends at a page or at null, so the cast is valid in both cases. The id of a page
  // gives that page itself.
  return static_cast<Kovan_GUIMenu_MenuPage*>(object);
}

bool Kovan_GUIMenu_IsWidgetOfPage(uint32_t pageId, uint32_t widgetId) {
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(pageId);
  Kovan_GUIMenu_Object* widget = Kovan_GUIMenu_FindWidgetObject(widgetId);
  return page != nullptr && widget != nullptr && widget->GetOwnerPage() == page;
}

// A page that is already listed is not added twice, and when the list is full the call does
// nothing.
void Kovan_GUIMenu_PushClosingPage(Kovan_GUIMenu_MenuPage* page) {
  Manager& m = g_xManager;
  if (Kovan_GUIMenu_IsPageClosing(page) || m.closingCount >= kKovanGuiMaxClosing) return;
  m.closing[m.closingCount++] = page;
}

void Kovan_GUIMenu_RemoveClosingPage(Kovan_GUIMenu_MenuPage* page) {
  Manager& m = g_xManager;
  for (int32_t i = 0; i < m.closingCount; ++i) {
    if (m.closing[i] != page) continue;
    // The last entry fills the gap, so removal does not keep the order, and Render draws the
    // closing pages in list order.
    m.closing[i] = m.closing[--m.closingCount];
    m.closing[m.closingCount] = nullptr;
    return;
  }
}

bool Kovan_GUIMenu_IsPageClosing(const Kovan_GUIMenu_MenuPage* page) {
  for (int32_t i = 0; i < g_xManager.closingCount; ++i) {
    if (g_xManager.closing[i] == page) return true;
  }
  return false;
}

int32_t Kovan_GUIMenu_GetClosingCount() { return g_xManager.closingCount; }

// Returns true when the page is on the list afterwards, also if it was there before; false for
// null or a full list.
bool Kovan_GUIMenu_AddUpdatingPage(Kovan_GUIMenu_MenuPage* page) {
  Manager& m = g_xManager;
  if (page == nullptr) return false;
  if (Kovan_GUIMenu_IsPageUpdating(page)) return true;
  if (m.updatingCount >= kKovanGuiMaxUpdating) return false;
  m.updating[m.updatingCount++] = page;
  return true;
}

void Kovan_GUIMenu_RemoveUpdatingPage(Kovan_GUIMenu_MenuPage* page) {
  Manager& m = g_xManager;
  for (int32_t i = 0; i < m.updatingCount; ++i) {
    if (m.updating[i] != page) continue;
    m.updating[i] = m.updating[--m.updatingCount];
    m.updating[m.updatingCount] = nullptr;
    return;
  }
}

bool Kovan_GUIMenu_IsPageUpdating(const Kovan_GUIMenu_MenuPage* page) {
  const Manager& m = g_xManager;
  return std::find(m.updating, m.updating + m.updatingCount, page) != m.updating + m.updatingCount;
}

// Uses the same three conditions as the skip test in Kovan_GUIMenu_Update, so the two have to be
// changed together.
bool Kovan_GUIMenu_IsPageAdvancedByUpdate(const Kovan_GUIMenu_MenuPage* page) {
  const int32_t index = page != nullptr ? IndexOf(page->GetId()) : -1;
  if (index < 0) return false;
  return (g_xManager.pages[index].state & 1) != 0 || page->GetState() == kKovanPageClosing ||
         Kovan_GUIMenu_IsPageUpdating(page);
}

bool Kovan_GUIMenu_IsPageDrawnByRender(const Kovan_GUIMenu_MenuPage* page) {
  const int32_t index = page != nullptr ? IndexOf(page->GetId()) : -1;
  if (index < 0 || (g_xManager.pages[index].state & kDrawnByGame) != 0) return false;
  return (g_xManager.pages[index].state & 1) != 0 || Kovan_GUIMenu_IsPageClosing(page);
}

void Kovan_GUIMenu_SetPageDrawnByGame(uint32_t id, bool byGame) {
  const int32_t index = IndexOf(id);
  if (index < 0) return;
  uint8_t& state = g_xManager.pages[index].state;
  state = byGame ? (state | kDrawnByGame) : (state & ~kDrawnByGame);
}

// Takes ownership of the page whatever the result. On false it has been destroyed, either because
// a page with the same name hash is loaded or because the table is full, and the caller must not
// touch it again.
bool Kovan_GUIMenu_RegisterPage(Kovan_GUIMenu_MenuPage* page) {
  std::unique_ptr<Kovan_GUIMenu_MenuPage> owned(page);
  Manager& m = g_xManager;
  for (auto it = m.pages.rbegin(); it != m.pages.rend(); ++it) {
    if (it->page->GetNameHash() != page->GetNameHash()) continue;
    // Loading a page again only raises the count of the one in the table, and UnloadPage lowers it
    // again.
    it->page->SetLoadCount(it->page->GetLoadCount() + 1);
    return false;
  }
  if (m.pages.size() >= static_cast<size_t>(kKovanGuiMaxPages)) {
    // The number is written out in the text, so it has to be changed along with kKovanGuiMaxPages.
    Kovan_GUIMenu_Log("menu page \"" + page->GetName() + "\" not loaded: the page table holds 160 pages");
    return false;
  }
  page->SetLoadCount(1);
  PageSlot slot;
  slot.state = IsOverlay(page) ? 2 : 0;
  slot.page = std::move(owned);
  m.pages.push_back(std::move(slot));
  return true;
}

void Kovan_GUIMenu_SetPageBeingLoaded(Kovan_GUIMenu_MenuPage* page) { g_xManager.pageBeingLoaded = page; }
Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_GetPageBeingLoaded() { return g_xManager.pageBeingLoaded; }

void Kovan_GUIMenu_RegisterObject(uint32_t id, Kovan_GUIMenu_MenuPage* page, Kovan_GUIMenu_Widget* widget) {
  // A second widget with the same id replaces the first.
  g_xManager.registry[id] = {page, widget};
}

void Kovan_GUIMenu_UnregisterObject(const Kovan_GUIMenu_Widget* widget) {
  const auto found = g_xManager.registry.find(widget->GetId());
  // The entry goes only if it still names this widget. Otherwise an older widget would remove the
  // entry of a newer one that had taken over its id.
  if (found != g_xManager.registry.end() && found->second.widget == widget) g_xManager.registry.erase(found);
}

Kovan_GUIMenu_Widget* Kovan_GUIMenu_LookUpObject(uint32_t id, Kovan_GUIMenu_MenuPage** page) {
  const auto found = g_xManager.registry.find(id);
  if (found == g_xManager.registry.end()) return nullptr;
  *page = found->second.page;
  return found->second.widget;
}

// Adds to the end of the queue; delivery comes with the next dispatch, or within the current one
// if a handler posts. Returns false before Init, after Shutdown or when the queue is full, and the
// message is then lost.
bool Kovan_GUIMenu_PostMessage(uint32_t target, uint32_t source, uint32_t kind, uint32_t argument, uint32_t value) {
  Manager& m = g_xManager;
  if (!m.queueAllocated || m.queueCount >= kKovanGuiQueueSize) return false;
  m.queueTexts[m.queueCount] = 0;
  m.queue[m.queueCount++] = {kind, argument, target, source, value};
  return true;
}

bool Kovan_GUIMenu_PostText(uint32_t target, uint32_t source, uint32_t kind, uint32_t argument,
                            const std::u16string& text) {
  Manager& m = g_xManager;
  // The same test as in PostMessage, made first so that no text slot is taken for a message that
  // would be refused.
  if (!m.queueAllocated || m.queueCount >= kKovanGuiQueueSize) return false;
  int32_t slot = 0;
  while (m.texts[slot].used) ++slot;  // a free slot exists: no more texts than messages
  QueuedText& entry = m.texts[slot];
  entry.used = true;
  entry.text = text;
  ++entry.generation;
  // For slot 5 in its third use this gives (3 << 8) | 6 = 0x306. The slot is stored plus one, so 0
  // is never a valid handle.
  const uint32_t handle = (entry.generation << kTextHandleSlotBits) | static_cast<uint32_t>(slot + 1);
  Kovan_GUIMenu_PostMessage(target, source, kind, argument, handle);
  // Ties the text to the message just queued, so that dispatching or removing the message frees
  // the slot.
  m.queueTexts[m.queueCount - 1] = slot + 1;
  return true;
}

// Returns null for a handle whose text has been released or replaced. The pointer is good only
// while the message is being handled, so a receiver that needs the text later has to copy it.
const char16_t* Kovan_GUIMenu_GetMessageText(uint32_t handle) {
  // Undoes the packing: 0x306 gives 6 - 1 = slot 5. Handle 0 wraps round to the largest unsigned
  // value and fails the range test below.
  const uint32_t slot = (handle & ((1u << kTextHandleSlotBits) - 1)) - 1;
  if (slot >= static_cast<uint32_t>(kKovanGuiQueueSize)) return nullptr;
  const QueuedText& entry = g_xManager.texts[slot];
  if (!entry.used || entry.generation != (handle >> kTextHandleSlotBits)) return nullptr;
  return entry.text.c_str();
}

// The loop reads queueCount on each pass, so messages posted by handlers are delivered in the same
// call. Places are not reused until the end, so those messages share the fixed queue size with the
// ones already delivered.
void Kovan_GUIMenu_DispatchMessages() {
  Manager& m = g_xManager;
  while (m.readIndex < m.queueCount) {
    // Moved on before delivery, so a handler that calls RemoveMessagesFor works only on messages
    // not yet started and leaves this entry alone.
    const int32_t index = m.readIndex++;
    const Kovan_GUIMenu_Message message = m.queue[index];
    DeliverMessage(message);
    const int32_t text = m.queueTexts[index];
    if (text != 0) {
      m.texts[text - 1].used = false;
      m.texts[text - 1].text.clear();
    }
  }
  m.queueCount = m.readIndex = 0;
}

// Closes up the unread part of the queue and keeps its order. With A, B, A waiting, removing A
// leaves only B.
void Kovan_GUIMenu_RemoveMessagesFor(uint32_t target) {
  Manager& m = g_xManager;
  int32_t kept = m.readIndex;
  for (int32_t i = m.readIndex; i < m.queueCount; ++i) {
    if (m.queue[i].m_uTarget == target) {
      if (m.queueTexts[i] != 0) m.texts[m.queueTexts[i] - 1].used = false;
      continue;
    }
    // The text number moves along with its message; otherwise the dispatch would release the wrong
    // slot.
    m.queueTexts[kept] = m.queueTexts[i];
    m.queue[kept++] = m.queue[i];
  }
  m.queueCount = kept;
}

int32_t Kovan_GUIMenu_GetQueuedCount() { return g_xManager.queueCount - g_xManager.readIndex; }
void Kovan_GUIMenu_SetMessageCallback(Kovan_GUIMenu_MessageCallback callback) { g_xManager.callback = callback; }

// Builds the navigation bits for the frame and stores them in inputBits. An installed source
// replaces the action map and the sticks entirely.
uint32_t Kovan_GUIMenu_SampleNavigation() {
  Manager& m = g_xManager;
  if (g_pfnInput != nullptr) return m.inputBits = g_pfnInput();
  const Kovan_Input_ActionMap* map = Kovan_GuiInput_GetActionMap(0);
  uint32_t bits = 0;
  if (map != nullptr) {
    // Channels 0 to 29 each become the bit of the same number; the pointer buttons are added
    // separately below.
    for (int32_t channel = 0; channel < 30; ++channel) {
      if (map->GetValue(channel) != 0.0f) bits |= 1u << channel;
    }
    if (map->GetValue(kKovanGuiInputMousePressed) != 0.0f) bits |= kKovanInputPointerPressed;
    if (map->GetValue(kKovanGuiInputMouseHeld) != 0.0f) bits |= kKovanInputPointerHeld;
    const float x = map->GetValue(33), y = map->GetValue(34);
    // The stick shares the held bits 15 to 18 with the channels of those numbers, so a page does
    // not need to tell stick from keys. A positive y means down.
    bits |= StickBits(x, m.previousStick[0], 1u << 18, kKovanInputRight, 1u << 17, kKovanInputLeft);
    bits |= StickBits(y, m.previousStick[1], 1u << 16, kKovanInputDown, 1u << 15, kKovanInputUp);
    // Kept for the next sample, which needs it to tell a fresh push from a held stick.
    m.previousStick[0] = x, m.previousStick[1] = y;
  }
  return m.inputBits = bits;
}

uint32_t Kovan_GUIMenu_GetInputBits() { return g_xManager.inputBits; }

// Gives a page input outside the normal update, whether or not it has the focus, but not while a
// widget is taking text.
void Kovan_GUIMenu_SendInputToPage(Kovan_GUIMenu_MenuPage* page) {
  Manager& m = g_xManager;
  if (page == nullptr || m.textEntryWidget != 0) return;
  const uint32_t current = m.inputBits;
  Kovan_GUIMenu_InputState input;
  input.m_uBits = Kovan_GUIMenu_SampleNavigation();
  // SampleNavigation overwrites inputBits, so the frame's own value is put back for others that
  // read it.
  m.inputBits = current;
  page->HandleInput(input);
}

void Kovan_GUIMenu_BindNavigationKey(int32_t player, int32_t channel, int32_t key, int32_t mode) {
  if (player < 0 || player >= Kovan_Platform_GetMaxLocalPlayers()) return;
  Kovan_Input_ActionMap* map = Kovan_GuiInput_GetActionMap(player);
  if (map != nullptr) map->AddKeyBinding(channel, key, mode, 1.0f);
}

// Page input stops from here until PollTextEntry sees the end. widgetId must not be 0, since 0
// stands for no entry in progress.
void Kovan_GUIMenu_BeginTextEntry(uint32_t widgetId, char16_t* buffer, int32_t length, const char16_t*) {
  if (buffer == nullptr || length < 0) return;
  g_xManager.textEntryWidget = widgetId;
  Kovan_GuiPlatform_BeginTextEntry(buffer, length);
}

uint32_t Kovan_GUIMenu_GetTextEntryWidget() { return g_xManager.textEntryWidget; }

// The caller owns the elements. They are not put on any page here, and each takes a generated name
// and an empty rectangle.
std::vector<std::unique_ptr<Kovan_GUIMenu_Element_Text>> Kovan_GUIMenu_CreateTextElements(int32_t count) {
  std::vector<std::unique_ptr<Kovan_GUIMenu_Element_Text>> elements;
  for (int32_t i = 0; i < count; ++i) {
    Kovan_GUIMenu_Object* object = Kovan_GUIMenu_CreateObject(kKovanGuiTypeText, {});
    elements.emplace_back(static_cast<Kovan_GUIMenu_Element_Text*>(object));
  }
  return elements;
}

// Breaks off a text entry without calling the widget's OnTextEntryDone.
void Kovan_GuiElements_Reset() {
  Manager& m = g_xManager;
  if (m.textEntryWidget != 0) Kovan_GuiPlatform_EndTextEntry();
  m.textEntryWidget = 0;
}
void Kovan_GUIMenu_SetInputSource(Kovan_GUIMenu_InputSource source) { g_pfnInput = source; }
Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_GetPressingPage() { return g_xManager.pressingPage; }
void Kovan_GUIMenu_SetPressingPage(Kovan_GUIMenu_MenuPage* page) { g_xManager.pressingPage = page; }

void Kovan_GUIMenu_SetTargetResolution(float width, float height) {
  g_xManager.target[0] = width, g_xManager.target[1] = height;
}

bool Kovan_GUIMenu_HasTargetResolution() { return g_xManager.target[0] >= 1.0f && g_xManager.target[1] >= 1.0f; }

// How many back buffer pixels one design unit covers: a 1280 by 960 buffer with a 640 by 480
// target gives 2 and 2. Without a target the design is drawn at its own size.
Kovan_GUIMenu_Point Kovan_GUIMenu_GetScreenScale() {
  if (!Kovan_GUIMenu_HasTargetResolution()) return {1.0f, 1.0f};
  return {g_xManager.backBuffer[0] / g_xManager.target[0], g_xManager.backBuffer[1] / g_xManager.target[1]};
}

// Stores the size only. OnScreenResized has to follow if open pages are to be laid out for it.
void Kovan_GUIMenu_SetBackBufferSize(float width, float height) {
  g_xManager.backBuffer[0] = width, g_xManager.backBuffer[1] = height;
}

Kovan_GUIMenu_Point Kovan_GUIMenu_GetBackBufferSize() { return {g_xManager.backBuffer[0], g_xManager.backBuffer[1]}; }

// Sets a view smaller or larger than the back buffer and moves it back to the top left corner, so
// an offset has to be set after the size.
void Kovan_GUIMenu_SetScreenSize(float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return;
  g_xManager.customView = true;
  g_xManager.viewSize[0] = width, g_xManager.viewSize[1] = height;
  g_xManager.viewOffset[0] = g_xManager.viewOffset[1] = 0.0f;
}

void Kovan_GUIMenu_SetScreenOffset(float x, float y) {
  Manager& m = g_xManager;
  // The view must stay inside the back buffer. With 640 by 480 and a view of 320 by 240, an offset
  // of 320, 240 is taken, but 321 is refused and the old offset stays.
  if (!m.customView || x < 0.0f || y < 0.0f || x + m.viewSize[0] > m.backBuffer[0] || y + m.viewSize[1] > m.backBuffer[1]) {
    return;
  }
  m.viewOffset[0] = x, m.viewOffset[1] = y;
}

namespace {

void LayOutOpenPages() {
  for (PageSlot& slot : g_xManager.pages) {
    if ((slot.state & 1) != 0) slot.page->Layout();
  }
}

}  // namespace

void Kovan_GUIMenu_OnScreenResized() {
  Manager& m = g_xManager;
  // The view becomes the whole back buffer, which also replaces a view the game had narrowed. A
  // zero size leaves the view as it is, but the pages are laid out either way.
  if (m.backBuffer[0] > 0.0f && m.backBuffer[1] > 0.0f) {
    m.customView = true;
    m.viewSize[0] = m.backBuffer[0], m.viewSize[1] = m.backBuffer[1];
    m.viewOffset[0] = m.viewOffset[1] = 0.0f;
  }
  LayOutOpenPages();
}

// Returns the number of loaded pages, including those that are not open and so were not laid out.
int32_t Kovan_GUIMenu_ResetScreenArea() {
  Manager& m = g_xManager;
  m.customView = false;
  m.viewSize[0] = m.viewSize[1] = 0.0f;
  m.viewOffset[0] = m.viewOffset[1] = 0.0f;
  LayOutOpenPages();
  return static_cast<int32_t>(m.pages.size());
}

Kovan_GUIMenu_Rect Kovan_GUIMenu_GetScreenRect() {
  const Manager& m = g_xManager;
  if (m.customView) {
    // Edges and not a size: offset 100, 50 with a view of 320 by 240 gives 100, 50, 420, 290.
    return {m.viewOffset[0], m.viewOffset[1], m.viewOffset[0] + m.viewSize[0], m.viewOffset[1] + m.viewSize[1]};
  }
  return {0.0f, 0.0f, m.backBuffer[0], m.backBuffer[1]};
}

void Kovan_GUIMenu_RequestLetterbox() { g_xManager.letterbox = true; }

// Builds the path below Misc and writes to out only on success. Empty names, names that start at a
// root, drive letters and ".." are refused, but a subfolder is allowed, as in "Menu\Menu".
bool Kovan_GUIMenu_FormatTextTablePath(const char* name, const char* code, std::string* out) {
  if (name == nullptr || code == nullptr || name[0] == '\0' || name[0] == '\\' || name[0] == '/' ||
      std::strchr(name, ':') != nullptr || std::strstr(name, "..") != nullptr) {
    return false;
  }
  char path[kTextTablePathSize];
  const int written = std::snprintf(path, sizeof path, "Misc\\%s_%s.kvr", name, code);
  // snprintf returns the length it needed, so a cut path is refused and not loaded by a wrong
  // name. The fixed parts take 10 characters and the terminator 1, leaving 39 for name and code
  // together.
  if (written < 0 || static_cast<size_t>(written) >= sizeof path) return false;
  out->assign(path);
  return true;
}

// A language below 1 means the current one. The choice is stored even if the table then fails to
// load.
bool Kovan_GUIMenu_LoadTextTable(const char* name, uint32_t hash, int32_t language) {
  if (language < 1) language = Kovan_Language_GetCurrent();
  g_xManager.language = language;
  // A table that already holds texts is kept, whatever language is asked for, so another language
  // needs the old texts removed first.
  if (Kovan_Localisation_GetTextCount(hash) > 0) return true;
  std::string path;
  if (!Kovan_GUIMenu_FormatTextTablePath(name, Kovan_Language_GetCode(language), &path)) {
    Kovan_GUIMenu_Log(std::string("menu text table \"") + (name != nullptr ? name : "") + "\" refused: bad path");
    return false;
  }
  return Kovan_Resource_LoadFile(path.c_str(), 0);
}
