/*
 * Runs a menu page from reading to closing. Open and Close arrive as messages, set the state and
 * load a timer, and Update counts that timer down and finishes the change. Input, opening and
 * focus messages settle which widget is selected, kept as a pointer and an id that change
 * together. Back input goes to the back button or follows the back link, which is used up on the
 * way.
 */
#include "engine/gui/Kovan_GUIMenuPage.h"

#include <algorithm>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"

namespace {

// Upper limit in seconds for both fades: an opening animation of 2.5 s still leaves the page
// opening for 1 s, one of 0.4 s for 0.4 s.
constexpr float kLongestFade = 1.0f;

// Children's design rectangles of records before version 8 were relative to their
// parent's top-left: each box grows to enclose its moved children.
void ConvertLegacyTree(Kovan_GUIMenu_Object& object) {
  const Kovan_GUIMenu_Rect r = object.GetDesignRect();
  Kovan_GUIMenu_Rect box = r;
  for (int32_t i = 0; i < object.GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = object.GetChild(i);
    // The child comes first, because its box must already enclose its own children before it can
    // widen this one.
    ConvertLegacyTree(*child);
    const Kovan_GUIMenu_Rect c = child->GetDesignRect();
    // Child edges are relative to r's top-left, so r's corner is added before comparing. With
    // r.left 100 and a child at -10, box.left becomes 90.
    box.left = std::min(box.left, c.left + r.left), box.top = std::min(box.top, c.top + r.top);
    box.right = std::max(box.right, c.right + r.left), box.bottom = std::max(box.bottom, c.bottom + r.top);
  }
  object.SetDesignRect(box);
  if (box.left == r.left && box.top == r.top) return;
  // The children were relative to the old corner, so they shift by as much as it moved. When left
  // goes from 100 to 90, dx is 10 and a child at -10 lands on 0.
  const float dx = r.left - box.left, dy = r.top - box.top;
  for (int32_t i = 0; i < object.GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = object.GetChild(i);
    const Kovan_GUIMenu_Rect c = child->GetDesignRect();
    child->MoveDesignTo({c.left + dx, c.top + dy});
  }
}

Kovan_GUIMenu_Message PageMessage(uint32_t kind, uint32_t target, uint32_t source) {
  Kovan_GUIMenu_Message message;
  message.m_uKind = kind, message.m_uTarget = target, message.m_uSource = source;
  return message;
}

}  // namespace

// The mask passed in is ignored: children are drawn with this page's own state. Non-widgets also
// get all the widget state bits, and their batches are flushed before the next child draws.
void Kovan_GUIMenu_MenuPage::Draw(uint32_t) {
  if (m_uState == kKovanPageClosed || TestFlags(kKovanGuiFlagHidden)) return;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    if (child->TestFlags(kKovanGuiFlagHidden)) continue;
    if (child->IsWidget()) {
      child->Draw(m_uState);
    } else {
      child->Draw(m_uState | kKovanGuiAllWidgetStates);
      Kovan_GUIMenu_FlushBatches();
    }
  }
  if ((m_uPageFlags & kKovanPageLetterbox) != 0) Kovan_GUIMenu_RequestLetterbox();
}

