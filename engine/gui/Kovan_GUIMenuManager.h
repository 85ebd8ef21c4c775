#pragma once
// The menu manager: owns the loaded pages (at most 160, in load order), the focused page
// and the pages fading out, queues GUI messages (128) and delivers them once per frame
// to the pages or the game's callback, samples the navigation input, updates and draws
// the pages, maps the authored GUI space onto the back buffer and registers the
// "GUIMenu." console variables and commands.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/Kovan_GUIMenuTypes.h"

class Kovan_GUIMenu_Element_Text;
class Kovan_GUIMenu_MenuPage;
class Kovan_GUIMenu_Object;
class Kovan_GUIMenu_Widget;

inline constexpr int32_t kKovanGuiMaxPages = 160;
inline constexpr int32_t kKovanGuiMaxClosing = 4;
inline constexpr int32_t kKovanGuiMaxUpdating = 4;
inline constexpr int32_t kKovanGuiQueueSize = 128;

void Kovan_GUIMenu_Init();
void Kovan_GUIMenu_Reset();
void Kovan_GUIMenu_Shutdown();
void Kovan_GUIMenu_Update();
void Kovan_GUIMenu_Render();
bool Kovan_GUIMenu_IsInitialised();

// The frame time the GUI runs on; null reads the engine's frame clock.
using Kovan_GUIMenu_FrameTimeSource = float (*)();
void Kovan_GUIMenu_SetFrameTimeSource(Kovan_GUIMenu_FrameTimeSource source);
void Kovan_GUIMenu_SetTimeScale(float scale);

// Pages.
Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_FindPage(uint32_t id);
Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_GetPageByIndex(int32_t index);
int32_t Kovan_GUIMenu_GetPageCount();
bool Kovan_GUIMenu_IsPageLoaded(uint32_t id);
bool Kovan_GUIMenu_IsPageOpen(uint32_t id);
bool Kovan_GUIMenu_IsPageOpenByIndex(int32_t index);
void Kovan_GUIMenu_SetPageOpen(uint32_t id, bool open);
bool Kovan_GUIMenu_OpenPage(uint32_t id, uint32_t widgetId, bool focus, bool setBackLink);
bool Kovan_GUIMenu_OpenPageFocus(uint32_t id, bool focus, bool setBackLink);
bool Kovan_GUIMenu_ClosePage(uint32_t id);
bool Kovan_GUIMenu_ShowOverlayPage(uint32_t id, bool focus);
bool Kovan_GUIMenu_HideOverlayPage(uint32_t id);
int32_t Kovan_GUIMenu_SetFocusedPage(uint32_t id, bool keepMap);
// A page closed: the focus it held goes back to the page it was opened over when that one
// is still open, else it is let go.
void Kovan_GUIMenu_OnPageClosed(uint32_t id, bool wasFocused);
// The page this one was opened over and covers while open (0 none).
uint32_t Kovan_GUIMenu_GetCoveredPage(uint32_t id);
uint32_t Kovan_GUIMenu_GetFocusedPageHash();
Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_GetFocusedPage();
bool Kovan_GUIMenu_UnloadPage(uint32_t id, bool force);
void Kovan_GUIMenu_DestroyAllPages();
// Counts every page destroyed since the program started (never reset): holders of a
// page's elements see by a change that their elements may be gone.
uint32_t Kovan_GUIMenu_GetDestroyedPageCount();
Kovan_GUIMenu_Object* Kovan_GUIMenu_FindObject(uint32_t id);
Kovan_GUIMenu_Widget* Kovan_GUIMenu_FindWidgetObject(uint32_t id);
Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_FindPageOfObject(uint32_t id);
bool Kovan_GUIMenu_IsWidgetOfPage(uint32_t pageId, uint32_t widgetId);
void Kovan_GUIMenu_PushClosingPage(Kovan_GUIMenu_MenuPage* page);
void Kovan_GUIMenu_RemoveClosingPage(Kovan_GUIMenu_MenuPage* page);
bool Kovan_GUIMenu_IsPageClosing(const Kovan_GUIMenu_MenuPage* page);
int32_t Kovan_GUIMenu_GetClosingCount();
// Pages the update advances although it would not otherwise (an overlay the game opened by
// message fades in only while listed); at most four, a fifth is refused (false).
bool Kovan_GUIMenu_AddUpdatingPage(Kovan_GUIMenu_MenuPage* page);
void Kovan_GUIMenu_RemoveUpdatingPage(Kovan_GUIMenu_MenuPage* page);
bool Kovan_GUIMenu_IsPageUpdating(const Kovan_GUIMenu_MenuPage* page);
// Whether the update advances the page this frame by itself: open, closing or listed.
bool Kovan_GUIMenu_IsPageAdvancedByUpdate(const Kovan_GUIMenu_MenuPage* page);
// Whether the render draws the page by itself: open, or fading out in the closing list,
// and not left to the game.
bool Kovan_GUIMenu_IsPageDrawnByRender(const Kovan_GUIMenu_MenuPage* page);
// A page the game draws itself after the render (over every other page) is passed over
// by the render; it is still updated, focused and closed as any other.
void Kovan_GUIMenu_SetPageDrawnByGame(uint32_t id, bool byGame);
// Takes the page: true when added; otherwise the page is destroyed (a page of a name
// already loaded raises that page's load count; a 161st page is logged).
bool Kovan_GUIMenu_RegisterPage(Kovan_GUIMenu_MenuPage* page);

