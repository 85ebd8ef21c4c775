/*
 * Shows a list whose rows are clones of one template row, refilled on updates by running the
 * commands of its columns. Update sets the order: fill the rows, scroll, refresh arrows and bar,
 * then lay the rows out if something moved them; Draw shows those in view. The selection is a row
 * index, while the view has a position that chases a target, both counted in rows and fractions of
 * rows. Input, pointer and messages change selection and target between updates, and Recentre
 * jumps the view to the selection.
 */
#include "engine/gui/Kovan_GUIMenuListBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuImage.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuModelElement.h"
#include "engine/gui/Kovan_GUIMenuPath.h"

namespace {

constexpr uint32_t kUpHeld = 0x8000, kDownHeld = 0x10000;
constexpr float kScrollRate = 7.0f;  // rows a second at speed 1
constexpr uint32_t kSubClear = 1, kSubReport = 2, kSubSelect = 3;

// The upper half of the kind carries the sub-command: 0x00030000 in those bits gives 3, which
// selects a row.
uint32_t SubCommand(const Kovan_GUIMenu_Message& message) { return message.m_uKind >> 16; }

// An arrow's extra draw flags: at its end (arrows with state properties) and flashing.
constexpr uint32_t kArrowAtEnd = 0x1, kArrowFlashing = 0x4;
// The scroll bar's object flags: every row fits, and the pointer drags it.
constexpr uint32_t kBarAllRowsFit = 0x1, kBarDragged = 0x4;

// An arrow with state properties shows its states through extra draw flags; one
// without them is hidden at its end and tinted while flashing.
Kovan_GUIMenu_Element* StatefulArrow(Kovan_GUIMenu_Object* arrow) {
  return arrow != nullptr && arrow->GetPropertyCount() > 0 ? dynamic_cast<Kovan_GUIMenu_Element*>(arrow)
                                                           : nullptr;
}

// Changes one bit and keeps the rest, since UpdateControls and Draw each set a different flag on
// the same arrow.
void SetExtraFlag(Kovan_GUIMenu_Element* element, uint32_t flag, bool on) {
  const uint32_t flags = element->GetExtraDrawFlags();
  element->SetExtraDrawFlags(on ? (flags | flag) : (flags & ~flag));
}

// The three whole numbers of an animation cell (hierarchy, animation, flags); missing
// ones stay 0.
void ReadThreeNumbers(const std::u16string& text, uint32_t* values) {
  std::string narrow;
  // Characters beyond ASCII become spaces, which strtoll skips, so they separate numbers like
  // ordinary blanks.
  for (char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : ' ';
  const char* at = narrow.c_str();
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    // Parsed as 64 bits so that a full unsigned 32-bit hash fits. "5 7" gives 5, 7 and 0: when no
    // digits are left, end stays at the start and the value is 0.
    const long long value = std::strtoll(at, &end, 10);
    values[i] = end != at ? static_cast<uint32_t>(value) : 0u;
    at = end;
  }
}

}  // namespace

// --- entry

bool Kovan_GUIMenu_Widget_ListBoxEntry::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                             int32_t) {
  return ReadWidgetBase(context, parent) && ReadChildren(context);
}

bool Kovan_GUIMenu_Widget_ListBoxEntry::IsDirty() const {
  for (int32_t i = 0; i < GetChildCount(); ++i)
    if (GetChild(i)->IsDirty()) return true;
  return false;
}

// An unchanged row answers its screen rectangle. A row with a changed cell answers the box around
// its cells, widened by the owner's row margin, and LayOutStacked uses that as the row's size.
Kovan_GUIMenu_Rect Kovan_GUIMenu_Widget_ListBoxEntry::GetDrawRect() {
  if (!IsDirty() || GetChildCount() == 0) return GetScreenRect();
  constexpr uint32_t kLeftOutOfExtent = 0x10000;
  bool any = false;
  Kovan_GUIMenu_Rect extent;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* cell = GetChild(i);
    // Cells with this flag do not stretch the row. If all of them have it, the screen rectangle is
    // used again.
    if (cell->TestFlags(kLeftOutOfExtent)) continue;
    const Kovan_GUIMenu_Rect r = cell->GetDrawRect();
    extent = any ? Kovan_GUIMenu_Rect{std::min(extent.left, r.left), std::min(extent.top, r.top),
                                      std::max(extent.right, r.right), std::max(extent.bottom, r.bottom)}
                 : r;
    any = true;
  }
  if (!any) return GetScreenRect();
  const float* margin = m_pOwner != nullptr ? m_pOwner->GetRowMargin() : nullptr;
  if (margin != nullptr)
    extent = {extent.left - margin[0], extent.top - margin[1], extent.right + margin[0],
              extent.bottom + margin[1]};
  return extent;
}

// Makes the list the parent without adding the row to the list's children: rows live in m_axRows,
// so loops over the list's own children do not meet them.
void Kovan_GUIMenu_Widget_ListBoxEntry::SetOwner(Kovan_GUIMenu_Widget_ListBox* owner) {
  m_pOwner = owner;
  m_pParent = owner;
}

// Takes ownership of the cell and deletes it if the row refuses it. The index must be an existing
// column or the next free one.
void Kovan_GUIMenu_Widget_ListBoxEntry::PutCell(int32_t index, Kovan_GUIMenu_Object* cell) {
  if (index < GetChildCount()) RemoveChild(GetChild(index));
  if (!AddChild(cell)) {
    delete cell;
    return;
  }
  // AddChild appends: move the cell back to its column's place.
  std::rotate(m_axChildren.begin() + index, m_axChildren.end() - 1, m_axChildren.end());
}

// --- list box

Kovan_GUIMenu_Widget_ListBox::Kovan_GUIMenu_Widget_ListBox(uint32_t type)
    : Kovan_GUIMenu_Widget(type), m_pTemplate(std::make_unique<Kovan_GUIMenu_Widget_ListBoxEntry>()) {
  m_pTemplate->SetOwner(this);
  if (type == kKovanGuiTypeCarousel) m_uListFlags |= kKovanListCarousel;
}