void Kovan_GUIMenu_MenuPage::Update(float seconds) {
  const bool focused = Kovan_GUIMenu_GetFocusedPage() == this;
  if (focused) {
    // Written only on a change, so LastActiveWidget keeps the widget before the current one. Going
    // from 12 to 15 stores 12 as last and 15 as active; the next frame finds 15 equal and leaves
    // both alone.
    const int32_t previous = Kovan_Console_GetVarIntA("GUIMenu.ActiveWidget");
    if (previous != static_cast<int32_t>(m_uSelectedId)) {
      Kovan_Console_SetVarInt("GUIMenu.LastActiveWidget", previous);
      Kovan_Console_SetVarInt("GUIMenu.ActiveWidget", static_cast<int32_t>(m_uSelectedId));
    }
  }
  // A closing page gets neither the object update nor its per-frame command; the other states get
  // both.
  if (m_uState != kKovanPageClosing) {
    Kovan_GUIMenu_Object::Update(seconds);
    if (!m_axCommands[2].IsEmpty()) Kovan_GUIMenu_RunCommand(m_axCommands[2], nullptr, nullptr);
  }
  switch (m_uState) {
    case kKovanPageOpening:
      // An opening page waits with its timer untouched until no page is closing. The return also
      // skips the focus time and the selection check below.
      if (Kovan_GUIMenu_GetClosingCount() > 0) return;
      m_fStateTimer -= seconds;
      if (m_fStateTimer <= 0.0f) {
        m_fStateTimer = 0.0f;
        // Both events fire while the state is still opening; it turns to open only after them.
        FireUserEvent(kKovanEventFadeInEnds);
        FireUserEvent(kKovanEventPageOpens);
        m_uState = kKovanPageOpen;
      }
      break;
    case kKovanPageClosing:
      m_fStateTimer -= seconds;
      if (m_fStateTimer <= 0.0f) {
        Kovan_GUIMenu_RemoveClosingPage(this);
        m_fStateTimer = 0.0f;
        FireUserEvent(kKovanEventFadeOutEnds);
        m_uState = kKovanPageClosed;
      }
      break;
    case kKovanPageOpen:
      // While open the timer counts up, so GetStateTimer gives the time left during a fade but the
      // time since opening completed here.
      m_fStateTimer += seconds;
      break;
    default:
      break;
  }
  m_fFocusedTime = focused ? m_fFocusedTime + seconds : 0.0f;
  // A selected widget that stopped being usable is told so and dropped. The message is posted
  // first because it needs the widget's id; HandleInput picks a replacement later.
  if (m_pSelected != nullptr && !m_pSelected->IsUsable()) {
    Kovan_GUIMenu_PostMessage(m_pSelected->GetId(), GetId(), kKovanGuiMsgLoseFocus, 0, 0);
    m_pSelected = nullptr;
    m_uSelectedId = 0;
  }
}

uint32_t Kovan_GUIMenu_MenuPage::HandleInput(const Kovan_GUIMenu_InputState& input) {
  uint32_t result = 0;
  // The pointer selects while it hovers or on the frame it is pressed. Held without a new press it
  // changes nothing, so dragging across widgets keeps the selection.
  if (input.m_bPointerValid && ((input.m_uBits & kKovanInputPointerHeld) == 0 || (input.m_uBits & kKovanInputPointerPressed) != 0)) {
    Kovan_GUIMenu_Object* hit = HitTest({input.m_fPointerX, input.m_fPointerY});
    if (hit != nullptr && hit->IsWidget() && hit != m_pSelected) {
      Kovan_GUIMenu_Widget* widget = static_cast<Kovan_GUIMenu_Widget*>(hit);
      widget->RouteMessage(PageMessage(kKovanGuiMsgTakeFocus, widget->GetId(), GetId()));
      // Select has to wait until after this message, which still needs the old widget and its id.
      if (m_pSelected != nullptr) m_pSelected->RouteMessage(PageMessage(kKovanGuiMsgLoseFocus, m_uSelectedId, GetId()));
      Kovan_GUIMenu_PlayGuiSound(5);
      Select(widget);
    }
  }
  const bool back = (input.m_uBits & kKovanInputBack) != 0 && (input.m_uBits & kKovanInputBackHeld) != 0;
  // With this flag set, back input never reaches the selected widget, even when neither branch
  // below acts on it.
  if ((m_uPageFlags & kKovanPageHandlesBack) != 0 && back) {
    // A usable back button wins over the back link. It receives a made-up accept press, its own
    // answer is dropped, and the page reports back as consumed.
    if (m_pBackButton != nullptr && m_pBackButton->IsUsable() && m_pBackButton->AcceptsPress()) {
      Kovan_GUIMenu_InputState press;
      press.m_uBits = kKovanInputAccept;
      m_pBackButton->HandleInput(press);
      result = kKovanInputBack;
    } else if ((m_uPageFlags & kKovanPageRecordsBack) != 0) {
      result = kKovanInputBack;
      Kovan_GUIMenu_PlayGuiSound(2);
      GoBack();
    }
  } else if (m_pSelected != nullptr) {
    result = m_pSelected->HandleInput(input);
  }
  // Checked after the input is handled, so the widget chosen here sees its first input on the next
  // call.
  if (m_pSelected == nullptr) {
    if (Kovan_GUIMenu_Widget* first = FirstSelectableWidget()) {
      Select(first);
      Kovan_GUIMenu_PostMessage(first->GetId(), GetId(), kKovanGuiMsgTakeFocus, 0, 0);
    }
  }
  return result;
}

