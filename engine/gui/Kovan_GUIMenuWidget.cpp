/*
 * Implements the behaviour shared by menu widgets, and on top of it the button, the check box and
 * the group. Input becomes focus moves along the links or an activation message posted to the
 * widget itself; RouteMessage finds the target, HandleMessage picks the handler, and the derived
 * class acts there. The visible state goes through SetState, which fires the exit and enter
 * events, and Update later turns the short-lived states into lasting ones. Loading runs in layers
 * that must be read in stream order, with the widget layer registering the object under its id.
 */
#include "engine/gui/Kovan_GUIMenuWidget.h"

#include <cstdio>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"

namespace {

constexpr uint32_t kWidgetBaseMaxVersion = 3;
// Either bit makes RunCommands press the button by force. Bit 0x2 also makes Press hold back its
// plain activation, leaving that to the forced press.
constexpr uint32_t kButtonCommandPresses = 0x3;
constexpr uint32_t kButtonCommandListPresses = 0x2;
// Held left and held right are bits 17 and 18, so they fall outside this mask and never count as a
// press here.
constexpr uint32_t kNavigationBits = 0x3FFF;  // bits 0..13
// With this bit left and right flip the box instead of moving the focus, and accept no longer
// flips it.
constexpr uint32_t kCheckToggleSideways = 0x1;

void Post(uint32_t target, uint32_t source, uint32_t kind, uint32_t argument, uint32_t value) {
  Kovan_GUIMenu_PostMessage(target, source, kind, argument, value);
}

// Builds the open message that a widget routes straight to its child widgets instead of posting
// it.
Kovan_GUIMenu_Message KindSeven(uint32_t target, uint32_t source) {
  Kovan_GUIMenu_Message message;
  message.m_uKind = kKovanGuiMsgOpen, message.m_uTarget = target, message.m_uSource = source;
  return message;
}

}  // namespace

// Counterpart of the registration in ReadWidgetBase: the id must not lead to a destroyed widget.
Kovan_GUIMenu_Widget::~Kovan_GUIMenu_Widget() { Kovan_GUIMenu_UnregisterObject(this); }

void Kovan_GUIMenu_Widget::Draw(uint32_t stateFlags) {
  if (TestFlags(kKovanGuiFlagHidden)) return;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    // A child's flags double as a mask of the states it shows in, so changing the state swaps the
    // visible children without touching them.
    if (!child->TestFlags(m_uState)) continue;
    child->Draw(stateFlags | m_uState);
    // Flushing after every child keeps the drawing order: what one child batched goes out before
    // the next one draws over it.
    Kovan_GUIMenu_FlushBatches();
  }
}

void Kovan_GUIMenu_Widget::Update(float seconds) {
  Kovan_GUIMenu_Object::Update(seconds);
  // The plain widget leaves Clicked alone; the button and the check box pass true and fall back
  // from it.
  SettleTransientState(false);
}

// RollOn and RollOff last until the next settling, then become Hilighted and Default. The change
// goes through SetState, so events attached to the lasting states fire as well.
void Kovan_GUIMenu_Widget::SettleTransientState(bool clickedToo) {
  if (m_uState == kKovanStateRollOn || (clickedToo && m_uState == kKovanStateClicked)) SetState(kKovanStateHilighted);
  else if (m_uState == kKovanStateRollOff) SetState(kKovanStateDefault);
}

uint32_t Kovan_GUIMenu_Widget::HandleInput(const Kovan_GUIMenu_InputState& input) {
  uint32_t result = Navigate(input.m_uBits);
  bool found = false;
  // Bits count as a press only when navigation consumed nothing. A direction without a neighbour
  // also gives 0, so if its bit lies in the mask it is posted as an activation, and a button
  // command can react to it.
  if (result == 0) {
    const uint32_t pressed = input.m_uBits & kNavigationBits;
    result |= pressed;
    found = pressed != 0;
  }
  bool pointer = false;
  if (input.m_bPointerValid && Contains({input.m_fPointerX, input.m_fPointerY}) &&
      (input.m_uBits & kKovanInputPointerPressed) != 0) {
    result |= kKovanInputPointerPressed;
    pointer = true;
  }
  if (!found && !pointer) return result;
  // The bits travel as the message value, which is where OnActivate looks for them.
  Post(GetId(), GetId(), kKovanGuiMsgActivated, GetType(), result);
  return result;
}

