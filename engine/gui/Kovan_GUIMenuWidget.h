/*
 * Gives menu pages their interactive parts through one base class and the button, check box and
 * group built on it. Navigation input and messages enter through overrides of the object
 * interface, and the On... hooks are the points where a derived widget changes what a message
 * does. Button and check box override that whole set of hooks, while the group overrides none and
 * changes drawing, hit testing and reading. Focus, visibility, selectability and state are
 * separate fields of the base, so code that changes one has to keep the others in step.
 */
#pragma once
// Widgets: the interactive objects of a page. The base keeps the seven states and their
// events, the focus and four neighbour links, turns navigation input into focus
// messages and activation, dispatches messages by kind and draws the children that show
// in its state. Buttons open pages, go back, close their page and run commands; check
// boxes hold a value bound to a console variable; groups draw all their children and
// never take the focus.

#include "engine/gui/Kovan_GUIMenuObject.h"

// Each state is a bit of its own, so the stateMask given to Draw can name several at once: 0x22
// covers Default and Hilighted. A new state needs a bit that is not yet taken.
enum Kovan_GUIMenu_WidgetState : uint32_t {
  kKovanStateDisabled = 0x1,
  kKovanStateDefault = 0x2,
  kKovanStateClicked = 0x4,
  kKovanStateRollOn = 0x8,
  kKovanStateRollOff = 0x10,
  kKovanStateHilighted = 0x20,
  kKovanStateEditing = 0x400
};

// These values index m_auLinks directly, so they must stay within 0 to 3. They also follow the
// parameter order of SetLinks.
inline constexpr int32_t kKovanLinkLeft = 0, kKovanLinkRight = 1, kKovanLinkUp = 2, kKovanLinkDown = 3;
inline constexpr int32_t kKovanMaxLinkVisits = 64;

class Kovan_GUIMenu_Widget : public Kovan_GUIMenu_Object {
 public:
  explicit Kovan_GUIMenu_Widget(uint32_t type) : Kovan_GUIMenu_Object(type) {}
  ~Kovan_GUIMenu_Widget() override;