void Kovan_GUIMenu_FollowBackLink(Kovan_GUIMenu_MenuPage* page) {
  uint32_t backPage = 0, backWidget = 0;
  page->GetBackLink(&backPage, &backWidget, false);
  // When the linked page can't be found nothing opens, but the link is still cleared and this page
  // may still close.
  if (Kovan_GUIMenu_MenuPage* target = Kovan_GUIMenu_FindPage(backPage)) {
    if ((target->GetPageFlags() & kKovanPageOverlay) != 0) Kovan_GUIMenu_ShowOverlayPage(backPage, true);
    else Kovan_GUIMenu_OpenPage(backPage, backWidget, true, false);
  }
  page->SetBackLink(0, 0);
  if ((page->GetPageFlags() & kKovanPageCloseOnBack) == 0) return;
  if ((page->GetPageFlags() & kKovanPageOverlay) != 0) Kovan_GUIMenu_HideOverlayPage(page->GetId());
  else Kovan_GUIMenu_ClosePage(page->GetId());
}

void Kovan_GUIMenu_MenuPage::GoBack() { Kovan_GUIMenu_FollowBackLink(this); }

bool Kovan_GUIMenu_MenuPage::HandleMessage(const Kovan_GUIMenu_Message& message) {
  switch (message.Kind()) {
    case kKovanGuiMsgWidgetReady:
      if (message.m_uTarget != GetId()) return false;
      // Passed on to target 0 with the widget's own id as source, so the receiver sees the widget
      // and not the page.
      Kovan_GUIMenu_PostMessage(0, message.m_uSource, kKovanGuiMsgWidgetReady, message.m_uArgument, 0);
      return true;
    // Only mirrors the new focus in the page's selection. It answers false because the widget
    // itself still has to handle the message; an id without a widget here clears the selection.
    case kKovanGuiMsgTakeFocus:
      if (message.m_uTarget != 0 && message.m_uTarget != GetId()) {
        Kovan_GUIMenu_Widget* widget = FindWidget(message.m_uTarget);
        m_pSelected = widget;
        m_uSelectedId = widget != nullptr ? message.m_uTarget : 0;
      }
      return false;
    case kKovanGuiMsgOpen:
      return Open(message);
    case kKovanGuiMsgClose:
      return Close(message);
    default:
      return false;
  }
}

bool Kovan_GUIMenu_MenuPage::RouteMessage(const Kovan_GUIMenu_Message& message) {
  if (message.m_uTarget != 0 && message.m_uTarget != GetId()) {
    Kovan_GUIMenu_Widget* widget = FindWidget(message.m_uTarget);
    if (widget == nullptr) return false;
    // The page sees a widget's message before the widget does, which keeps the selection in step
    // with focus messages. Its answer is ignored in favour of the widget's.
    HandleMessage(message);
    return widget->RouteMessage(message);
  }
  const bool handled = HandleMessage(message);
  // Only a message to target 0 that the page did not handle goes on to the children.
  if (message.m_uTarget != 0 || handled) return handled;
  bool last = false;
  for (int32_t i = 0; i < GetChildCount(); ++i) last = GetChild(i)->RouteMessage(message);
  return last;
}

bool Kovan_GUIMenu_MenuPage::Open(const Kovan_GUIMenu_Message& message) {
  if (message.m_uTarget != GetId()) return false;
  // A page reopened during its fade-out must leave the closing list here, since Update takes pages
  // off it only in the closing state.
  if (m_uState == kKovanPageClosing) Kovan_GUIMenu_RemoveClosingPage(this);
  // Overlays never set the open mark, and Close skips it for them in the same way.
  if ((m_uPageFlags & kKovanPageOverlay) == 0) Kovan_GUIMenu_SetPageOpen(GetId(), true);
  InitAnimationsWith(true);
  m_fStateTimer = std::min(GetAnimationLength(kKovanPageOpening), kLongestFade);
  m_fFocusedTime = 0.0f;
  // The events stay paired: an unfinished fade-out is ended and an open page is closed before the
  // new fade-in starts. A page already opening fires none of them again, though its timer
  // restarts.
  if (m_uState != kKovanPageOpening) {
    if (m_uState == kKovanPageClosing) FireUserEvent(kKovanEventFadeOutEnds);
    if (m_uState == kKovanPageOpen) FireUserEvent(kKovanEventPageCloses);
    FireUserEvent(kKovanEventFadeInStarts);
  }
  m_uState = kKovanPageOpening;
  if (!m_axCommands[0].IsEmpty()) Kovan_GUIMenu_RunCommand(m_axCommands[0], nullptr, nullptr);
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    if (child->IsWidget()) child->RouteMessage(PageMessage(kKovanGuiMsgOpen, child->GetId(), GetId()));
    else child->FireUserEvent(kKovanEventEnterAll);
  }
  // Comes after the children's open messages, so the choice sees whatever usable state those leave
  // behind.
  SelectOnOpening();
  Layout();
  return true;
}