// A disabled widget refuses activation and both focus messages, yet still takes values, queries,
// enabling, opening and closing. The focus flag is updated before the handler runs, and
// ApplyEnable relies on it later.
bool Kovan_GUIMenu_Widget::HandleMessage(const Kovan_GUIMenu_Message& message) {
  switch (message.Kind()) {
    case kKovanGuiMsgValueChanged: return OnSetValue(message);
    case kKovanGuiMsgWidgetReady: return OnQueryValue(message);
    case kKovanGuiMsgActivated: return m_uState != kKovanStateDisabled && OnActivate(message);
    case kKovanGuiMsgTakeFocus:
      if (m_uState == kKovanStateDisabled) return false;
      m_bFocused = true;
      return OnFocus(message);
    case kKovanGuiMsgLoseFocus:
      if (m_uState == kKovanStateDisabled) return false;
      m_bFocused = false;
      return OnUnfocus(message);
    case kKovanGuiMsgEnable: return OnEnable(message);
    case kKovanGuiMsgOpen: return OnPageOpened(message);
    case kKovanGuiMsgClose: return OnPageClosing(message);
    default: return false;
  }
}

// A hit needs the point inside the widget and inside one of its direct children, so gaps between
// the children do not count here. The widget is returned rather than the child, because it is the
// one that reacts to input.
Kovan_GUIMenu_Object* Kovan_GUIMenu_Widget::HitTest(const Kovan_GUIMenu_Point& point) {
  if (IsUsable() && Contains(point)) {
    for (int32_t i = 0; i < GetChildCount(); ++i) {
      if (GetChild(i)->Contains(point)) return this;
    }
  }
  return Kovan_GUIMenu_Object::HitTest(point);
}

void Kovan_GUIMenu_Widget::SetHiddenByCondition(bool hidden) {
  Kovan_GUIMenu_Object::SetHiddenByCondition(hidden);
  m_bVisible = !hidden;
}

// Target 0 is a broadcast: it reaches this widget and all its children whoever handles it, and the
// result is false. An addressed message stops at the first object that handles it; if this widget
// refuses its own message, the children are still tried.
bool Kovan_GUIMenu_Widget::RouteMessage(const Kovan_GUIMenu_Message& message) {
  if (message.m_uTarget == GetId() || message.m_uTarget == 0) {
    if (HandleMessage(message) && message.m_uTarget != 0) return true;
  }
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (GetChild(i)->RouteMessage(message) && message.m_uTarget != 0) return true;
  }
  return false;
}

bool Kovan_GUIMenu_Widget::OnPageOpened(const Kovan_GUIMenu_Message&) {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    // Only direct child widgets are told here; through the same handler they pass the message on
    // to their own.
    if (child->IsWidget()) child->RouteMessage(KindSeven(child->GetId(), GetId()));
  }
  // The first opening has no earlier state to leave, so just the enter event fires. SetState would
  // not do, as it stays silent when the state is already Default. Later openings use it and fire
  // both events.
  if (!m_bEntered) {
    FireUserEvent(Kovan_GUIMenu_EnterEventOf(kKovanStateDefault));
    m_bEntered = true;
    m_uState = kKovanStateDefault;
  } else if (m_uState != kKovanStateDefault) {
    SetState(kKovanStateDefault);
  }
  return true;
}

// Runs the command but leaves the state alone; the button adds the roll-on itself.
bool Kovan_GUIMenu_Widget::OnFocus(const Kovan_GUIMenu_Message&) {
  if (!m_xFocusCommand.IsEmpty()) Kovan_GUIMenu_RunCommand(m_xFocusCommand, nullptr, nullptr);
  return true;
}

bool Kovan_GUIMenu_Widget::OnUnfocus(const Kovan_GUIMenu_Message&) {
  if (!m_xUnfocusCommand.IsEmpty()) Kovan_GUIMenu_RunCommand(m_xUnfocusCommand, nullptr, nullptr);
  return true;
}

void Kovan_GUIMenu_Widget::SetState(uint32_t state) {
  // Setting the current state again fires nothing, so callers may repeat a state freely.
  if (state == m_uState) return;
  const uint32_t old = m_uState;
  // Stored before the events fire, so whatever they trigger already sees the new state.
  m_uState = state;
  FireStateChange(old, state);
}