Kovan_GUIMenu_Widget_ListBox::~Kovan_GUIMenu_Widget_ListBox() = default;

Kovan_GUIMenu_Widget_ListBoxEntry* Kovan_GUIMenu_Widget_ListBox::GetRow(uint32_t index) const {
  // The rows built can outnumber the rows filled, so a row past the current count may still be
  // returned. A -1 passed as unsigned is out of range and gives null.
  return index < m_axRows.size() ? m_axRows[index].get() : nullptr;
}

void Kovan_GUIMenu_Widget_ListBox::SetColumnCommands(uint32_t columnId, const Kovan_GUIMenu_Command& value,
                                                     const Kovan_GUIMenu_Command& visibility) {
  m_xValueCommands[columnId] = value;
  m_xVisibilityCommands[columnId] = visibility;
}

void Kovan_GUIMenu_Widget_ListBox::SetCapacity(uint32_t capacity) {
  // Dropping the rows makes their number differ from the capacity, which is what tells Fill to
  // build them again.
  if (capacity != m_uCapacity && !m_axRows.empty()) m_axRows.clear();
  m_uCapacity = capacity;
  m_bLayoutNeeded = true;
}

void Kovan_GUIMenu_Widget_ListBox::SetVisibleRows(uint32_t rows) {
  m_uVisible = rows;
  RecomputeSpacing();
}

void Kovan_GUIMenu_Widget_ListBox::SetDirection(float dx, float dy) {
  m_afDirection[0] = dx, m_afDirection[1] = dy;
  RecomputeSpacing();
}

// Works out the distance between rows along the direction, so that the visible rows fill the box
// with equal margins at both ends. It depends on box, template, direction and visible count, so it
// has to run after any of them changes.
void Kovan_GUIMenu_Widget_ListBox::RecomputeSpacing() {
  const Kovan_GUIMenu_Rect& box = m_xDesignRect;
  const Kovan_GUIMenu_Rect& row = m_pTemplate->GetDesignRect();
  const float boxExtent[2] = {box.Width(), box.Height()};
  const float rowNear[2] = {row.left, row.top}, rowFar[2] = {row.right, row.bottom};
  const int dominant = std::abs(m_afDirection[1]) >= std::abs(m_afDirection[0]) ? 1 : 0;
  const float component = m_afDirection[dominant];
  m_fPageLength = component != 0.0f ? boxExtent[dominant] / std::abs(component) : 0.0f;
  if (m_uVisible == 0) {
    m_fSpacing = 0.0f;
  } else if (m_uVisible == 1) {
    // A single visible row has no gaps to share out, so the step is the row's own length.
    m_fSpacing = component != 0.0f ? (rowFar[dominant] - rowNear[dominant]) / std::abs(component) : 0.0f;
  } else {
    float spacing = 999.0f;
    for (int axis = 0; axis < 2; ++axis) {
      const float d = m_afDirection[axis];
      if (std::abs(d) <= 0.0001f) continue;
      // The margin is taken from the side where the first row sits: the near edge going forward,
      // the far edge going backward.
      const float margin = d > 0.0f ? rowNear[axis] : boxExtent[axis] - rowFar[axis];
      const float room = boxExtent[axis] - (rowFar[axis] - rowNear[axis]) - 2.0f * margin;
      // With a box 300 high, a row 40 high at top 10, direction (0, 1) and 5 visible rows, room is
      // 300 - 40 - 20 = 240 and spacing 240 / 4 = 60. The last row then ends at 10 + 240 + 40 =
      // 290, again 10 from the edge. A slanted list takes the smaller result of the two axes.
      spacing = std::min(spacing, room / static_cast<float>(m_uVisible - 1) / std::abs(d));
    }
    m_fSpacing = std::max(spacing, 0.0f);
  }
  m_bLayoutNeeded = true;
}

