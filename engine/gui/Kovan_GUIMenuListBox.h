#pragma once
// The list box: rows made from one row template (a list box entry whose children are the
// columns) and filled every frame by console commands per column, each run with the row
// number as its argument: a value command whose output becomes a text cell's text, and a
// visibility command whose output's first character shows ('1') or hides ('0') the cell.
// The first row whose commands all fail ends the list. The list keeps a selection (none,
// -1, while it has no rows), scrolls the view after it (wrapping, or as a carousel that
// keeps the selection centred) and reads and writes it through console variables. Rows
// may instead stack by their own extents, dropping those past the box's far edge. Up and
// down arrows and a scroll bar (found among the descendants) follow and move the view,
// and the pointer selects rows. A change of the row count is told (Kovan_GUIMenu_Inform)
// with the rows' first cells.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/Kovan_GUIMenuListControls.h"
#include "engine/gui/Kovan_GUIMenuRecords.h"
#include "engine/gui/Kovan_GUIMenuValueWidgets.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"

inline constexpr uint32_t kKovanGuiTypeListBox = 2010;
inline constexpr uint32_t kKovanGuiTypeListBoxEntry = 2011;
inline constexpr uint32_t kKovanGuiTypeCarousel = 2012;

inline constexpr uint32_t kKovanListWrap = 0x1;
inline constexpr uint32_t kKovanListCarousel = 0x2;
inline constexpr uint32_t kKovanListSmooth = 0x4;
inline constexpr uint32_t kKovanListStacked = 0x8;
inline constexpr uint32_t kKovanListOwnChildrenFill = 0x10;

class Kovan_GUIMenu_Element_Animation;
class Kovan_GUIMenu_Widget_ListBox;

class Kovan_GUIMenu_Widget_ListBoxEntry : public Kovan_GUIMenu_Widget {
 public:
  Kovan_GUIMenu_Widget_ListBoxEntry() : Kovan_GUIMenu_Widget(kKovanGuiTypeListBoxEntry) {}

  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  // While a cell is being measured: the union of the cells' draw rectangles (cells with
  // object flag 0x10000 left out) enlarged by the owner's row margin; else its own.
  Kovan_GUIMenu_Rect GetDrawRect() override;
  bool IsDirty() const override;
  // The list box the entry belongs to, which is also its parent.
  void SetOwner(Kovan_GUIMenu_Widget_ListBox* owner);
  Kovan_GUIMenu_Widget_ListBox* GetOwner() const { return m_pOwner; }
  // Replaces child `index` (or appends at the end) by `cell`.
  void PutCell(int32_t index, Kovan_GUIMenu_Object* cell);

 private:
  Kovan_GUIMenu_Widget_ListBox* m_pOwner = nullptr;
};

class Kovan_GUIMenu_Widget_ListBox : public Kovan_GUIMenu_Widget {
 public:
  explicit Kovan_GUIMenu_Widget_ListBox(uint32_t type = kKovanGuiTypeListBox);
  ~Kovan_GUIMenu_Widget_ListBox() override;

  void Draw(uint32_t stateFlags) override;
  void Update(float seconds) override;
  uint32_t HandleInput(const Kovan_GUIMenu_InputState& input) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  bool GetClipRect(Kovan_GUIMenu_Rect* out) const override;
  bool OnPageOpened(const Kovan_GUIMenu_Message& message) override;
  bool OnPageClosing(const Kovan_GUIMenu_Message& message) override;
  bool OnSetValue(const Kovan_GUIMenu_Message& message) override;
  bool OnQueryValue(const Kovan_GUIMenu_Message& message) override;
  bool OnActivate(const Kovan_GUIMenu_Message& message) override;
  bool OnEnable(const Kovan_GUIMenu_Message& message) override;
  // With the focus the list is highlighted, and so is its selected row.
  bool OnFocus(const Kovan_GUIMenu_Message& message) override;
  bool OnUnfocus(const Kovan_GUIMenu_Message& message) override;