void Kovan_GUIMenu_Widget::FireStateChange(uint32_t from, uint32_t to) {
  FireUserEvent(Kovan_GUIMenu_ExitEventOf(from));
  FireUserEvent(Kovan_GUIMenu_EnterEventOf(to));
}

// Follows the links in one direction past widgets that cannot be used. If right leads to B, which
// is unusable, and B's right link leads to a usable C, the result is C. If C is unusable too and
// links back to B, B is found among the visited ids and the result is 0.
uint32_t Kovan_GUIMenu_Widget::GetNeighbour(int32_t direction) const {
  uint32_t visited[kKovanMaxLinkVisits];
  int32_t count = 0;
  uint32_t id = m_auLinks[direction];
  while (id != 0) {
    for (int32_t i = 0; i < count; ++i) {
      if (visited[i] == id) return 0;
    }
    const Kovan_GUIMenu_Widget* widget = Kovan_GUIMenu_FindWidgetObject(id);
    // An id without a registered widget is returned as it is. The count test also protects the
    // array: once it is full, the next id is returned untested instead of being stored.
    if (widget == nullptr || widget->IsUsable() || count == kKovanMaxLinkVisits) return id;
    visited[count++] = id;
    id = widget->m_auLinks[direction];
  }
  return 0;
}

// Follows one direction per call, tried in the order up, down, left, right. With up and left both
// set, only up is tried; if it has no neighbour the result is 0 and left is not looked at.
uint32_t Kovan_GUIMenu_Widget::Navigate(uint32_t bits) {
  struct Step {
    uint32_t bit;
    int32_t direction;
  };
  constexpr Step kSteps[] = {{kKovanInputUp, kKovanLinkUp}, {kKovanInputDown, kKovanLinkDown},
                             {kKovanInputLeft, kKovanLinkLeft}, {kKovanInputRight, kKovanLinkRight}};
  for (const Step& step : kSteps) {
    if ((bits & step.bit) == 0) continue;
    const uint32_t neighbour = GetNeighbour(step.direction);
    if (neighbour == 0) {
      Kovan_GUIMenu_PlayGuiSound(4);
      return 0;
    }
    // The links can lead back to this widget. Giving focus to itself would post a take followed by
    // a lose, so the move counts as done without any message.
    if (neighbour != GetId()) GiveFocusTo(neighbour);
    Kovan_GUIMenu_PlayGuiSound(0);
    return step.bit;
  }
  return 0;
}

void Kovan_GUIMenu_Widget::SetLinks(uint32_t left, uint32_t right, uint32_t up, uint32_t down) {
  m_auLinks[kKovanLinkLeft] = left, m_auLinks[kKovanLinkRight] = right;
  m_auLinks[kKovanLinkUp] = up, m_auLinks[kKovanLinkDown] = down;
}

int32_t Kovan_GUIMenu_Widget::LinkCount() const {
  int32_t count = 0;
  for (uint32_t link : m_auLinks) count += link != 0 ? 1 : 0;
  return count;
}

// Posts the take first and the lose second, with this widget as the source of both.
void Kovan_GUIMenu_Widget::GiveFocusTo(uint32_t neighbour) {
  Post(neighbour, GetId(), kKovanGuiMsgTakeFocus, 0, 0);
  Post(GetId(), GetId(), kKovanGuiMsgLoseFocus, 0, 0);
}

void Kovan_GUIMenu_Widget::ApplyEnable(const Kovan_GUIMenu_Message& message) {
  if (message.m_uValue == 0) SetState(kKovanStateDisabled);
  else SetState(m_bFocused ? kKovanStateHilighted : kKovanStateDefault);
}

// Reads the object layer, then the widget layer, whose version is separate from the one passed to
// Read. Version 0 holds the links, 1 adds the selectable flag, 2 puts the two commands in front of
// that flag, and 3 appends the always-selectable flag.
bool Kovan_GUIMenu_Widget::ReadWidgetBase(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent) {
  if (!ReadObjectLayer(context, parent)) return false;
  Kovan_Stream& stream = context.m_xStream;
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (!context.Check("widget layer")) return false;
  if (version <= kWidgetBaseMaxVersion) {
    for (uint32_t& link : m_auLinks) stream.ReadUInt32(link);
    if (version >= 2 && !(m_xFocusCommand.Read(context) && m_xUnfocusCommand.Read(context))) return false;
    if (version >= 1) stream.ReadBool(m_bSelectable);
    if (version >= 3) stream.ReadBool(m_bAlwaysSelectable);
  }
  if (!context.Check("widget layer")) return false;
  // Comes after the last check, so a failure in this layer returns before registering. Outside a
  // page load there is no page to register with, and the step is left out.
  if (Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_GetPageBeingLoaded()) Kovan_GUIMenu_RegisterObject(GetId(), page, this);
  return true;
}