// The template must have been read first, since its columns decide which commands are kept.
// Version 1 stores value commands in column order, version 2 adds their ids and version 4 the
// visibility commands. From version 11 on a count comes first, followed by all value commands and
// then all visibility commands.
bool Kovan_GUIMenu_Widget_ListBox::ReadCommandMaps(Kovan_GUIMenu_ReadContext& context, int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  const auto readInto = [&](std::map<uint32_t, Kovan_GUIMenu_Command>& map, uint32_t id) {
    Kovan_GUIMenu_Command command;
    if (!command.Read(context)) return false;
    if (map.count(id) != 0) map[id] = command;  // a column the template does not have is dropped
    return true;
  };
  for (int32_t i = 0; i < m_pTemplate->GetChildCount(); ++i) {
    const uint32_t id = m_pTemplate->GetChild(i)->GetId();
    // Indexing creates an empty command for each template column, and readInto accepts just the
    // ids present in the map.
    m_xValueCommands[id], m_xVisibilityCommands[id];
  }
  const int32_t columns = m_pTemplate->GetChildCount();
  if (v >= 1 && v <= 10) {
    for (int32_t i = 0; i < columns; ++i) {
      uint32_t id = m_pTemplate->GetChild(i)->GetId();
      if (v >= 2) stream.ReadUInt32(id);
      if (!context.Check("list column") || !readInto(m_xValueCommands, id)) return false;
    }
    for (int32_t i = 0; v >= 4 && i < columns; ++i) {
      uint32_t id = 0;
      stream.ReadUInt32(id);
      if (!context.Check("list column") || !readInto(m_xVisibilityCommands, id)) return false;
    }
  } else if (v >= 11) {
    uint32_t count = 0;
    stream.ReadUInt32(count);
    if (!context.Holds(count, 8, "list columns")) return false;
    for (auto* map : {&m_xValueCommands, &m_xVisibilityCommands}) {
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        stream.ReadUInt32(id);
        if (!context.Check("list column") || !readInto(*map, id)) return false;
      }
    }
  }
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                        int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  float size[2] = {0.0f, 0.0f};
  // Older versions store the size here, but it is applied further down, once everything else has
  // been read.
  if (v < 6) stream.ReadFloat(size[0]).ReadFloat(size[1]);
  uint32_t capacity = 1, visible = 1, templateVersion = 0, templateType = 0;
  stream.ReadUInt32(capacity).ReadUInt32(visible);
  if (!context.Check("list box") || !m_xActivation.Read(context)) return false;
  stream.ReadUInt32(templateVersion).ReadUInt32(templateType);
  if (!context.Check("row template")) return false;
  if (templateType != kKovanGuiTypeListBoxEntry) return context.Fail("row template type");
  if (!m_pTemplate->Read(context, nullptr, static_cast<int32_t>(templateVersion))) return false;
  // The template is read without a parent, so the list is made its owner again afterwards.
  m_pTemplate->SetOwner(this);
  if (!ReadCommandMaps(context, v)) return false;
  stream.ReadFloat(m_xRepeat.m_fFirstDelay).ReadFloat(m_xRepeat.m_fInterval);
  // These versions store wrapping alone, so the other list flags are left as they are. From
  // version 12 on a whole word replaces them all, and the carousel bit is added again from the
  // type so that the stored word cannot lose it.
  if (v >= 3 && v <= 11) {
    uint8_t wrap = 0;
    stream.ReadUInt8(wrap);
    m_uListFlags = wrap != 0 ? (m_uListFlags | kKovanListWrap) : (m_uListFlags & ~kKovanListWrap);
  }
  if (v >= 12) {
    uint32_t flags = 0;
    stream.ReadUInt32(flags);
    m_uListFlags = flags | (GetType() == kKovanGuiTypeCarousel ? kKovanListCarousel : 0u);
  }
  if (v >= 5)
    stream.ReadUInt32(m_xControls.m_auIds[0])
        .ReadUInt32(m_xControls.m_auIds[1])
        .ReadUInt32(m_xControls.m_auIds[2]);
  if (v >= 7) stream.ReadFloat(m_afDirection[0]).ReadFloat(m_afDirection[1]);
  if (v >= 13)
    stream.ReadFloat(m_afRowMargin[0])
        .ReadFloat(m_afRowMargin[1])
        .ReadFloat(m_afClipMargin[0])
        .ReadFloat(m_afClipMargin[1]);
  if (v >= 8) {
    for (float& channel : m_afFlashColour) stream.ReadFloat(channel);
    stream.ReadFloat(m_xControls.m_fFlashTime);
  }
  if (!context.Check("list box")) return false;
  if (v >= 9 && !m_xSelectionSource.Read(context)) return false;
  if (v >= 10 && !m_xSelectionTarget.Read(context)) return false;
  // Has to precede SetVisibleRows, which computes the spacing from this rectangle and from the
  // direction read above.
  if (v < 6)
    m_xDesignRect.right = m_xDesignRect.left + size[0], m_xDesignRect.bottom = m_xDesignRect.top + size[1];
  SetCapacity(capacity);
  SetVisibleRows(visible);
  return true;
}

// Builds as many rows as the capacity allows, filled or not, so Fill can later count rows up and
// down without creating any.
void Kovan_GUIMenu_Widget_ListBox::MakeRows() {
  m_axRows.clear();
  for (uint32_t i = 0; i < m_uCapacity; ++i) {
    auto row = std::make_unique<Kovan_GUIMenu_Widget_ListBoxEntry>();
    row->CopyFrom(*m_pTemplate);
    row->SetDesignRect(m_pTemplate->GetDesignRect());
    row->SetName(m_pTemplate->GetName() + "_" + std::to_string(i));
    row->SetOwner(this);
    m_axRows.push_back(std::move(row));
  }
  m_bLayoutNeeded = true;
}

void Kovan_GUIMenu_Widget_ListBox::FillCell(Kovan_GUIMenu_Widget_ListBoxEntry& row, int32_t column,
                                            const char* argument, bool* succeeded) {
  Kovan_GUIMenu_Object* templateCell = m_pTemplate->GetChild(column);
  const uint32_t id = templateCell->GetId();
  Kovan_GUIMenu_Object* cell = row.GetChild(column);
  // A cell of the right type is kept from one fill to the next; a new one is made only for a
  // missing cell or a changed column type.
  if (cell == nullptr || cell->GetType() != templateCell->GetType()) {
    cell = Kovan_GUIMenu_NewObject(templateCell->GetType());
    if (cell == nullptr) return;
    cell->CopyFrom(*templateCell);
    cell->SetId(id);
    row.PutCell(column, cell);
    // The row owns the cell now, so the pointer is taken from the row again.
    cell = row.GetChild(column);
  }
  const Kovan_GUIMenu_Command& visibility = m_xVisibilityCommands[id];
  if (!visibility.IsEmpty()) {
    std::u16string answer;
    if (Kovan_GUIMenu_RunCommand(visibility, argument, &answer)) *succeeded = true;
    // Only the first character counts: 0 hides the cell and 1 shows it. Any other answer, or none,
    // leaves the cell as it was.
    if (!answer.empty() && (answer[0] == u'0' || answer[0] == u'1')) cell->SetHidden(answer[0] == u'0');
  }
  const Kovan_GUIMenu_Command& value = m_xValueCommands[id];
  std::u16string output;
  const bool hasValue = !value.IsEmpty();
  if (hasValue && Kovan_GUIMenu_RunCommand(value, argument, &output)) *succeeded = true;
  if (cell->GetType() == kKovanGuiTypeText) {
    auto* text = static_cast<Kovan_GUIMenu_Element_Text*>(cell);
    if (hasValue) {
      while (!output.empty() && (output.back() == u'\n' || output.back() == u'\r')) output.pop_back();
    } else {
      const char16_t* shown = static_cast<Kovan_GUIMenu_Element_Text*>(templateCell)->GetText();
      output = shown != nullptr ? shown : u"";
    }
    const char16_t* current = text->GetText();
    // Filling runs on each visible update, so the text is set only when it differs. A null text
    // compares as an empty one.
    if (output != (current != nullptr ? current : u"")) text->SetText(output.c_str());
  } else if (cell->GetType() == kKovanGuiTypeImage && !hasValue) {
    // Without a command the image is copied from the template on each fill, so a change to the
    // template's picture reaches the rows.
    static_cast<Kovan_GUIMenu_Element_Image*>(cell)->CopyFrom(*templateCell);
  } else if (cell->GetType() == kKovanGuiTypeAnimation) {
    FillModelCell(*static_cast<Kovan_GUIMenu_Element_Animation*>(cell),
                  *static_cast<const Kovan_GUIMenu_Element_Animation*>(templateCell), hasValue, output);
  }
}

