#pragma once
// The text list box: a scrolling list of single text lines. Every update it empties the
// list and fills it again by running its line command once per line number; each line
// the command prints becomes one line, up to the capacity. It keeps its selection across
// the refill (pulled back to the last line), scrolls towards it, pulses the selected
// line's highlight while hilighted, and takes lines posted to it as text handles of the
// GUI queue. A list of 0 visible lines has no line height: it draws and navigates nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/Kovan_GUIMenuListControls.h"
#include "engine/gui/Kovan_GUIMenuRecords.h"
#include "engine/gui/Kovan_GUIMenuValueWidgets.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"

inline constexpr uint32_t kKovanGuiTypeTextListBox = 2005;
inline constexpr uint32_t kKovanTextListBottom = 0x20;
inline constexpr uint32_t kKovanTextListCentre = 0x40;

class Kovan_GUIMenu_Element_Text;

class Kovan_GUIMenu_Widget_TextListBox : public Kovan_GUIMenu_Widget {
 public:
  Kovan_GUIMenu_Widget_TextListBox() : Kovan_GUIMenu_Widget(kKovanGuiTypeTextListBox) {}
  ~Kovan_GUIMenu_Widget_TextListBox() override;

  void Draw(uint32_t stateFlags) override;
  void Update(float seconds) override;
  // Takes the other list's settings and its capacity of empty lines; not its arrows,
  // scroll bar or filled lines.
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  uint32_t HandleInput(const Kovan_GUIMenu_InputState& input) override;
  // A line in view under the point makes the list the answer.
  Kovan_GUIMenu_Object* HitTest(const Kovan_GUIMenu_Point& point) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  bool OnPageOpened(const Kovan_GUIMenu_Message& message) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message& message) override;
  bool OnSetValue(const Kovan_GUIMenu_Message& message) override;
  bool OnQueryValue(const Kovan_GUIMenu_Message& message) override;
  bool OnActivate(const Kovan_GUIMenu_Message& message) override;
  bool OnEnable(const Kovan_GUIMenu_Message& message) override;

  // The next line takes the text; at capacity it is dropped.
  void AddLine(const char16_t* text);
  void Clear();
  void SetSelection(int32_t selection, bool recentre);
  void Recentre();
  void SetCapacity(uint32_t capacity);
  void SetVisibleLines(uint32_t lines);
  void SetTextFlags(uint32_t flags) { m_uTextFlags = flags, m_bLayoutNeeded = true; }
  void SetLineCommand(const Kovan_GUIMenu_Command& command) { m_xLineCommand = command; }
  int32_t GetSelection() const { return m_iSelection; }
  uint32_t GetLineCount() const { return m_uLineCount; }
  uint32_t GetCapacity() const { return m_uCapacity; }
  uint32_t GetVisibleLines() const { return m_uVisible; }
  float GetScrollTarget() const { return m_fTarget; }
  float GetScrollPosition() const { return m_fPosition; }
  float GetLineHeight() const { return m_fLineHeight; }
  float GetPulse() const { return m_fPulse; }
  // The colour of a flashing arrow and of the selected line.
  void SetHighlightColour(float red, float green, float blue, float alpha);
  // Packed 0xRRGGBBAA, each byte over 255.
  void SetHighlightColourRGBA(uint32_t rgba);
  const float* GetHighlightColour() const { return m_afHighlight; }
  void SetFlashTime(float seconds) { m_xControls.m_fFlashTime = seconds; }
  float GetFlashTime() const { return m_xControls.m_fFlashTime; }
  void FlashUpArrow() { m_xControls.Flash(Kovan_GUIMenu_ListControls::kUp); }
  void FlashDownArrow() { m_xControls.Flash(Kovan_GUIMenu_ListControls::kDown); }
  // The arrows and the scroll bar are found among the list's descendants; one set that is
  // not a descendant reads back as none.
  Kovan_GUIMenu_Object* GetUpArrow() const { return m_xControls.Find(*this, Kovan_GUIMenu_ListControls::kUp); }
  Kovan_GUIMenu_Object* GetDownArrow() const { return m_xControls.Find(*this, Kovan_GUIMenu_ListControls::kDown); }
  Kovan_GUIMenu_Element_Path* GetScrollBar() const { return m_xControls.FindBar(*this); }
  void SetUpArrow(const Kovan_GUIMenu_Object* arrow) { m_xControls.Set(Kovan_GUIMenu_ListControls::kUp, arrow); }
  void SetDownArrow(const Kovan_GUIMenu_Object* arrow) { m_xControls.Set(Kovan_GUIMenu_ListControls::kDown, arrow); }
  void SetScrollBar(const Kovan_GUIMenu_Element_Path* bar);
  // Line i's rectangle of the last layout, relative to the list's top-left.
  Kovan_GUIMenu_Rect GetLineRect(uint32_t index) const;
  const Kovan_GUIMenu_Element_Text* GetLine(uint32_t index) const;
  Kovan_GUIMenu_KeyRepeat& KeyRepeat() { return m_xRepeat; }
  Kovan_GUIMenu_ListControls& Controls() { return m_xControls; }

 private:
  void MakeLines();
  void Fill();
  void LayOut();
  void Scroll();
  void Report(uint32_t target);
  bool StepUp(bool held);
  bool StepDown(bool held);
  void UpdateControls();
  // The first line in view whose text holds the point; -1 for none.
  int32_t LineUnder(const Kovan_GUIMenu_Point& point) const;
  uint32_t HandlePointer(const Kovan_GUIMenu_InputState& input);

  float m_fFrameTime = 0.0f;
  Kovan_GUIMenu_KeyRepeat m_xRepeat;
  std::vector<std::unique_ptr<Kovan_GUIMenu_Element_Text>> m_axLines;
  std::vector<Kovan_GUIMenu_Rect> m_axLineRects;
  float m_afHighlight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  Kovan_GUIMenu_ListControls m_xControls;
  uint32_t m_uLineCount = 0;
  int32_t m_iSelection = -1;
  float m_fTarget = 0.0f, m_fPosition = 0.0f, m_fSpeed = 0.0f;
  uint32_t m_uCapacity = 0;
  uint32_t m_uVisible = 1;
  float m_fLineHeight = 0.0f;
  std::string m_sFont;
  float m_fTextSize = 1.0f;
  float m_fMarquee = 0.0f;
  uint32_t m_uTextFlags = 0;
  bool m_bLayoutNeeded = false;
  bool m_bPulseRising = false;
  float m_fPulse = 1.0f;
  Kovan_GUIMenu_ConsoleBinding m_xSelectionSource;
  Kovan_GUIMenu_CommandList m_xActivation;
  Kovan_GUIMenu_Command m_xLineCommand;
};