// Works from the page's focused time, so a button without a page does nothing, not even updating
// its children.
void Kovan_GUIMenu_Widget_Button::Update(float seconds) {
  Kovan_GUIMenu_MenuPage* page = GetOwnerPage();
  if (page == nullptr) return;
  const float focusedTime = page->GetFocusedTime();
  // With a delay of 2 the button is switched off at 1.9 and no longer at 2.0.
  m_xCondition.m_bSwitchedOff = focusedTime < m_fAppearDelay;
  Kovan_GUIMenu_Object::Update(seconds);
  const bool pageFocused = Kovan_GUIMenu_GetFocusedPage() == page;
  // Once due, a timed button keeps its Clicked look while its page keeps the focus.
  if (IsUsable() && (m_uButtonFlags & kKovanButtonTimed) != 0 && focusedTime >= m_fAutoPress && pageFocused) {
    if (m_uState != kKovanStateClicked) {
      Post(GetId(), GetId(), kKovanGuiMsgActivated, kKovanGuiTypeButton, kKovanInputPointerPressed);
    }
    // Leaving here skips the settling below, which would turn Clicked back into Hilighted and
    // cause another post at the next update.
    return;
  }
  // A hotkey button listens while another object is selected. When it is the selected one it gets
  // its input through HandleInput, and reading the bits here too would press it twice.
  if (IsUsable() && (m_uButtonFlags & kKovanButtonHotkey) != 0 && pageFocused && page->GetSelected() != this) {
    const uint32_t bits = Kovan_GUIMenu_GetInputBits() & kNavigationBits;
    if (bits != 0) Press(bits, false);
    return;
  }
  SettleTransientState(true);
  // A highlighted button that has become unusable hands its focus to the first neighbour found,
  // trying left, right, up, then down. Without one it keeps the focus.
  if (m_uState == kKovanStateHilighted && !IsUsable()) {
    for (int32_t direction : {kKovanLinkLeft, kKovanLinkRight, kKovanLinkUp, kKovanLinkDown}) {
      const uint32_t neighbour = GetNeighbour(direction);
      if (neighbour == 0) continue;
      GiveFocusTo(neighbour);
      break;
    }
  }
}

// The children come before the button's own fields in the stream. Version 1 stores a single
// command, version 2 a list in its place, and version 3 adds the two times.
bool Kovan_GUIMenu_Widget_Button::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t v) {
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  Kovan_Stream& stream = context.m_xStream;
  stream.ReadUInt32(m_uTarget).ReadUInt32(m_uButtonFlags);
  if (!context.Check("button")) return false;
  if (v == 1) {
    Kovan_GUIMenu_CommandEntry entry;
    entry.m_uStateMask = 0;
    if (!entry.m_xCommand.Read(context)) return false;
    m_xCommands.m_axEntries.push_back(entry);
  }
  if (v >= 2 && !m_xCommands.Read(context)) return false;
  if (v >= 3) stream.ReadFloat(m_fAppearDelay).ReadFloat(m_fAutoPress);
  return context.Check("button");
}

bool Kovan_GUIMenu_Widget_Button::OnPageOpened(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnPageOpened(message);
  Kovan_GUIMenu_MenuPage* page = GetOwnerPage();
  // Registered only if usable at the moment of opening; OnPageClosing takes the registration back.
  if (page != nullptr && (m_uButtonFlags & kKovanButtonBackButton) != 0 && IsUsable()) page->SetBackButton(this);
  // Update sets this again from the focused time and the appear delay.
  m_xCondition.m_bSwitchedOff = false;
  return true;
}

bool Kovan_GUIMenu_Widget_Button::OnPageClosing(const Kovan_GUIMenu_Message&) {
  if (Kovan_GUIMenu_MenuPage* page = GetOwnerPage()) page->ClearBackButton(this);
  m_xCondition.m_bSwitchedOff = false;
  return true;
}