  void Draw(uint32_t stateMask) override;
  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) override;
  uint32_t HandleInput(const Kovan_GUIMenu_InputState& input) override;
  bool HandleMessage(const Kovan_GUIMenu_Message& message) override;
  Kovan_GUIMenu_Object* HitTest(const Kovan_GUIMenu_Point& point) override;
  void SetHiddenByCondition(bool hidden) override;
  bool RouteMessage(const Kovan_GUIMenu_Message& message) override;

  virtual bool OnPageOpened(const Kovan_GUIMenu_Message& message);
  // The hooks with a body here do nothing and answer false, so a derived widget overrides just
  // those it needs. OnPageOpened, OnFocus and OnUnfocus have base bodies elsewhere, which an
  // override replaces unless it calls them.
  virtual bool OnPageClosing(const Kovan_GUIMenu_Message&) { return false; }
  virtual bool OnSetValue(const Kovan_GUIMenu_Message&) { return false; }
  virtual bool OnQueryValue(const Kovan_GUIMenu_Message&) { return false; }
  virtual bool OnActivate(const Kovan_GUIMenu_Message&) { return false; }
  virtual bool OnFocus(const Kovan_GUIMenu_Message& message);
  virtual bool OnUnfocus(const Kovan_GUIMenu_Message& message);
  virtual bool OnEnable(const Kovan_GUIMenu_Message&) { return false; }
  // Whether a back press may press this widget instead (buttons: always).
  virtual bool AcceptsPress() const { return false; }

  void SetState(uint32_t state);
  void FireStateChange(uint32_t from, uint32_t to);
  uint32_t GetNeighbour(int32_t direction) const;
  uint32_t Navigate(uint32_t bits);
  // The direction is used as an index without a check, so callers must pass one of the four link
  // constants; GetLink has the same precondition.
  void SetLink(int32_t direction, uint32_t id) { m_auLinks[direction] = id; }
  void SetLinks(uint32_t left, uint32_t right, uint32_t up, uint32_t down);
  uint32_t GetLink(int32_t direction) const { return m_auLinks[direction]; }
  int32_t LinkCount() const;
  // m_bAlwaysSelectable wins over both other flags: a hidden, unselectable widget still counts as
  // usable when it is set. Without it, both m_bVisible and m_bSelectable must be true.
  bool IsUsable() const { return m_bAlwaysSelectable || (m_bVisible && m_bSelectable); }
  uint32_t GetState() const { return m_uState; }
  bool IsFocused() const { return m_bFocused; }
  bool IsVisible() const { return m_bVisible; }
  bool IsSelectable() const { return m_bSelectable; }
  void SetSelectable(bool selectable) { m_bSelectable = selectable; }

 protected:
  bool ReadWidgetBase(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent);
  // The widget base's own fields: both commands and the two selectable bytes.
  void CopyWidgetFields(const Kovan_GUIMenu_Widget& other);
  // Posts the focus move to the neighbour: (neighbour, self, 4), (self, self, 5).
  void GiveFocusTo(uint32_t neighbour);
  // Roll-On becomes hilighted, Roll-Off Default (and Clicked hilighted when asked).
  void SettleTransientState(bool clickedToo);
  // The enable message's meaning for most widgets.
  void ApplyEnable(const Kovan_GUIMenu_Message& message);

  Kovan_GUIMenu_Command m_xFocusCommand;
  Kovan_GUIMenu_Command m_xUnfocusCommand;
  bool m_bVisible = true;
  bool m_bSelectable = true;
  bool m_bAlwaysSelectable = false;
  bool m_bFocused = false;
  // A new widget starts in Default and without focus. The state does not record the focus;
  // m_bFocused does, so IsFocused and GetState can be read independently.
  uint32_t m_uState = kKovanStateDefault;
  // Neighbours are held as ids and not as pointers, so a link neither owns its target nor keeps it
  // alive.
  uint32_t m_auLinks[4] = {0, 0, 0, 0};
  bool m_bEntered = false;
};

// Flags combine in m_uButtonFlags, so each needs its own bit.
enum Kovan_GUIMenu_ButtonFlag : uint32_t {
  kKovanButtonClosePage = 0x1,
  kKovanButtonTimed = 0x2,
  kKovanButtonNoBackLink = 0x4,
  kKovanButtonBackButton = 0x8,
  kKovanButtonHotkey = 0x10,
  kKovanButtonBack = 0x20,
  kKovanButtonPassBackLink = 0x40
};

inline constexpr uint32_t kKovanObjectReportAtOnce = 0x80;
// 0x40 is also the value of kKovanButtonPassBackLink. The two sets must be tested against their
// own flag words, since a mix-up would compile and could match.
inline constexpr uint32_t kKovanObjectReportOnClose = 0x40;