void Kovan_GUIMenu_MenuPage::SelectOnOpening() {
  uint32_t id = m_uDefaultWidget;
  // A pending selection beats the default for one opening only. With default 10 and pending 20 the
  // page opens on 20, and the next time on 10.
  if (m_uPendingSelection != 0) {
    id = m_uPendingSelection;
    m_uPendingSelection = 0;
  }
  Kovan_GUIMenu_Widget* selection = id != 0 ? FindWidget(id) : nullptr;
  if (selection != nullptr && !selection->IsUsable()) selection = nullptr;
  if (selection == nullptr) selection = FirstSelectableWidget();
  // Also called with null, so a selection left from an earlier opening doesn't survive.
  Select(selection);
  if (selection == nullptr) return;
  selection->FireUserEvent(kKovanEventInitialSelection);
  selection->RouteMessage(PageMessage(kKovanGuiMsgTakeFocus, selection->GetId(), GetId()));
}

bool Kovan_GUIMenu_MenuPage::Close(const Kovan_GUIMenu_Message& message) {
  if (message.m_uTarget != GetId()) return false;
  // Asked before the open bit goes: the manager only answers a focused page while it is
  // open, and a focus left on a closed page keeps the menus' input map over every other.
  const bool wasFocused = Kovan_GUIMenu_GetFocusedPage() == this;
  m_fStateTimer = std::min(GetAnimationLength(kKovanPageClosing), kLongestFade);
  // Mirrors Open: a fade-in cut short is ended, an open page reports that it closes, and a page
  // already closing repeats no event.
  if (m_uState != kKovanPageClosing) {
    if (m_uState == kKovanPageOpening) FireUserEvent(kKovanEventFadeInEnds);
    if (m_uState == kKovanPageOpen) FireUserEvent(kKovanEventPageCloses);
    FireUserEvent(kKovanEventFadeOutStarts);
  }
  m_uState = kKovanPageClosing;
  Kovan_GUIMenu_PushClosingPage(this);
  if (!m_axCommands[1].IsEmpty()) Kovan_GUIMenu_RunCommand(m_axCommands[1], nullptr, nullptr);
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    if (child->IsWidget()) child->RouteMessage(PageMessage(kKovanGuiMsgClose, child->GetId(), GetId()));
  }
  if ((m_uPageFlags & kKovanPageOverlay) == 0) Kovan_GUIMenu_SetPageOpen(GetId(), false);
  Kovan_GUIMenu_OnPageClosed(GetId(), wasFocused);
  return true;
}