bool Kovan_GUIMenu_Widget_Button::OnActivate(const Kovan_GUIMenu_Message& message) {
  if (!IsUsable()) return false;
  Press(message.m_uValue, false);
  return true;
}

bool Kovan_GUIMenu_Widget_Button::OnFocus(const Kovan_GUIMenu_Message& message) {
  // The focus command runs before the state changes, so it comes ahead of the roll-on events.
  Kovan_GUIMenu_Widget::OnFocus(message);
  SetState(kKovanStateRollOn);
  return true;
}

bool Kovan_GUIMenu_Widget_Button::OnUnfocus(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnUnfocus(message);
  SetState(kKovanStateRollOff);
  return true;
}

bool Kovan_GUIMenu_Widget_Button::OnEnable(const Kovan_GUIMenu_Message& message) {
  ApplyEnable(message);
  return true;
}

// Carries out a press: look, activation, report, commands, then closing the page. Forced presses
// come from RunCommands, on behalf of a command entry.
void Kovan_GUIMenu_Widget_Button::Press(uint32_t bits, bool forced) {
  Kovan_GUIMenu_MenuPage* page = GetOwnerPage();
  Kovan_GUIMenu_MenuPage* pressing = Kovan_GUIMenu_GetPressingPage();
  // While another page holds the press, this one is dropped. The same page is let through, which
  // the nested forced press depends on.
  if (pressing != nullptr && pressing != page) return;
  Kovan_GUIMenu_SetPressingPage(page);
  // A pointer press counts as accept before the click is decided, so pointer and timed
  // presses show the Clicked look as accept does.
  if ((bits & kKovanInputPointerPressed) != 0) bits = (bits & ~kKovanInputPointerPressed) | kKovanInputAccept;
  // A button with commands does not show Clicked on a plain accept; it does so when one of its
  // entries forces the press.
  const bool clicked = (m_xCommands.m_axEntries.empty() && (bits & kKovanInputAccept) != 0) || forced;
  if (clicked) SetState(kKovanStateClicked);
  bool listPresses = false;
  for (const Kovan_GUIMenu_CommandEntry& entry : m_xCommands.m_axEntries) {
    listPresses = listPresses || (entry.m_uFlags & kButtonCommandListPresses) != 0;
  }
  bool leave = false, handled = false;
  if ((forced || !listPresses) && (bits & kKovanInputAccept) != 0) leave = Activate(&handled);
  if (clicked && TestFlags(kKovanObjectReportAtOnce) && (bits & kKovanInputAccept) != 0) {
    Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgActivated, kKovanGuiTypeButton, 0);
  }
  // A forced press must not run the commands again, or RunCommands and Press would call each other
  // without end. The sound is left out when Activate has already dealt with it.
  if (!forced) RunCommands(bits, !handled);
  // Closing waits until the activation, the report and this press's commands are done.
  if (leave && page != nullptr) Kovan_GUIMenu_ClosePage(page->GetId());
}

void Kovan_GUIMenu_Widget_Button::RunCommands(uint32_t bits, bool playSound) {
  bool succeeded = false, failed = false;
  for (size_t i = 0; i < m_xCommands.m_axEntries.size(); ++i) {
    // The copy and the index keep the loop valid if a command changes the list while it runs.
    const Kovan_GUIMenu_CommandEntry entry = m_xCommands.m_axEntries[i];
    // Press has already turned a pointer press into accept, so entries masked for accept answer to
    // both.
    if ((entry.m_uStateMask & bits) == 0) continue;
    if ((entry.m_uFlags & kButtonCommandPresses) != 0) Press(kKovanInputAccept, true);
    if (entry.m_xCommand.IsEmpty()) continue;
    if (Kovan_GUIMenu_RunCommand(entry.m_xCommand, nullptr, nullptr)) succeeded = true;
    else failed = true;
  }
  if (!playSound) return;
  // One success is enough for the success sound, even if other commands failed. If no command ran,
  // nothing is played.
  if (succeeded) Kovan_GUIMenu_PlayGuiSound(1);
  else if (failed) Kovan_GUIMenu_PlayGuiSound(4);
}