void Kovan_GUIMenu_Widget_ListBox::FillModelCell(Kovan_GUIMenu_Element_Animation& cell,
                                                 const Kovan_GUIMenu_Element_Animation& column, bool hasValue,
                                                 const std::u16string& output) {
  // The template's values are the defaults, but a command replaces all three: a number missing
  // from its output becomes 0 and does not fall back to the template.
  uint32_t values[3] = {column.GetHierarchyHash(), column.GetAnimationHash(), column.GetAnimationFlags()};
  if (hasValue) ReadThreeNumbers(output, values);
  // Model and animation are set only when they differ, so an unchanged cell gets no call on the
  // repeated fills.
  if (values[0] != cell.GetHierarchyHash()) cell.SetModel(values[0]);
  if (values[1] != cell.GetAnimationHash() || values[2] != cell.GetAnimationFlags())
    cell.SetAnimation(values[1], values[2]);
}

// Gives the row number as text to each column's commands. The row exists if at least one of them
// succeeds, which is how Fill finds the end of the list.
bool Kovan_GUIMenu_Widget_ListBox::FillRow(uint32_t index) {
  char argument[16];
  std::snprintf(argument, sizeof argument, "%u", index);
  bool succeeded = false;
  for (int32_t column = 0; column < m_pTemplate->GetChildCount(); ++column)
    FillCell(*m_axRows[index], column, argument, &succeeded);
  return succeeded;
}

void Kovan_GUIMenu_Widget_ListBox::Fill() {
  if (m_axRows.size() != m_uCapacity) MakeRows();
  // Against the last fill: stacked rows that do not fit are dropped after it.
  const uint32_t before = m_uFilledCount;
  // Rows are tried from 0 until one fails or the capacity is reached. If the commands succeed for
  // 0 to 3, the count is 4; row 4 was tried but is neither counted nor drawn. A list without any
  // commands therefore has no rows.
  m_uRowCount = 0;
  while (m_uRowCount < m_uCapacity && FillRow(m_uRowCount)) m_axRows[m_uRowCount++]->Update(m_fFrameTime);
  m_uFilledCount = m_uRowCount;
  // No rows: nothing is selected (the selection variable gets -1), never row -1 taken
  // as an unsigned number.
  if (m_uRowCount == 0) {
    m_iSelection = -1;
  } else if (m_iSelection < 0 || static_cast<uint32_t>(m_iSelection) >= m_uRowCount) {
    // A lost selection returns to the first row and one past the end to the last: 7 among 5 rows
    // becomes 4.
    m_iSelection = m_iSelection < 0 ? 0 : static_cast<int32_t>(m_uRowCount) - 1;
    Recentre();
  } else if (m_uRowCount != before) {
    Recentre();
  }
  // Logged on a change of the count only, as Fill runs on update after update.
  if (m_uRowCount != before) LogRows();
}

void Kovan_GUIMenu_Widget_ListBox::LogRows() const {
  std::string line = "menu list \"" + GetName() + "\": " + std::to_string(m_uRowCount) + " rows";
  for (uint32_t i = 0; i < m_uRowCount; ++i) {
    const Kovan_GUIMenu_Object* cell = m_axRows[i]->GetChild(0);
    const char16_t* text = cell != nullptr && cell->GetType() == kKovanGuiTypeText
                               ? static_cast<const Kovan_GUIMenu_Element_Text*>(cell)->GetText()
                               : nullptr;
    line += i == 0 ? ": " : ", ";
    for (const char16_t* c = text; c != nullptr && *c != 0; ++c)
      line += *c < 0x80 ? static_cast<char>(*c) : '?';
  }
  Kovan_GUIMenu_Inform(line);
}

// Jumps the view to the selection without scrolling.
void Kovan_GUIMenu_Widget_ListBox::Recentre() {
  m_bLayoutNeeded = true;
  const float count = static_cast<float>(m_uRowCount), visible = static_cast<float>(m_uVisible);
  float target = static_cast<float>(std::max(m_iSelection, 0));
  if (target > count - visible) target = count - visible;
  // With 10 rows and 4 visible, selection 2 gives target 0, selection 5 gives 5 and selection 8 is
  // held at 6. This test comes second because a list shorter than the view gives a negative limit
  // above; its selection is below the visible count, so the target returns to 0.
  if (m_iSelection < static_cast<int32_t>(m_uVisible)) target = 0.0f;
  if (IsCarousel())
    target = static_cast<float>(std::max(m_iSelection, 0)) - static_cast<float>(m_uVisible / 2);
  m_fTarget = m_fPosition = target;
  m_fSpeed = 0.0f;
}

void Kovan_GUIMenu_Widget_ListBox::Scroll() {
  if (IsCarousel() && m_uRowCount > 0) {
    const int32_t half = static_cast<int32_t>(m_uVisible / 2);
    // With 10 rows and 5 visible, half is 2 and high is 10 - 2 - 1 = 7. Without wrapping the
    // selection stays between 2 and 7, so the targets 0 to 5 keep the view filled with rows.
    const int32_t high = static_cast<int32_t>(m_uRowCount) - half - static_cast<int32_t>(m_uVisible % 2);
    if ((m_uListFlags & kKovanListWrap) == 0)
      m_iSelection = half <= high ? std::clamp(m_iSelection, half, high) : half;
    m_fTarget = static_cast<float>(m_iSelection - half);
    m_fSpeed = m_fTarget - m_fPosition;
    if (std::abs(m_fSpeed) >= 1.0f) m_fSpeed = m_fSpeed > 0.0f ? 1.0f : -1.0f;
  } else {
    const float gap = m_fTarget - m_fPosition;
    // Full speed while a whole row or more remains, then a speed equal to the gap, so the list
    // eases into place.
    m_fSpeed = gap == 0.0f ? 0.0f : (std::abs(gap) < 1.0f ? gap : (gap > 0.0f ? 1.0f : -1.0f));
  }
  if (m_fSpeed != 0.0f) {
    m_bLayoutNeeded = true;
    const float moved = m_fPosition + m_fSpeed * m_fFrameTime * kScrollRate;
    const bool passed = (m_fSpeed > 0.0f) ? moved >= m_fTarget : moved <= m_fTarget;
    // A step that would pass the target ends exactly on it, so a long frame cannot overshoot and
    // swing back.
    m_fPosition = passed ? m_fTarget : moved;
    if (passed) m_fSpeed = 0.0f;
  }
  // With one visible row the view decides the selection: it is the row nearest the target.
  if (m_uVisible == 1 && m_uRowCount > 0)
    m_iSelection =
        std::min(static_cast<int32_t>(std::nearbyint(m_fTarget)), static_cast<int32_t>(m_uCapacity) - 1);
  // Written on each scroll step, so the bound variable also gets the -1 of an empty list.
  m_xSelectionTarget.SetInt(m_iSelection);
}