// The page whose record is being read, and the widget index filled meanwhile.
void Kovan_GUIMenu_SetPageBeingLoaded(Kovan_GUIMenu_MenuPage* page);
Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_GetPageBeingLoaded();
void Kovan_GUIMenu_RegisterObject(uint32_t id, Kovan_GUIMenu_MenuPage* page, Kovan_GUIMenu_Widget* widget);
void Kovan_GUIMenu_UnregisterObject(const Kovan_GUIMenu_Widget* widget);
// The registered widget of the id, with its page; none when not registered.
Kovan_GUIMenu_Widget* Kovan_GUIMenu_LookUpObject(uint32_t id, Kovan_GUIMenu_MenuPage** page);

// Messages.
bool Kovan_GUIMenu_PostMessage(uint32_t target, uint32_t source, uint32_t kind, uint32_t argument, uint32_t value);
// Posts a message whose value is a handle to a copy of the text (valid until the
// message has been dispatched).
bool Kovan_GUIMenu_PostText(uint32_t target, uint32_t source, uint32_t kind, uint32_t argument,
                            const std::u16string& text);
// The text of a handle while its message is being dispatched; null for a stale handle.
const char16_t* Kovan_GUIMenu_GetMessageText(uint32_t handle);
void Kovan_GUIMenu_DispatchMessages();
void Kovan_GUIMenu_RemoveMessagesFor(uint32_t target);
int32_t Kovan_GUIMenu_GetQueuedCount();
using Kovan_GUIMenu_MessageCallback = void (*)(const Kovan_GUIMenu_Message& message);
void Kovan_GUIMenu_SetMessageCallback(Kovan_GUIMenu_MessageCallback callback);