// Follows the button's target, or its back or close flag. The result tells Press whether to close
// the page, and handled tells it to keep RunCommands silent.
bool Kovan_GUIMenu_Widget_Button::Activate(bool* handled) {
  *handled = false;
  Kovan_GUIMenu_MenuPage* page = GetOwnerPage();
  const bool backLink = (m_uButtonFlags & (kKovanButtonNoBackLink | kKovanButtonPassBackLink)) == 0;
  // Hands on this page's own back link: if A led to B and B's button opens C this way, C leads
  // back to A. It is called after the page is opened, so opening cannot overwrite the link.
  auto passBackLink = [&](Kovan_GUIMenu_MenuPage* target) {
    if ((m_uButtonFlags & kKovanButtonPassBackLink) == 0 || page == nullptr || target == nullptr) return;
    uint32_t backPage = 0, backWidget = 0;
    page->GetBackLink(&backPage, &backWidget, true);
    target->SetBackLink(backPage, backWidget);
  };
  // A set target decides alone, and the back flag is not looked at. If the target is missing, is
  // this very page or has no page, nothing happens and the page stays open, even with the close
  // flag set.
  if (m_uTarget != 0) {
    Kovan_GUIMenu_Object* target = Kovan_GUIMenu_FindObject(m_uTarget);
    if (target == nullptr) return false;
    if (target->GetType() == kKovanGuiTypePage) {
      if (target == page) return false;
      PlayActivateSound();
      *handled = true;
      Kovan_GUIMenu_OpenPageFocus(m_uTarget, true, backLink);
      passBackLink(static_cast<Kovan_GUIMenu_MenuPage*>(target));
      return (m_uButtonFlags & kKovanButtonClosePage) != 0;
    }
    Kovan_GUIMenu_MenuPage* targetPage = target->GetOwnerPage();
    // A target on the same page just receives the focus; nothing is opened and handled stays
    // false.
    if (targetPage == page) {
      GiveFocusTo(m_uTarget);
      return false;
    }
    if (targetPage == nullptr) return false;
    PlayActivateSound();
    *handled = true;
    Kovan_GUIMenu_OpenPage(targetPage->GetId(), m_uTarget, true, backLink);
    passBackLink(targetPage);
    return (m_uButtonFlags & kKovanButtonClosePage) != 0;
  }
  if ((m_uButtonFlags & kKovanButtonBack) != 0) {
    // Going back needs a page that records back links; on others the press does nothing here.
    if (page == nullptr || (page->GetPageFlags() & kKovanPageRecordsBack) == 0) return false;
    Kovan_GUIMenu_PlayGuiSound(2);
    Kovan_GUIMenu_FollowBackLink(page);
    return true;
  }
  if ((m_uButtonFlags & kKovanButtonClosePage) == 0 || page == nullptr) return false;
  PlayActivateSound();
  *handled = true;
  return true;
}

void Kovan_GUIMenu_Widget_Button::PlayActivateSound() const {
  // A timed button stays silent even when the player presses it.
  if ((m_uButtonFlags & kKovanButtonTimed) != 0) return;
  Kovan_GUIMenu_PlayGuiSound((m_uButtonFlags & kKovanButtonBackButton) != 0 ? 2 : 1);
}

void Kovan_GUIMenu_Widget_CheckBox::Draw(uint32_t stateFlags) {
  if (TestFlags(kKovanGuiFlagHidden)) return;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    // Besides the state, a child's value tests must accept 1 or 0, so a tick mark can appear only
    // while the box is ticked.
    if (!child->TestFlags(m_uState) || !child->ValueTestsPass(m_bTicked ? 1 : 0)) continue;
    child->Draw(stateFlags | m_uState);
    Kovan_GUIMenu_FlushBatches();
  }
}

void Kovan_GUIMenu_Widget_CheckBox::Update(float seconds) {
  Kovan_GUIMenu_Object::Update(seconds);
  SettleTransientState(true);
}

// Tells the game and writes the bound variable, so the value must already be flipped when this is
// called.
void Kovan_GUIMenu_Widget_CheckBox::Report() {
  SetFlags(kKovanObjectReportAtOnce, true);
  Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeCheckBox, m_bTicked ? 1 : 0);
  m_xBinding.SetBool(m_bTicked);
}

void Kovan_GUIMenu_Widget_CheckBox::Toggle() {
  m_bTicked = !m_bTicked;
  Kovan_GUIMenu_PlayGuiSound(3);
  Report();
}