// Distance of a row from the first slot along the direction. In a carousel, rows behind the first
// slot move round to the end, and with wrapping, rows beyond the last slot move to the front. With
// 6 rows, spacing 50, 3 visible and position -1, row 5 is at 300, past the limit of 105, and so
// lands at 0.
float Kovan_GUIMenu_Widget_ListBox::RowOffset(uint32_t index) const {
  float offset = m_fSpacing * (static_cast<float>(index) - m_fPosition);
  if (!IsCarousel()) return offset;
  const float loop = static_cast<float>(m_uRowCount) * m_fSpacing;
  if (offset < -0.1f * m_fSpacing) offset += loop;
  if ((m_uListFlags & kKovanListWrap) != 0 && offset > m_fSpacing * (static_cast<float>(m_uVisible) - 0.9f))
    offset -= loop;
  return offset;
}

// With spacing 50 and 3 visible rows, offsets from -5 to 105 count as in view; the tenth of a row
// lets a row that is still settling count. Smooth lists accept -50 to 150, so rows partly past an
// edge are drawn too.
bool Kovan_GUIMenu_Widget_ListBox::IsInView(float offset) const {
  if ((m_uListFlags & kKovanListSmooth) != 0)
    return offset >= -m_fSpacing && offset <= m_fSpacing * static_cast<float>(m_uVisible);
  return offset >= -0.1f * m_fSpacing && offset <= m_fSpacing * (static_cast<float>(m_uVisible) - 0.9f);
}

void Kovan_GUIMenu_Widget_ListBox::SetMargins(float rowX, float rowY, float clipX, float clipY) {
  m_afRowMargin[0] = rowX, m_afRowMargin[1] = rowY, m_afClipMargin[0] = clipX, m_afClipMargin[1] = clipY;
  m_bLayoutNeeded = true;
}

void Kovan_GUIMenu_Widget_ListBox::LayOut() {
  // Cleared first, because Recentre below may set it again and so ask for another layout in the
  // next update.
  m_bLayoutNeeded = false;
  const Kovan_GUIMenu_Rect& row = m_pTemplate->GetDesignRect();
  const Kovan_GUIMenu_Rect box = GetScreenRect();
  if ((m_uListFlags & kKovanListStacked) == 0) {
    // All built rows are placed, including those past the count, since a later fill may bring them
    // in without moving the view.
    for (uint32_t i = 0; i < m_axRows.size(); ++i) {
      const float offset = RowOffset(i);
      const float x = box.left + row.left + m_afDirection[0] * offset;
      const float y = box.top + row.top + m_afDirection[1] * offset;
      m_axRows[i]->SetRect({x, y, x + row.Width(), y + row.Height()});
    }
  } else if (!LayOutStacked() && m_iSelection >= static_cast<int32_t>(m_uRowCount)) {
    // Rows beyond the far edge are dropped: the selection comes back into the rows left.
    m_iSelection = static_cast<int32_t>(m_uRowCount) - 1;
    Recentre();
  }
  // Remembered so that Update notices a different count. A stacked list that drops rows is laid
  // out again on the next update, because Fill counts the dropped rows once more.
  m_uLaidOutCount = m_uRowCount;
  if ((m_uListFlags & kKovanListOwnChildrenFill) != 0) {
    const Kovan_GUIMenu_Rect drawn = GetDrawRect();
    for (int32_t i = 0; i < GetChildCount(); ++i) GetChild(i)->SetRect(drawn);
  }
}

// Puts each row where the one before ended, using the rows' own drawn sizes and no scroll
// position. With direction (0, 1), top 0 and heights 30 and 45, the rows start at 0 and 30 and end
// at 75.
bool Kovan_GUIMenu_Widget_ListBox::LayOutStacked() {
  const Kovan_GUIMenu_Rect box = GetScreenRect();
  const Kovan_GUIMenu_Rect& first = m_pTemplate->GetDesignRect();
  const float dx = m_afDirection[0], dy = m_afDirection[1];
  Kovan_GUIMenu_Point at{box.left + first.left, box.top + first.top};
  for (uint32_t i = 0; i < m_uRowCount; ++i) {
    Kovan_GUIMenu_Widget_ListBoxEntry& row = *m_axRows[i];
    const Kovan_GUIMenu_Rect own = row.GetDrawRect();
    const float width = own.Width(), height = own.Height();
    row.SetRect({at.x, at.y, at.x + width, at.y + height});
    at = {at.x + dx * width, at.y + dy * height};
    const bool beyond = (dx > 0.0f && at.x > box.right) || (dx < 0.0f && at.x < box.left) ||
                        (dy > 0.0f && at.y > box.bottom) || (dy < 0.0f && at.y < box.top);
    if (beyond) {
      // The row that crosses the edge is dropped with all rows after it: in a box ending at 70,
      // the second row above is left out and the count becomes 1.
      m_uRowCount = i;
      return false;
    }
  }
  return true;
}