// Input.
uint32_t Kovan_GUIMenu_SampleNavigation();
uint32_t Kovan_GUIMenu_GetInputBits();
// Replaces the sampling for a frame or more (tests and the game's replays); null samples
// the navigation map again.
using Kovan_GUIMenu_InputSource = uint32_t (*)();
void Kovan_GUIMenu_SetInputSource(Kovan_GUIMenu_InputSource source);
// The next update samples no input; the one after samples again.
void Kovan_GUIMenu_IgnoreInputForFrame();
// Undoes a pending ignore (the one a newly pushed navigation map sets, for one): the next
// update samples the input.
void Kovan_GUIMenu_StopIgnoringInput();
bool Kovan_GUIMenu_IsIgnoringInput();
// Outside text entry: the page's HandleInput with freshly sampled bits (the current bits
// stay as they were).
void Kovan_GUIMenu_SendInputToPage(Kovan_GUIMenu_MenuPage* page);
// A key binding of weight 1 on the player's navigation map; players from the platform's
// player count on are ignored.
void Kovan_GUIMenu_BindNavigationKey(int32_t player, int32_t channel, int32_t key, int32_t mode);
// The widget waits for the text typed into `buffer` (`length` characters before its
// terminator); the updates edit it and, once Enter goes down, the widget's
// OnTextEntryDone follows. The title is for platforms that ask in a dialogue.
void Kovan_GUIMenu_BeginTextEntry(uint32_t widgetId, char16_t* buffer, int32_t length, const char16_t* title);
// The widget waiting for text, 0 for none.
uint32_t Kovan_GUIMenu_GetTextEntryWidget();
// The page that pressed a button this frame (cleared at each update's start).
Kovan_GUIMenu_MenuPage* Kovan_GUIMenu_GetPressingPage();
void Kovan_GUIMenu_SetPressingPage(Kovan_GUIMenu_MenuPage* page);

// Screen.
void Kovan_GUIMenu_SetTargetResolution(float width, float height);
bool Kovan_GUIMenu_HasTargetResolution();
Kovan_GUIMenu_Point Kovan_GUIMenu_GetScreenScale();
void Kovan_GUIMenu_SetBackBufferSize(float width, float height);
Kovan_GUIMenu_Point Kovan_GUIMenu_GetBackBufferSize();
// Turns the custom view on with this size at offset (0, 0); ignored unless both are positive.
void Kovan_GUIMenu_SetScreenSize(float width, float height);
void Kovan_GUIMenu_SetScreenOffset(float x, float y);
void Kovan_GUIMenu_OnScreenResized();
// Turns the custom view off, so the GUI covers the whole back buffer again (and follows it
// when it is resized), and lays every open page out again; the number of pages.
int32_t Kovan_GUIMenu_ResetScreenArea();
Kovan_GUIMenu_Rect Kovan_GUIMenu_GetScreenRect();
void Kovan_GUIMenu_RequestLetterbox();
// Whether a page drawn in the last render asked for the bars.
bool Kovan_GUIMenu_HasLetterboxRequest();
// The 16:9 bars over the back buffer, as the render draws them for a page that asks.
void Kovan_GUIMenu_DrawLetterbox();
// Loads the GUI sound set "GUIMenu\GUIAudio.kvr" with its sound events and their waves,
// whose readers it installs (the renderer's reader of embedded sounds until shutdown).
bool Kovan_GUIMenu_LoadGuiAudio();

// A new object of a built class with the design rectangle and a generated name
// ("MenuPage_%04d", "Widget_%s_%04d", "Element_%s_%04d"); a page is registered (none
// when the table refuses it). Other types give none.
Kovan_GUIMenu_Object* Kovan_GUIMenu_CreateObject(uint32_t type, const Kovan_GUIMenu_Rect& designRect);

// `count` text elements with empty design rectangles and generated names (rows and
// cells of lists, which own them).
std::vector<std::unique_ptr<Kovan_GUIMenu_Element_Text>> Kovan_GUIMenu_CreateTextElements(int32_t count);

// The GUI elements' share of the engine reset: a text entry still waiting ends (its
// widget and buffer go with the pages).
void Kovan_GuiElements_Reset();

// Menu text tables: "Misc\<name>_<code>.kvr"; a name that would make a path too long,
// an absolute path or one with ".." is refused.
bool Kovan_GUIMenu_LoadTextTable(const char* name, uint32_t hash, int32_t language);
bool Kovan_GUIMenu_FormatTextTablePath(const char* name, const char* code, std::string* out);