// Flips or moves the focus directly, without an activation message. The flip is collected in a
// flag, so left and a pointer press in the same frame flip the box once, not twice.
uint32_t Kovan_GUIMenu_Widget_CheckBox::HandleInput(const Kovan_GUIMenu_InputState& input) {
  const bool sideways = (m_uCheckFlags & kCheckToggleSideways) != 0;
  uint32_t result = 0;
  bool toggle = false;
  int32_t direction = -1;
  constexpr struct {
    uint32_t bit;
    int32_t direction;
  } kSteps[] = {{kKovanInputUp, kKovanLinkUp}, {kKovanInputDown, kKovanLinkDown},
                {kKovanInputLeft, kKovanLinkLeft}, {kKovanInputRight, kKovanLinkRight}};
  for (const auto& step : kSteps) {
    if ((input.m_uBits & step.bit) == 0) continue;
    result = step.bit;
    if (sideways && (step.bit == kKovanInputLeft || step.bit == kKovanInputRight)) toggle = true;
    else direction = step.direction;
    break;
  }
  if (input.m_bPointerValid && Contains({input.m_fPointerX, input.m_fPointerY}) &&
      (input.m_uBits & kKovanInputPointerPressed) != 0) {
    result |= kKovanInputPointerPressed;
    toggle = true;
  }
  if (direction >= 0) {
    const uint32_t neighbour = GetNeighbour(direction);
    if (neighbour != 0) GiveFocusTo(neighbour);
    Kovan_GUIMenu_PlayGuiSound(neighbour != 0 ? 0 : 4);
  }
  if (toggle) Toggle();
  // The base runs only when no direction or pointer press was seen, which is how accept reaches
  // OnActivate. Calling it after a pointer press would post an activation and flip the box back.
  return result != 0 ? result : Kovan_GUIMenu_Widget::HandleInput(input);
}

bool Kovan_GUIMenu_Widget_CheckBox::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t v) {
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  if (v >= 1 && !m_xBinding.Read(context)) return false;
  if (v >= 2) context.m_xStream.ReadUInt32(m_uCheckFlags);
  return context.Check("check box");
}

bool Kovan_GUIMenu_Widget_CheckBox::OnPageOpened(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnPageOpened(message);
  // A named variable overrides the tick held so far; without one the box keeps its own.
  if (m_xBinding.IsNamed()) m_bTicked = m_xBinding.GetBool();
  Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgWidgetReady, kKovanGuiTypeCheckBox, 0);
  return true;
}

bool Kovan_GUIMenu_Widget_CheckBox::OnPageClosing(const Kovan_GUIMenu_Message&) {
  // Without this flag, closing reports and writes nothing.
  if (!TestFlags(kKovanObjectReportOnClose)) return true;
  Post(kKovanGuiTargetGame, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeCheckBox, m_bTicked ? 1 : 0);
  m_xBinding.SetBool(m_bTicked);
  return true;
}

bool Kovan_GUIMenu_Widget_CheckBox::OnSetValue(const Kovan_GUIMenu_Message& message) {
  // Rejects values meant for other widget types and messages the box sent itself. An accepted
  // value goes to the variable but is not reported to the game, so a value set by the game does
  // not echo back.
  if (message.m_uArgument != kKovanGuiTypeCheckBox || message.m_uSource == GetId()) return false;
  m_bTicked = message.m_uValue != 0;
  m_xBinding.SetBool(m_bTicked);
  return true;
}

// An incoming ready message is taken as a question, and its sender is answered with the current
// tick.
bool Kovan_GUIMenu_Widget_CheckBox::OnQueryValue(const Kovan_GUIMenu_Message& message) {
  if (message.m_uSource == GetId()) return false;
  Post(message.m_uSource, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeCheckBox, m_bTicked ? 1 : 0);
  return true;
}

bool Kovan_GUIMenu_Widget_CheckBox::OnActivate(const Kovan_GUIMenu_Message& message) {
  const bool sideways = (m_uCheckFlags & kCheckToggleSideways) != 0;
  // Compares the whole value, so accept combined with another bit does not flip the box. The
  // report below goes out either way.
  if ((message.m_uValue == kKovanInputAccept && !sideways) || message.m_uValue == kKovanInputPointerPressed) {
    m_bTicked = !m_bTicked;
    Kovan_GUIMenu_PlayGuiSound(1);
  }
  Report();
  return true;
}