void Kovan_GUIMenu_Widget_ListBox::Update(float seconds) {
  Kovan_GUIMenu_Widget::Update(seconds);
  // Stored before anything else here, since filling, scrolling and the input repeat all use it.
  m_fFrameTime = seconds;
  // A list hidden by its condition runs no column commands. A disabled one is still filled and
  // laid out but does not scroll.
  if (TestFlags(kKovanGuiFlagHiddenByCondition)) return;
  Fill();
  if (m_uState != kKovanStateDisabled) {
    Scroll();
    UpdateControls();
    m_xControls.CountDown(seconds);
  }
  if (m_bLayoutNeeded || m_uRowCount != m_uLaidOutCount) LayOut();
}

// The furthest start of the view, in rows: 10 rows with 4 visible give 6. A smooth list whose page
// is shorter than a row gets the rest of the last row as well: page 30 and spacing 120 add 0.75.
float Kovan_GUIMenu_Widget_ListBox::ScrollRange() const {
  float range = std::max(static_cast<float>(m_uRowCount) - static_cast<float>(m_uVisible), 0.0f);
  if ((m_uListFlags & kKovanListSmooth) != 0 && m_fSpacing > 0.0f && m_fPageLength < m_fSpacing)
    range += 1.0f - m_fPageLength / m_fSpacing;
  return range;
}

void Kovan_GUIMenu_Widget_ListBox::UpdateControls() {
  using Controls = Kovan_GUIMenu_ListControls;
  Kovan_GUIMenu_Element_Path* bar = m_xControls.FindBar(*this);
  const float range = ScrollRange();
  if (bar != nullptr) {
    // A carousel of one row has no length to divide.
    const float last = static_cast<float>(m_uRowCount) - 1.0f;
    // The bar takes a fraction of its length: position 3 in a range of 6 gives 0.5. A carousel
    // uses the selection, as its position may lie outside the rows while it wraps.
    bar->SetPosition(IsCarousel() ? (last > 0.0f ? static_cast<float>(m_iSelection) / last : 0.0f)
                                  : (range > 0.0f ? m_fPosition / range : 0.0f));
  }
  bool atEnds[2] = {false, false};
  if (!IsCarousel() || (m_uListFlags & kKovanListWrap) == 0) {
    // With a scroll bar the ends are those of the view, without one those of the selection. In an
    // empty list the selection -1 is at the top and, read as unsigned, also at the bottom.
    atEnds[Controls::kUp] = bar != nullptr ? m_fPosition <= 0.0f : m_iSelection <= 0;
    atEnds[Controls::kDown] =
        bar != nullptr ? m_fPosition >= range : static_cast<uint32_t>(m_iSelection) >= m_uCapacity - 1;
  }
  for (Controls::Which which : {Controls::kUp, Controls::kDown}) {
    Kovan_GUIMenu_Object* arrow = m_xControls.Find(*this, which);
    if (arrow == nullptr) continue;
    // A flashing arrow does not count as being at its end, so the press that reaches the end is
    // still shown.
    const bool atEnd = atEnds[which] && !m_xControls.IsFlashing(which);
    if (Kovan_GUIMenu_Element* stateful = StatefulArrow(arrow)) {
      SetExtraFlag(stateful, kArrowAtEnd, atEnd);
    } else {
      arrow->SetHidden(atEnd);
    }
  }
}