// Declares no Draw or HandleInput, so a button is drawn and navigated by the widget base. What it
// adds is the press path, the command list and the two times.
class Kovan_GUIMenu_Widget_Button : public Kovan_GUIMenu_Widget {
 public:
  Kovan_GUIMenu_Widget_Button() : Kovan_GUIMenu_Widget(kKovanGuiTypeButton) {}

  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  bool OnPageOpened(const Kovan_GUIMenu_Message& message) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message& message) override;
  // A button has no value to set or report, yet it answers true where the base answers false;
  // OnQueryValue does the same.
  bool OnSetValue(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnQueryValue(const Kovan_GUIMenu_Message&) override { return true; }
  bool OnActivate(const Kovan_GUIMenu_Message& message) override;
  bool OnFocus(const Kovan_GUIMenu_Message& message) override;
  bool OnUnfocus(const Kovan_GUIMenu_Message& message) override;
  bool OnEnable(const Kovan_GUIMenu_Message& message) override;
  bool AcceptsPress() const override { return true; }

  void Press(uint32_t bits, bool forced);
  bool Activate(bool* handled);
  void PlayActivateSound() const;
  uint32_t GetButtonFlags() const { return m_uButtonFlags; }
  // Replaces the whole flag word, including the default kKovanButtonClosePage. To add
  // kKovanButtonBack and keep closing the page, pass 0x21 and not 0x20.
  void SetButtonFlags(uint32_t flags) { m_uButtonFlags = flags; }
  uint32_t GetTarget() const { return m_uTarget; }
  void SetTarget(uint32_t target) { m_uTarget = target; }
  // Hands out the button's own list and not a copy, so edits take effect in place and the
  // reference must not outlive the button.
  Kovan_GUIMenu_CommandList& Commands() { return m_xCommands; }
  float GetAppearDelay() const { return m_fAppearDelay; }
  float GetAutoPressTime() const { return m_fAutoPress; }

 private:
  void CopyButtonFields(const Kovan_GUIMenu_Object& other);
  // Runs the entries whose input mask shares a bit; sounds when asked.
  void RunCommands(uint32_t bits, bool playSound);

  uint32_t m_uButtonFlags = kKovanButtonClosePage;
  uint32_t m_uTarget = 0;
  Kovan_GUIMenu_CommandList m_xCommands;
  float m_fAppearDelay = 0.0f;
  float m_fAutoPress = 0.0f;
};

// Unlike the button it overrides Draw and HandleInput too, so a change to either in the widget
// base reaches a check box just as far as its override calls the base.
class Kovan_GUIMenu_Widget_CheckBox : public Kovan_GUIMenu_Widget {
 public:
  Kovan_GUIMenu_Widget_CheckBox() : Kovan_GUIMenu_Widget(kKovanGuiTypeCheckBox) {}

  void Draw(uint32_t stateMask) override;
  void Update(float seconds) override;
  uint32_t HandleInput(const Kovan_GUIMenu_InputState& input) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  void CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  bool OnPageOpened(const Kovan_GUIMenu_Message& message) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message& message) override;
  bool OnSetValue(const Kovan_GUIMenu_Message& message) override;
  bool OnQueryValue(const Kovan_GUIMenu_Message& message) override;
  bool OnActivate(const Kovan_GUIMenu_Message& message) override;
  bool OnFocus(const Kovan_GUIMenu_Message& message) override;
  bool OnUnfocus(const Kovan_GUIMenu_Message& message) override;
  bool OnEnable(const Kovan_GUIMenu_Message& message) override;

  bool IsTicked() const { return m_bTicked; }
  // A reference to the member itself: changes to it change this check box, and it is valid only as
  // long as the widget is.
  Kovan_GUIMenu_ConsoleBinding& Binding() { return m_xBinding; }
  void SetCheckFlags(uint32_t flags) { m_uCheckFlags = flags; }
  uint32_t GetCheckFlags() const { return m_uCheckFlags; }

 private:
  void CopyCheckBoxFields(const Kovan_GUIMenu_Object& other);
  void Report();
  void Toggle();

  bool m_bTicked = false;
  Kovan_GUIMenu_ConsoleBinding m_xBinding;
  uint32_t m_uCheckFlags = 0;
};

class Kovan_GUIMenu_Widget_Group : public Kovan_GUIMenu_Widget {
 public:
  // The flag belongs to the base class, so it cannot stand in the initialiser list and is cleared
  // in the body. IsUsable is then false for a group unless m_bAlwaysSelectable is set.
  Kovan_GUIMenu_Widget_Group() : Kovan_GUIMenu_Widget(kKovanGuiTypeGroup) { m_bSelectable = false; }

  void Draw(uint32_t stateMask) override;
  // Skips the widget base's hit test and calls the object's directly. Removing this override would
  // put the group back under the widget version.
  Kovan_GUIMenu_Object* HitTest(const Kovan_GUIMenu_Point& point) override {
    return Kovan_GUIMenu_Object::HitTest(point);
  }
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;

 private:
  uint32_t m_uValue = 0;
};