void Kovan_GUIMenu_MenuPage::Layout() {
  Kovan_GUIMenu_Rect d = GetDesignRect();
  // An unset reference size of 0 by 0 skips the scaling, and the size checks keep the divisions
  // below from dividing by zero.
  if (m_afReference[0] >= 1.0f && m_afReference[1] >= 1.0f && d.Width() != 0.0f && d.Height() != 0.0f) {
    // Scales the design to the reference size. A 528 high design with reference 480 gets fy of
    // about 0.909, so a bottom of 528 becomes 480.
    const float fx = m_afReference[0] / std::abs(d.Width()), fy = m_afReference[1] / std::abs(d.Height());
    d = {d.left * fx, d.top * fy, d.right * fx, d.bottom * fy};
  }
  Kovan_GUIMenu_Rect s = Kovan_GUIMenu_GetScreenRect();
  if (Kovan_GUIMenu_HasTargetResolution()) {
    const Kovan_GUIMenu_Point scale = Kovan_GUIMenu_GetScreenScale();
    // Brings the screen into the units before scaling: 1280 wide at scale 2 is treated as 640.
    s = {s.left / scale.x, s.top / scale.y, s.right / scale.x, s.bottom / scale.y};
  }
  // Stretching wins over centring and ignores the design rectangle altogether.
  if ((m_uPageFlags & kKovanPageStretched) != 0) {
    SetRect(s);
    return;
  }
  if ((m_uPageFlags & kKovanPageCentred) != 0) {
    // Moves the centre and keeps the size: a design from 0 to 640 on a screen from 0 to 1280 gets
    // dx 320 and spans 320 to 960.
    const float dx = (s.left + s.right) * 0.5f - (d.left + d.right) * 0.5f;
    const float dy = (s.top + s.bottom) * 0.5f - (d.top + d.bottom) * 0.5f;
    d = {d.left + dx, d.top + dy, d.right + dx, d.bottom + dy};
  }
  SetRect(d);
}

Kovan_GUIMenu_Widget* Kovan_GUIMenu_MenuPage::FindWidget(uint32_t id) {
  Kovan_GUIMenu_MenuPage* page = nullptr;
  Kovan_GUIMenu_Widget* registered = Kovan_GUIMenu_LookUpObject(id, &page);
  // The registry is shared between pages, so a hit counts only if it belongs to this page and
  // still carries the id.
  if (registered != nullptr && page == this && registered->GetId() == id) return registered;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    Kovan_GUIMenu_Object* found = child->GetId() == id ? child : child->FindById(id);
    // The cast below relies on this type range. A match outside it is passed over and the search
    // goes on with the next child.
    if (found != nullptr && found->GetType() >= 2000 && found->GetType() <= 2999) {
      Kovan_GUIMenu_Widget* widget = static_cast<Kovan_GUIMenu_Widget*>(found);
      Kovan_GUIMenu_RegisterObject(id, this, widget);
      return widget;
    }
  }
  return nullptr;
}

// Looks at direct children only. The first usable widget leads until a button replaces a
// non-button, or a button with more links replaces a button; on equal links the earlier one stays.
Kovan_GUIMenu_Widget* Kovan_GUIMenu_MenuPage::FirstSelectableWidget() {
  Kovan_GUIMenu_Widget* best = nullptr;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    if (!child->IsWidget()) continue;
    Kovan_GUIMenu_Widget* candidate = static_cast<Kovan_GUIMenu_Widget*>(child);
    if (!candidate->IsUsable()) continue;
    const bool candidateButton = candidate->GetType() == kKovanGuiTypeButton;
    if (best == nullptr) {
      best = candidate;
    } else if (candidateButton && (best->GetType() != kKovanGuiTypeButton || candidate->LinkCount() > best->LinkCount())) {
      best = candidate;
    }
    const uint32_t id = best->GetId();
    // Stops early once the leader is the default or pending widget. Id 0 is excluded because it
    // means unset in both fields.
    if (id != 0 && (id == m_uDefaultWidget || id == m_uPendingSelection)) return best;
  }
  return best;
}

void Kovan_GUIMenu_MenuPage::SetDefaultWidget(uint32_t id) {
  // An id that is not a widget in this tree leaves the former default in place, so the children
  // must exist before this is called.
  Kovan_GUIMenu_Object* found = FindById(id);
  if (found != nullptr && found->IsWidget()) m_uDefaultWidget = id;
}

void Kovan_GUIMenu_MenuPage::SetPendingSelection(uint32_t id) {
  if (FindById(id) != nullptr) m_uPendingSelection = id;
}

void Kovan_GUIMenu_MenuPage::GetBackLink(uint32_t* pageId, uint32_t* widgetId, bool noChain) {
  *pageId = m_uBackPage;
  *widgetId = m_uBackWidget;
  if (noChain) return;
  // Pages passed over lose their link; a loop of links ends where it started.
  for (int32_t steps = 0; steps < kKovanGuiMaxPages; ++steps) {
    Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(*pageId);
    // The walk stops at the first page marked as a back target. If this page links to 5, and 5 is
    // unmarked and links to marked page 3, the answer is 3 and page 5 loses its link.
    if (page == nullptr || (page->m_uPageFlags & kKovanPageBackTarget) != 0) return;
    *pageId = page->m_uBackPage;
    *widgetId = page->m_uBackWidget;
    page->SetBackLink(0, 0);
  }
}