bool Kovan_GUIMenu_Widget_ListBox::OnFocus(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnFocus(message);
  if (m_uState != kKovanStateDisabled) SetState(kKovanStateRollOn);
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::OnUnfocus(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnUnfocus(message);
  if (m_uState != kKovanStateDisabled) SetState(kKovanStateRollOff);
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::GetClipRect(Kovan_GUIMenu_Rect* out) const {
  const Kovan_GUIMenu_Rect r = GetScreenRect();
  *out = {r.left - m_afClipMargin[0], r.top - m_afClipMargin[1], r.right + m_afClipMargin[0],
          r.bottom + m_afClipMargin[1]};
  return true;
}

void Kovan_GUIMenu_Widget_ListBox::Draw(uint32_t stateFlags) {
  using Controls = Kovan_GUIMenu_ListControls;
  if (TestFlags(kKovanGuiFlagHidden)) return;
  Kovan_GUIMenu_Object* tinted[2] = {nullptr, nullptr};
  float own[2][4] = {};
  for (Controls::Which which : {Controls::kUp, Controls::kDown}) {
    Kovan_GUIMenu_Object* arrow = m_xControls.Find(*this, which);
    if (arrow == nullptr) continue;
    const bool flashing = m_xControls.IsFlashing(which);
    if (Kovan_GUIMenu_Element* stateful = StatefulArrow(arrow)) {
      SetExtraFlag(stateful, kArrowFlashing, flashing);
    } else if (flashing) {
      tinted[which] = arrow;
      // The arrow's own colour is saved because the tint is written into the arrow itself. It is
      // put back after the base draw and the flush, so the tint lasts for this draw alone.
      std::copy_n(arrow->GetColour(), 4, own[which]);
      arrow->SetColour(m_afFlashColour[0], m_afFlashColour[1], m_afFlashColour[2], m_afFlashColour[3]);
    }
  }
  if (Kovan_GUIMenu_Element_Path* bar = m_xControls.FindBar(*this)) {
    bar->SetFlags(kBarAllRowsFit, m_uRowCount <= m_uVisible);
    bar->SetFlags(kBarDragged, m_xControls.m_bDragging);
  }
  Kovan_GUIMenu_Widget::Draw(stateFlags);
  Kovan_GUIMenu_FlushBatches();
  for (int i = 0; i < 2; ++i)
    if (tinted[i] != nullptr) tinted[i]->SetColour(own[i][0], own[i][1], own[i][2], own[i][3]);
  for (uint32_t i = 0; i < m_uRowCount; ++i) {
    Kovan_GUIMenu_Widget_ListBoxEntry& row = *m_axRows[i];
    // Rows out of view are hidden and not drawn. The flag is worked out anew in each draw, so a
    // row scrolled back in shows again unless its own condition hides it.
    if (!IsInView(RowOffset(i))) {
      row.SetHidden(true);
      continue;
    }
    row.SetHidden(row.TestFlags(kKovanGuiFlagHiddenByCondition));
    // The selected row is highlighted only while the list itself is; otherwise it looks like the
    // others.
    const bool selected = static_cast<int32_t>(i) == m_iSelection && m_uState == kKovanStateHilighted;
    row.SetState(selected ? kKovanStateHilighted : kKovanStateDefault);
    row.Draw(stateFlags);
  }
  Kovan_GUIMenu_FlushBatches();
}

// Rows out of view keep their rectangles, so the view test is needed to stop the pointer from
// hitting them.
int32_t Kovan_GUIMenu_Widget_ListBox::RowUnder(const Kovan_GUIMenu_Point& point) const {
  for (uint32_t i = 0; i < m_uRowCount; ++i)
    if (IsInView(RowOffset(i)) && m_axRows[i]->Contains(point)) return static_cast<int32_t>(i);
  return -1;
}

void Kovan_GUIMenu_Widget_ListBox::StepView(bool forward) {
  if (IsCarousel()) {
    forward ? MoveNext() : MovePrevious();
    return;
  }
  const bool smooth = (m_uListFlags & kKovanListSmooth) != 0;
  // Moves the view and not the selection. Smooth lists go one page at a time: page 30 and spacing
  // 120 give a quarter of a row.
  const float step = smooth && m_fSpacing > 0.0f ? m_fPageLength / m_fSpacing : 1.0f;
  m_fTarget = forward ? std::min(m_fTarget + step, ScrollRange()) : std::max(m_fTarget - step, 0.0f);
}

uint32_t Kovan_GUIMenu_Widget_ListBox::HandlePointer(const Kovan_GUIMenu_InputState& input) {
  using Controls = Kovan_GUIMenu_ListControls;
  const Kovan_GUIMenu_Point point{input.m_fPointerX, input.m_fPointerY};
  const bool pressed = input.m_bPointerValid && (input.m_uBits & kKovanInputPointerPressed) != 0;
  uint32_t result = 0;
  if (input.m_bPointerValid && Contains(point)) {
    const int32_t row = RowUnder(point);
    // Hovering selects a row, except in a carousel, where the change would scroll the rows under
    // the pointer. There, a press counts only on the row already selected.
    if (row >= 0 && !IsCarousel()) m_iSelection = row;
    if (row >= 0 && pressed && row == m_iSelection) {
      m_xActivation.RunWithValue(kKovanInputAccept, m_iSelection);
      // Returns at once, so a press on a row cannot also work the bar or an arrow.
      return kKovanInputPointerPressed;
    }
  }
  if (pressed) {
    if (m_xControls.IsUnder(*this, Controls::kBar, point)) {
      m_xControls.m_bDragging = true;
      result = kKovanInputPointerPressed;
    } else {
      for (Controls::Which which : {Controls::kUp, Controls::kDown}) {
        if (!m_xControls.IsUnder(*this, which, point)) continue;
        StepView(which == Controls::kDown);
        m_xControls.Flash(which);
        result = kKovanInputPointerPressed;
        break;
      }
    }
  }
  float along = 0.0f;
  // Dragging is remembered between calls, so the bar follows the pointer after the press as well.
  if (m_xControls.m_bDragging && m_xControls.DragParameter(*this, input, &along)) {
    if (IsCarousel()) {
      const float last = static_cast<float>(m_uRowCount) - 1.0f;
      // With 9 rows, 0.5 along the bar gives 0.5 * 8 = 4. The upper bound is kept at 0 or more
      // because an empty list has last = -1, and clamp needs its bounds in order.
      m_iSelection =
          static_cast<int32_t>(std::clamp(std::nearbyint(along * last), 0.0f, std::max(last, 0.0f)));
    } else {
      const float target = ScrollRange() * along;
      m_fTarget = (m_uListFlags & kKovanListSmooth) != 0 ? target : std::nearbyint(target);
      m_fSpeed = m_fTarget - m_fPosition;
    }
  }
  return result;
}

// Returns false when there is nowhere to go, which HandleInput takes as the end of the list.
bool Kovan_GUIMenu_Widget_ListBox::MovePrevious() {
  if (m_uRowCount == 0 || (m_iSelection <= 0 && (m_uListFlags & kKovanListWrap) == 0)) return false;
  if (m_iSelection > 0) {
    --m_iSelection;
    // The view follows only when the selection leaves it at the top.
    if (!IsCarousel() && static_cast<float>(m_iSelection) < m_fTarget)
      m_fTarget = std::max(m_fTarget - 1.0f, 0.0f);
  } else if (IsCarousel()) {
    m_iSelection = static_cast<int32_t>(m_uRowCount) - 1;
    // Position and target shift by a full round, so the carousel scrolls one step and not back
    // through all rows. With 6 rows, 3 visible and position -1, the position becomes 5, and the
    // new selection 5 asks for target 4.
    m_fPosition += static_cast<float>(m_uRowCount), m_fTarget += static_cast<float>(m_uRowCount);
  } else {
    m_iSelection = static_cast<int32_t>(m_uRowCount) - 1;
    Recentre();
  }
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::MoveNext() {
  const int32_t last = static_cast<int32_t>(m_uRowCount) - 1;
  const bool wrap = (m_uListFlags & kKovanListWrap) != 0, smooth = (m_uListFlags & kKovanListSmooth) != 0;
  if (m_uRowCount == 0 || (m_iSelection >= last && !wrap && !smooth)) return false;
  if (m_iSelection >= last && !wrap) {
    // Smooth scrolling shows the rest of a last row taller than the page.
    m_fTarget = std::min(m_fTarget + 1.0f, ScrollRange());
    return true;
  }
  if (m_iSelection >= last) {
    m_iSelection = 0;
    if (IsCarousel()) {
      // The same shift the other way: 6 rows and position 4 give -2, from where selection 0 asks
      // for target -1, one row on.
      m_fPosition -= static_cast<float>(m_uRowCount), m_fTarget -= static_cast<float>(m_uRowCount);
    } else {
      Recentre();
    }
    return true;
  }
  ++m_iSelection;
  // With 4 visible rows and target 0, moving to row 4 leaves the view, so the target becomes 1.
  if (!IsCarousel() && static_cast<float>(m_iSelection) >= m_fTarget + static_cast<float>(m_uVisible)) {
    m_fTarget += 1.0f;
    const float lastStart = static_cast<float>(m_uCapacity) - static_cast<float>(m_uVisible);
    if (m_fTarget > lastStart) m_fTarget = m_fPosition = lastStart;
  }
  return true;
}

uint32_t Kovan_GUIMenu_Widget_ListBox::HandleInput(const Kovan_GUIMenu_InputState& input) {
  uint32_t previousBit = 0, nextBit = 0;
  // Chooses the keys from the list's direction: a list running upward swaps up and down, and one
  // running left swaps left and right. If neither part exceeds 0.7, as with (0.5, 0.5), no key
  // moves the selection.
  if (std::abs(m_afDirection[1]) > 0.7f) {
    previousBit = m_afDirection[1] > 0.0f ? kUpHeld : kDownHeld;
    nextBit = m_afDirection[1] > 0.0f ? kDownHeld : kUpHeld;
  } else if (std::abs(m_afDirection[0]) > 0.7f) {
    previousBit = m_afDirection[0] > 0.0f ? kKovanInputLeftHeld : kKovanInputRightHeld;
    nextBit = m_afDirection[0] > 0.0f ? kKovanInputRightHeld : kKovanInputLeftHeld;
  }
  const bool previous = (input.m_uBits & previousBit) != 0, next = (input.m_uBits & nextBit) != 0;
  // Called before the keys are judged, so the pointer works while a key is held.
  const uint32_t pointer = HandlePointer(input);
  // Neither key or both together count as no movement, and the repeat timer is told that nothing
  // is held. The base class gets the input only if the pointer did not use it.
  if (previous == next) {
    m_xRepeat.Step(false, m_fFrameTime);
    return pointer != 0 ? pointer : Kovan_GUIMenu_Widget::HandleInput(input);
  }
  const uint32_t held = previous ? previousBit : nextBit;
  // Between repeats nothing moves, but the key is still reported as used.
  if (!m_xRepeat.Step(true, m_fFrameTime)) return held | pointer;
  if (previous ? MovePrevious() : MoveNext()) {
    m_xControls.Flash(previous ? Kovan_GUIMenu_ListControls::kUp : Kovan_GUIMenu_ListControls::kDown);
    Kovan_GUIMenu_PlayGuiSound(0);
    if (TestFlags(kKovanObjectReportAtOnce)) ReportSelection(kKovanGuiTargetGame);
    return held;
  }
  // At an end: the neighbour takes the focus when there is one, else the refusal.
  const int32_t link = (held == kUpHeld || held == kKovanInputLeftHeld) ? kKovanLinkUp : kKovanLinkDown;
  if (GetLink(link) != 0) return Kovan_GUIMenu_Widget::HandleInput(input);
  Kovan_GUIMenu_PlayGuiSound(4);
  return held;
}

// The value is not checked here; the next Fill brings it into range. A carousel is not recentred
// because Scroll derives its target from the selection, so it travels there.
void Kovan_GUIMenu_Widget_ListBox::SetSelection(int32_t selection) {
  m_iSelection = selection;
  if (!IsCarousel()) Recentre();
}

void Kovan_GUIMenu_Widget_ListBox::ReportSelection(uint32_t target) {
  // The selection is sent as an unsigned number, so the -1 of an empty list arrives as 0xFFFFFFFF.
  Kovan_GUIMenu_PostMessage(target, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeListBox,
                            static_cast<uint32_t>(m_iSelection));
}

bool Kovan_GUIMenu_Widget_ListBox::OnPageOpened(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnPageOpened(message);
  if (m_xSelectionSource.IsNamed()) {
    SetSelection(
        m_uRowCount == 0 ? -1 : std::min(m_xSelectionSource.GetInt(), static_cast<int32_t>(m_uRowCount) - 1));
  } else if ((m_uListFlags & kKovanListSmooth) != 0) {
    SetSelection(0);
  }
  // Posted after the selection is set, so a receiver that queries the list then gets the starting
  // row.
  Kovan_GUIMenu_PostMessage(kKovanGuiTargetGame, GetId(), kKovanGuiMsgWidgetReady, kKovanGuiTypeListBox, 0);
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::OnPageClosing(const Kovan_GUIMenu_Message&) {
  if (TestFlags(kKovanObjectReportOnClose)) ReportSelection(kKovanGuiTargetGame);
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::OnSetValue(const Kovan_GUIMenu_Message& message) {
  // The list's own reports carry the same type and its own id as source, so they are turned away
  // here.
  if (message.m_uArgument != kKovanGuiTypeListBox || message.m_uSource == GetId()) return false;
  switch (SubCommand(message)) {
    case kSubClear:
      // Empties the list just until the next Fill, which counts the rows again from the commands.
      m_uRowCount = 0;
      break;
    case kSubReport:
      ReportSelection(kKovanGuiTargetGame);
      break;
    case kSubSelect:
      // A row number outside the filled rows is ignored, and the message still counts as handled.
      if (message.m_uValue < m_uRowCount) {
        m_iSelection = static_cast<int32_t>(message.m_uValue);
        Recentre();
      }
      break;
    default:
      break;
  }
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::OnQueryValue(const Kovan_GUIMenu_Message& message) {
  if (message.m_uSource == GetId()) return false;
  ReportSelection(kKovanGuiTargetGame);
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::OnActivate(const Kovan_GUIMenu_Message& message) {
  // The report is posted before the activation command runs, and for accept alone; the command
  // gets any activating input.
  if (message.m_uValue == kKovanInputAccept && TestFlags(kKovanObjectReportAtOnce)) {
    ReportSelection(kKovanGuiTargetGame);
    Kovan_GUIMenu_PlayGuiSound(0);
  }
  m_xActivation.RunWithValue(message.m_uValue, m_iSelection);
  return true;
}

bool Kovan_GUIMenu_Widget_ListBox::OnEnable(const Kovan_GUIMenu_Message& message) {
  ApplyEnable(message);
  return true;
}