bool Kovan_GUIMenu_Widget_CheckBox::OnFocus(const Kovan_GUIMenu_Message&) {
  SetState(kKovanStateRollOn);
  return true;
}

bool Kovan_GUIMenu_Widget_CheckBox::OnUnfocus(const Kovan_GUIMenu_Message&) {
  SetState(kKovanStateRollOff);
  return true;
}

bool Kovan_GUIMenu_Widget_CheckBox::OnEnable(const Kovan_GUIMenu_Message& message) {
  ApplyEnable(message);
  return true;
}

void Kovan_GUIMenu_Widget_Group::Draw(uint32_t stateFlags) {
  if (TestFlags(kKovanGuiFlagHidden)) return;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    // A group has no look of its own: plain children are drawn as in the Default state, while
    // widgets add their own state. The children's state flags are not tested here.
    child->Draw(child->IsWidget() ? stateFlags : stateFlags | kKovanStateDefault);
    Kovan_GUIMenu_FlushBatches();
  }
}

bool Kovan_GUIMenu_Widget_Group::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t v) {
  if (!ReadWidgetBase(context, parent)) return false;
  if (v >= 1) context.m_xStream.ReadUInt32(m_uValue);
  // Set after the widget layer has been read, so a stored selectable flag cannot take effect.
  // Unlike the button and the check box, the group reads its own value before the children.
  m_bSelectable = false;
  return context.Check("group") && ReadChildren(context);
}

// Links, state and focus are left out: they belong to the place and moment of the source, and the
// copy keeps its own.
void Kovan_GUIMenu_Widget::CopyWidgetFields(const Kovan_GUIMenu_Widget& other) {
  m_xFocusCommand = other.m_xFocusCommand;
  m_xUnfocusCommand = other.m_xUnfocusCommand;
  m_bSelectable = other.m_bSelectable;
  m_bAlwaysSelectable = other.m_bAlwaysSelectable;
}

void Kovan_GUIMenu_Widget::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Object::CopyFrom(other);
  // The test makes the cast valid; from a source that is no widget, only the object fields are
  // copied.
  if (other.IsWidget()) CopyWidgetFields(static_cast<const Kovan_GUIMenu_Widget&>(other));
}

void Kovan_GUIMenu_Widget::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  Kovan_GUIMenu_Object::CopyPart(other, part);
  // Part 5 is the one that brings the widget fields; the button and the check box hang their own
  // fields on the same number.
  if (part == 5 && other.IsWidget()) CopyWidgetFields(static_cast<const Kovan_GUIMenu_Widget&>(other));
}

void Kovan_GUIMenu_Widget_Button::CopyButtonFields(const Kovan_GUIMenu_Object& other) {
  // Another type of widget can be the source; it then supplies just the fields shared by all
  // widgets.
  if (other.GetType() != kKovanGuiTypeButton) return;
  const auto& button = static_cast<const Kovan_GUIMenu_Widget_Button&>(other);
  m_uButtonFlags = button.m_uButtonFlags;
  m_uTarget = button.m_uTarget;
  m_xCommands = button.m_xCommands;
  m_fAppearDelay = button.m_fAppearDelay;
  m_fAutoPress = button.m_fAutoPress;
}

void Kovan_GUIMenu_Widget_Button::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Widget::CopyFrom(other);
  CopyButtonFields(other);
}

void Kovan_GUIMenu_Widget_Button::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  Kovan_GUIMenu_Widget::CopyPart(other, part);
  if (part == 5) CopyButtonFields(other);
}

// The ticked value is the copy's own: it follows its binding, not the source.
void Kovan_GUIMenu_Widget_CheckBox::CopyCheckBoxFields(const Kovan_GUIMenu_Object& other) {
  if (other.GetType() != kKovanGuiTypeCheckBox) return;
  const auto& box = static_cast<const Kovan_GUIMenu_Widget_CheckBox&>(other);
  m_xBinding = box.m_xBinding;
  m_uCheckFlags = box.m_uCheckFlags;
}

void Kovan_GUIMenu_Widget_CheckBox::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Widget::CopyFrom(other);
  CopyCheckBoxFields(other);
}

void Kovan_GUIMenu_Widget_CheckBox::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  Kovan_GUIMenu_Widget::CopyPart(other, part);
  if (part == 5) CopyCheckBoxFields(other);
}