  void SetCapacity(uint32_t capacity);
  void SetVisibleRows(uint32_t rows);
  void SetDirection(float dx, float dy);
  void SetListFlags(uint32_t flags) { m_uListFlags = flags; }
  void SetMargins(float rowX, float rowY, float clipX, float clipY);
  const float* GetRowMargin() const { return m_afRowMargin; }
  // Unless a carousel, the view is centred on it again.
  void SetSelection(int32_t selection);
  int32_t GetSelection() const { return m_iSelection; }
  uint32_t GetRowCount() const { return m_uRowCount; }
  uint32_t GetCapacity() const { return m_uCapacity; }
  uint32_t GetVisibleRows() const { return m_uVisible; }
  float GetSpacing() const { return m_fSpacing; }
  float GetScrollPosition() const { return m_fPosition; }
  float GetScrollTarget() const { return m_fTarget; }
  Kovan_GUIMenu_Widget_ListBoxEntry& Template() { return *m_pTemplate; }
  Kovan_GUIMenu_Widget_ListBoxEntry* GetRow(uint32_t index) const;
  // The commands of a column (a template child's id).
  void SetColumnCommands(uint32_t columnId, const Kovan_GUIMenu_Command& value,
                         const Kovan_GUIMenu_Command& visibility);
  Kovan_GUIMenu_ConsoleBinding& SelectionSource() { return m_xSelectionSource; }
  Kovan_GUIMenu_ConsoleBinding& SelectionTarget() { return m_xSelectionTarget; }
  Kovan_GUIMenu_KeyRepeat& KeyRepeat() { return m_xRepeat; }
  Kovan_GUIMenu_ListControls& Controls() { return m_xControls; }
  // The rows the view can scroll over (with smooth scrolling and a page shorter than one
  // row, the fraction that shows the last row whole).
  float ScrollRange() const;

 private:
  bool IsCarousel() const { return (m_uListFlags & kKovanListCarousel) != 0; }
  bool ReadCommandMaps(Kovan_GUIMenu_ReadContext& context, int32_t version);
  void MakeRows();
  bool FillRow(uint32_t index);
  void FillCell(Kovan_GUIMenu_Widget_ListBoxEntry& row, int32_t column, const char* argument,
                bool* succeeded);
  void FillModelCell(Kovan_GUIMenu_Element_Animation& cell, const Kovan_GUIMenu_Element_Animation& column,
                     bool hasValue, const std::u16string& output);
  void Fill();
  void Scroll();
  void Recentre();
  void LayOut();
  // Rows one after the other by their own extents; false when some did not fit.
  bool LayOutStacked();
  void UpdateControls();
  void MarkControlsForDraw();
  // The row in view under the point; -1 for none.
  int32_t RowUnder(const Kovan_GUIMenu_Point& point) const;
  uint32_t HandlePointer(const Kovan_GUIMenu_InputState& input);
  // The pointer on an arrow: the view one step back or forward.
  void StepView(bool forward);
  void RecomputeSpacing();
  float RowOffset(uint32_t index) const;
  bool IsInView(float offset) const;
  bool MovePrevious();
  bool MoveNext();
  void ReportSelection(uint32_t target);
  // The line of the rows' first cells, told whenever the row count changes.
  void LogRows() const;

  float m_fFrameTime = 0.0f;
  Kovan_GUIMenu_KeyRepeat m_xRepeat;
  std::unique_ptr<Kovan_GUIMenu_Widget_ListBoxEntry> m_pTemplate;
  std::vector<std::unique_ptr<Kovan_GUIMenu_Widget_ListBoxEntry>> m_axRows;
  uint32_t m_uRowCount = 0;
  uint32_t m_uFilledCount = 0;
  uint32_t m_uLaidOutCount = 0xFFFFFFFFu;
  int32_t m_iSelection = 0;
  float m_fTarget = 0.0f, m_fPosition = 0.0f, m_fSpeed = 0.0f;
  uint32_t m_uCapacity = 1;
  uint32_t m_uVisible = 1;
  float m_fSpacing = 0.0f;
  float m_fPageLength = 0.0f;
  bool m_bLayoutNeeded = true;
  uint32_t m_uListFlags = 0;
  float m_afDirection[2] = {0.0f, 1.0f};
  float m_afRowMargin[2] = {0.0f, 0.0f};
  float m_afClipMargin[2] = {0.0f, 0.0f};
  float m_afFlashColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  Kovan_GUIMenu_ListControls m_xControls;
  Kovan_GUIMenu_ConsoleBinding m_xSelectionSource;
  Kovan_GUIMenu_ConsoleBinding m_xSelectionTarget;
  Kovan_GUIMenu_CommandList m_xActivation;
  std::map<uint32_t, Kovan_GUIMenu_Command> m_xValueCommands;
  std::map<uint32_t, Kovan_GUIMenu_Command> m_xVisibilityCommands;
};