void Kovan_GUIMenu_MenuPage::ClearBackButton(Kovan_GUIMenu_Widget* widget) {
  if (m_pBackButton == widget) m_pBackButton = nullptr;
}

float Kovan_GUIMenu_MenuPage::GetFocusedTime() const {
  // The stored time may still be above zero while closing, so the state decides whether it counts.
  return m_uState == kKovanPageOpen || m_uState == kKovanPageOpening ? m_fFocusedTime : 0.0f;
}

void Kovan_GUIMenu_MenuPage::Select(Kovan_GUIMenu_Widget* widget) {
  m_pSelected = widget;
  m_uSelectedId = widget != nullptr ? widget->GetId() : 0;
}

bool Kovan_GUIMenu_MenuPage::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object*, int32_t pv) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadObjectLayer(context, nullptr)) return false;
  // Kept because reading the children can change the object name in the context, which is put back
  // afterwards.
  const std::string pageName = GetName();
  if (pv < 8) {
    float width = 0.0f, height = 0.0f;
    stream.ReadFloat(width).ReadFloat(height);
    m_xDesignRect.right = m_xDesignRect.left + width;
    m_xDesignRect.bottom = m_xDesignRect.top + height;
  }
  Kovan_GUIMenu_SetPageBeingLoaded(this);
  const bool children = ReadChildren(context);
  // Cleared before the result is tested, so a failed read doesn't leave this page registered as
  // loading.
  Kovan_GUIMenu_SetPageBeingLoaded(nullptr);
  if (!children) return false;
  context.m_sObject = pageName;
  if (pv < 8) {
    // Only the children are converted; the page's own rectangle stays as read.
    for (int32_t i = 0; i < GetChildCount(); ++i) ConvertLegacyTree(*GetChild(i));
  }
  uint32_t defaultWidget = 0;
  stream.ReadUInt32(defaultWidget);
  if (!context.Check("page")) return false;
  SetDefaultWidget(defaultWidget);
  std::string discarded;
  // The string is unused but must be consumed to keep the following fields aligned, as are the
  // four bytes of versions 2 to 6.
  if (pv >= 1 && !Kovan_GUIMenu_ReadString(context, &discarded)) return false;
  if (pv >= 2 && pv <= 6) stream.SkipBytes(4);
  if (pv >= 3 && !(m_axCommands[0].Read(context) && m_axCommands[1].Read(context))) return false;
  if (pv >= 6 && !m_axCommands[2].Read(context)) return false;
  // Records before version 4 keep the member's default flags.
  if (pv >= 4) stream.ReadUInt32(m_uPageFlags);
  if (pv < 9 && (m_uPageFlags & kKovanPageRecordsBack) != 0) m_uPageFlags |= kKovanPageHandlesBack;
  if (pv < 11) m_uPageFlags &= ~kKovanPageLetterbox;
  if (pv >= 10) {
    stream.ReadFloat(m_afReference[0]).ReadFloat(m_afReference[1]);
  } else if (m_xDesignRect.Width() == 640.0f && m_xDesignRect.Height() == 528.0f) {
    // Old pages of 640 by 528 get a 640 by 480 reference, so Layout squeezes them vertically;
    // other old sizes keep their reference.
    m_afReference[0] = 640.0f, m_afReference[1] = 480.0f;
  }
  return context.Check("page");
}

void Kovan_GUIMenu_MenuPage::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Object::CopyFrom(other);
  if (other.GetType() != kKovanGuiTypePage) return;
  const auto& page = static_cast<const Kovan_GUIMenu_MenuPage&>(other);
  // The default is taken over only if this page has a widget with that id. State, selection and
  // back link are not copied here.
  if (HasWidget(page.m_uDefaultWidget)) m_uDefaultWidget = page.m_uDefaultWidget;
  for (int i = 0; i < 3; ++i) m_axCommands[i] = page.m_axCommands[i];
  m_uPageFlags = page.m_uPageFlags;
  m_afReference[0] = page.m_afReference[0], m_afReference[1] = page.m_afReference[1];
}
