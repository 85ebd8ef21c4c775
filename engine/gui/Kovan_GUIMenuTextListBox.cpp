/*
 * Shows lines of text printed by a console command, with one line selected and the list gliding
 * under it. Update runs the command again through Fill, places the lines with LayOut, moves the
 * list with Scroll and then sets the arrows and the bar; Draw paints the rectangles LayOut left.
 * Position and target are counted in lines from the top of the list: input changes the selection,
 * the target and the speed, and Scroll brings the position to the target over the next frames.
 * Whatever moves the lines sets m_bLayoutNeeded. The frame time Update stores also serves input
 * and drawing.
 */
#include "engine/gui/Kovan_GUIMenuTextListBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPath.h"

namespace {

constexpr uint32_t kUpHeld = 0x8000, kDownHeld = 0x10000;
// Lines a second at speed 1: a frame of 0.1 seconds moves the list by 0.7 of a line.
constexpr float kScrollRate = 7.0f;
constexpr size_t kFontNameSize = 256;
// Carried in the upper 16 bits of a message's kind, so a select arrives with 0x30000 there.
constexpr uint32_t kSubClear = 1, kSubReport = 2, kSubSelect = 3, kSubAddLine = 4;

}  // namespace

Kovan_GUIMenu_Widget_TextListBox::~Kovan_GUIMenu_Widget_TextListBox() = default;

// Builds one text element for each line of capacity and gives it the look held in the fields at
// this moment. Font, size, flags and marquee therefore have to be set before it runs, which is why
// Read and CopyFrom call SetCapacity last. The old lines, their count and the selection are lost.
void Kovan_GUIMenu_Widget_TextListBox::MakeLines() {
  m_axLines = Kovan_GUIMenu_CreateTextElements(static_cast<int32_t>(m_uCapacity));
  m_axLineRects.assign(m_axLines.size(), {});
  m_iSelection = -1, m_uLineCount = 0;
  for (auto& line : m_axLines) {
    if (!m_sFont.empty()) line->SetFontByName(m_sFont.c_str());
    line->SetTextFlags(m_uTextFlags);
    line->SetColour(m_afColour[0], m_afColour[1], m_afColour[2], m_afColour[3]);
    line->SetMarqueeSpeed(m_fMarquee);
    line->SetSize(m_fTextSize);
  }
  m_bLayoutNeeded = true;
}

void Kovan_GUIMenu_Widget_TextListBox::SetCapacity(uint32_t capacity) {
  m_uCapacity = capacity;
  MakeLines();
}

void Kovan_GUIMenu_Widget_TextListBox::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Widget::CopyFrom(other);
  // A copy onto itself stops here, since SetCapacity below would throw its own lines away.
  if (other.GetType() != kKovanGuiTypeTextListBox || &other == this) return;
  const auto& source = static_cast<const Kovan_GUIMenu_Widget_TextListBox&>(other);
  m_xRepeat.m_fFirstDelay = source.m_xRepeat.m_fFirstDelay, m_xRepeat.m_fInterval = source.m_xRepeat.m_fInterval;
  m_fMarquee = source.m_fMarquee;
  // Comes after the base copy, because the line height is worked out from the design rectangle.
  SetVisibleLines(source.m_uVisible);
  m_sFont = source.m_sFont, m_fTextSize = source.m_fTextSize, m_uTextFlags = source.m_uTextFlags;
  m_xActivation = source.m_xActivation, m_xLineCommand = source.m_xLineCommand;
  // The highlight travels in its packed form: eight bits a channel.
  for (int i = 0; i < 4; ++i)
    m_afHighlight[i] = std::nearbyint(std::clamp(source.m_afHighlight[i], 0.0f, 1.0f) * 255.0f) / 255.0f;
  m_xControls.m_fFlashTime = source.m_xControls.m_fFlashTime;
  m_xSelectionSource = source.m_xSelectionSource;
  SetCapacity(source.m_uCapacity);
}

// A box 200 high with 10 lines gives lines of 20. The height is stored, so this has to be called
// again when the design rectangle changes. With 0 lines the list is switched off: Update fills it
// but goes no further, and input and line drawing stop at once.
void Kovan_GUIMenu_Widget_TextListBox::SetVisibleLines(uint32_t lines) {
  m_uVisible = lines;
  m_fLineHeight = lines != 0 ? std::abs(m_xDesignRect.Height()) / static_cast<float>(lines) : 0.0f;
  m_bLayoutNeeded = true;
}

void Kovan_GUIMenu_Widget_TextListBox::SetHighlightColour(float red, float green, float blue, float alpha) {
  m_afHighlight[0] = red, m_afHighlight[1] = green, m_afHighlight[2] = blue, m_afHighlight[3] = alpha;
}

// Red sits in the top byte and alpha in the lowest: 0xFF800040 gives 1.0, 0.502, 0.0 and 0.251.
void Kovan_GUIMenu_Widget_TextListBox::SetHighlightColourRGBA(uint32_t rgba) {
  const auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xFFu) / 255.0f; };
  SetHighlightColour(channel(24), channel(16), channel(8), channel(0));
}

void Kovan_GUIMenu_Widget_TextListBox::SetScrollBar(const Kovan_GUIMenu_Element_Path* bar) {
  m_xControls.Set(Kovan_GUIMenu_ListControls::kBar, bar);
}

// A line beyond the capacity is dropped without notice. The first line added to a list with no
// selection becomes the selected one.
void Kovan_GUIMenu_Widget_TextListBox::AddLine(const char16_t* text) {
  if (m_uLineCount >= m_axLines.size()) return;
  m_axLines[m_uLineCount++]->SetText(text);
  if (m_iSelection == -1) m_iSelection = 0;
  m_bLayoutNeeded = true;
}

// The elements stay for the next lines, and so do position and target, so the refill in each
// Update does not disturb the scrolling.
void Kovan_GUIMenu_Widget_TextListBox::Clear() { m_iSelection = -1, m_uLineCount = 0; }

// The index is not checked here; OnSetValue tests it against the line count first.
void Kovan_GUIMenu_Widget_TextListBox::SetSelection(int32_t selection, bool recentre) {
  m_iSelection = selection;
  if (recentre) Recentre();
}

// Jumps without a glide so that the selected line stands at the top, as far as the ends of the
// list allow. With 20 lines and 5 visible, selection 12 gives 12, 18 gives 15 (the last full page)
// and 3 gives 0.
void Kovan_GUIMenu_Widget_TextListBox::Recentre() {
  m_bLayoutNeeded = true;
  const auto selection = static_cast<uint32_t>(m_iSelection);
  float target = static_cast<float>(m_iSelection);
  // The count is compared first because the unsigned difference would wrap for a list shorter than
  // the box.
  if (m_uLineCount >= m_uVisible && selection > m_uLineCount - m_uVisible) target = static_cast<float>(m_uLineCount - m_uVisible);
  // Tested last, so it also brings a selection of -1 back to the top after the unsigned test above
  // took it for a huge index.
  if (m_iSelection < static_cast<int32_t>(m_uVisible)) target = 0.0f;
  m_fTarget = m_fPosition = target;
}

// Measured from the box's top left corner, as LayOut last left it; empty for an index beyond the
// capacity.
Kovan_GUIMenu_Rect Kovan_GUIMenu_Widget_TextListBox::GetLineRect(uint32_t index) const {
  return index < m_axLineRects.size() ? m_axLineRects[index] : Kovan_GUIMenu_Rect{};
}

const Kovan_GUIMenu_Element_Text* Kovan_GUIMenu_Widget_TextListBox::GetLine(uint32_t index) const {
  return index < m_uLineCount ? m_axLines[index].get() : nullptr;
}

void Kovan_GUIMenu_Widget_TextListBox::Fill() {
  const int32_t previous = m_iSelection;
  Clear();
  if (m_xLineCommand.IsEmpty()) return;
  // The command runs once for each index up to the capacity, with the index as its argument. One
  // run may print no line, one or several, so an index need not match the line it lands on.
  for (uint32_t i = 0; i < m_uCapacity; ++i) {
    char argument[16];
    std::snprintf(argument, sizeof argument, "%u", i);
    std::u16string output;
    Kovan_GUIMenu_RunCommand(m_xLineCommand, argument, &output);
    // Each printed line is one text.
    size_t start = 0;
    // An empty line in the middle counts, a closing line break does not: "a\n\nb" gives three
    // lines, "a\n" one.
    while (start < output.size()) {
      size_t end = output.find(u'\n', start);
      if (end == std::u16string::npos) end = output.size();
      AddLine(output.substr(start, end - start).c_str());
      start = end + 1;
    }
  }
  // The old selection returns, held to the lines there are now: 7 becomes 4 when just 5 lines came
  // back.
  if (m_uLineCount > 0 && previous != -1)
    m_iSelection = static_cast<int32_t>(std::min(static_cast<uint32_t>(previous), m_uLineCount - 1));
}

void Kovan_GUIMenu_Widget_TextListBox::LayOut() {
  m_bLayoutNeeded = false;
  const float width = m_xDesignRect.Width(), height = std::abs(m_xDesignRect.Height());
  float y = -(m_fPosition * m_fLineHeight), filled = 0.0f;
  for (uint32_t i = 0; i < m_uLineCount; ++i) {
    Kovan_GUIMenu_Rect r{0.0f, y, width, y + m_fLineHeight};
    const bool outside = r.top > height || r.bottom < 0.0f || r.left > width || r.right < 0.0f;
    r = outside ? Kovan_GUIMenu_Rect{} : Kovan_GUIMenu_Rect{std::max(r.left, 0.0f), std::max(r.top, 0.0f),
                                                          std::min(r.right, width), std::min(r.bottom, height)};
    m_axLineRects[i] = r;
    // Bottom and centre apply to the block of lines as a whole, through the shift below, so the
    // single lines must not carry them too.
    m_axLines[i]->SetTextFlags(m_axLines[i]->GetTextFlags() & ~(kKovanTextListBottom | kKovanTextListCentre));
    y += m_fLineHeight;
    if (!m_axLines[i]->IsEmpty()) filled += m_fLineHeight;
  }
  // Empty lines don't count as filled. Three lines of 20 in a box of 200 leave 140, so the block
  // moves down by 140 for bottom or 70 for centre.
  if ((m_uTextFlags & (kKovanTextListBottom | kKovanTextListCentre)) != 0 && filled < height) {
    const float shift = (m_uTextFlags & kKovanTextListCentre) != 0 ? (height - filled) * 0.5f : height - filled;
    for (uint32_t i = 0; i < m_uLineCount; ++i)
      if (m_axLineRects[i].bottom > m_axLineRects[i].top) m_axLineRects[i].top += shift, m_axLineRects[i].bottom += shift;
  }
  const Kovan_GUIMenu_Rect box = GetScreenRect();
  for (uint32_t i = 0; i < m_uLineCount; ++i) {
    const Kovan_GUIMenu_Rect& r = m_axLineRects[i];
    m_axLines[i]->SetDesignRect(r);
    m_axLines[i]->SetRect({box.left + r.left, box.top + r.top, box.left + r.right, box.top + r.bottom});
  }
}

void Kovan_GUIMenu_Widget_TextListBox::Scroll() {
  if (m_fSpeed == 0.0f) return;
  // Update lays out before it scrolls, so the new position shows from the next frame; the frame
  // that reaches the target needs this as well.
  m_bLayoutNeeded = true;
  m_fPosition += m_fSpeed * m_fFrameTime * kScrollRate;
  // Stops on the target instead of passing it: from 2.9, a step of 0.7 towards 3 ends at 3.
  if ((m_fSpeed > 0.0f && m_fPosition > m_fTarget) || (m_fSpeed < 0.0f && m_fPosition < m_fTarget)) {
    m_fPosition = m_fTarget;
    m_fSpeed = 0.0f;
  }
}

void Kovan_GUIMenu_Widget_TextListBox::Update(float seconds) {
  m_fFrameTime = seconds;
  Kovan_GUIMenu_Widget::Update(seconds);
  // Filled before the layout, which needs the new line count. A disabled list is still filled, but
  // neither laid out nor scrolled.
  Fill();
  if (m_uVisible == 0) return;
  if (m_uState != kKovanStateDisabled) {
    if (m_bLayoutNeeded) LayOut();
    Scroll();
  }
  UpdateControls();
  m_xControls.CountDown(seconds);
}

void Kovan_GUIMenu_Widget_TextListBox::UpdateControls() {
  // Subtracted as floats, because the unsigned difference would wrap for a short list. There the
  // range is negative, and with a bar and the list at its top both arrows are hidden.
  const float range = static_cast<float>(m_uLineCount) - static_cast<float>(m_uVisible);
  bool atStart = false, atEnd = false;
  if (Kovan_GUIMenu_Element_Path* bar = m_xControls.FindBar(*this)) {
    atStart = m_fPosition <= 0.0f;
    atEnd = m_fPosition > range - 1.0f;
    // With 20 lines and 5 visible the range is 15, so position 7.5 puts the bar at 0.5. Below a
    // range of 1 the bar stays at 0, which also avoids dividing by 0.
    bar->SetPosition(range >= 1.0f ? m_fPosition / range : 0.0f);
  } else {
    atStart = m_iSelection == 0;
    atEnd = static_cast<uint32_t>(m_iSelection) >= m_uCapacity - 1;
  }
  if (Kovan_GUIMenu_Object* up = m_xControls.Find(*this, Kovan_GUIMenu_ListControls::kUp))
    up->SetHidden(atStart);
  if (Kovan_GUIMenu_Object* down = m_xControls.Find(*this, Kovan_GUIMenu_ListControls::kDown))
    down->SetHidden(atEnd);
}

void Kovan_GUIMenu_Widget_TextListBox::Draw(uint32_t stateFlags) {
  if (TestFlags(kKovanGuiFlagHidden)) return;
  // A flashing arrow takes the highlight colour for this draw; its own comes back from its
  // packed form, eight bits a channel.
  Kovan_GUIMenu_Object* arrows[2] = {m_xControls.Find(*this, Kovan_GUIMenu_ListControls::kUp),
                                     m_xControls.Find(*this, Kovan_GUIMenu_ListControls::kDown)};
  uint32_t packed[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    if (arrows[i] == nullptr) continue;
    packed[i] = arrows[i]->PackedColour();
    // The index is cast to the control's name, so the array above has to keep the order of up and
    // down.
    if (m_xControls.IsFlashing(static_cast<Kovan_GUIMenu_ListControls::Which>(i)))
      arrows[i]->SetColour(m_afHighlight[0], m_afHighlight[1], m_afHighlight[2], m_afHighlight[3]);
  }
  Kovan_GUIMenu_Widget::Draw(stateFlags);
  Kovan_GUIMenu_FlushBatches();
  for (int i = 0; i < 2; ++i)
    if (arrows[i] != nullptr) arrows[i]->SetColourRGBA(packed[i] << 8 | packed[i] >> 24);
  if (m_uVisible == 0) return;
  for (uint32_t i = 0; i < m_uLineCount; ++i) {
    Kovan_GUIMenu_Element_Text& line = *m_axLines[i];
    const bool highlighted = static_cast<int32_t>(i) == m_iSelection && m_uState == kKovanStateHilighted;
    float own[4] = {};
    if (highlighted) {
      std::copy_n(line.GetColour(), 4, own);
      // The pulse takes the place of the highlight's own alpha.
      line.SetColour(m_afHighlight[0], m_afHighlight[1], m_afHighlight[2], m_fPulse);
      // Half a unit a second between 0.5 and 1, so each rise or fall lasts one second. It moves on
      // just while a line is highlighted.
      m_fPulse += (m_bPulseRising ? 1.0f : -1.0f) * m_fFrameTime * 0.5f;
      if (m_bPulseRising && m_fPulse >= 1.0f) m_fPulse = 1.0f, m_bPulseRising = false;
      else if (!m_bPulseRising && m_fPulse <= 0.5f) m_fPulse = 0.5f, m_bPulseRising = true;
    }
    if (m_axLineRects[i].bottom > m_axLineRects[i].top) line.Draw(stateFlags);
    // The element is kept between frames, so without this the highlight would stay on it after the
    // selection moves.
    if (highlighted) line.SetColour(own[0], own[1], own[2], own[3]);
  }
  Kovan_GUIMenu_FlushBatches();
}

// No selection travels as 0xFFFFFFFF. The box's own id goes along as the source, by which
// OnSetValue and OnQueryValue turn away its own messages.
void Kovan_GUIMenu_Widget_TextListBox::Report(uint32_t target) {
  Kovan_GUIMenu_PostMessage(target, GetId(), kKovanGuiMsgValueChanged, kKovanGuiTypeTextListBox,
                            static_cast<uint32_t>(m_iSelection));
}

// A held direction moves the selection, and the list follows when the selection passes the top
// line; a press alone moves the list and leaves the selection. False, when the selection is not
// above 0, makes HandleInput play its other sound.
bool Kovan_GUIMenu_Widget_TextListBox::StepUp(bool held) {
  if (m_iSelection <= 0) return false;
  if (held) --m_iSelection;
  Kovan_GUIMenu_PlayGuiSound(0);
  m_xControls.Flash(Kovan_GUIMenu_ListControls::kUp);
  if (TestFlags(kKovanObjectReportAtOnce)) Report(kKovanGuiTargetGame);
  if (static_cast<float>(m_iSelection) < std::nearbyint(m_fTarget) || !held) {
    m_fTarget = std::max(m_fTarget - 1.0f, 0.0f);
    m_fSpeed = -1.0f;
    m_bLayoutNeeded = true;
    if (m_fPosition < 0.0f) m_fPosition = 0.0f, m_fSpeed = 0.0f;
  }
  return true;
}

bool Kovan_GUIMenu_Widget_TextListBox::StepDown(bool held) {
  // The empty list is tested first, since its count less 1 would wrap. A selection of -1 turns
  // into a huge number here and is refused as well.
  if (m_uLineCount == 0 || static_cast<uint32_t>(m_iSelection) >= m_uLineCount - 1) return false;
  if (held) ++m_iSelection;
  Kovan_GUIMenu_PlayGuiSound(0);
  m_xControls.Flash(Kovan_GUIMenu_ListControls::kDown);
  if (TestFlags(kKovanObjectReportAtOnce)) Report(kKovanGuiTargetGame);
  if (static_cast<float>(m_iSelection) >= std::nearbyint(m_fTarget) + static_cast<float>(m_uVisible) || !held) {
    m_fTarget += 1.0f;
    m_fSpeed = 1.0f;
    m_bLayoutNeeded = true;
  }
  // A list shorter than the box does not scroll. For the others the top line goes no further than
  // the last full page: 15 for 20 lines with 5 visible.
  if (m_uLineCount < m_uVisible) {
    m_fPosition = m_fTarget = m_fSpeed = 0.0f;
  } else {
    const float last = static_cast<float>(m_uLineCount - m_uVisible);
    m_fTarget = std::min(m_fTarget, last);
    if (m_fPosition > last) m_fPosition = last, m_fSpeed = 0.0f;
  }
  return true;
}

int32_t Kovan_GUIMenu_Widget_TextListBox::LineUnder(const Kovan_GUIMenu_Point& point) const {
  const float first = m_fPosition - 0.5f, last = first + static_cast<float>(m_uVisible);
  for (uint32_t i = 0; i < m_uLineCount; ++i) {
    const float at = static_cast<float>(i);
    if (at > first && at < last && m_axLines[i]->Contains(point)) return static_cast<int32_t>(i);
  }
  return -1;
}

uint32_t Kovan_GUIMenu_Widget_TextListBox::HandlePointer(const Kovan_GUIMenu_InputState& input) {
  using Controls = Kovan_GUIMenu_ListControls;
  uint32_t result = 0;
  const Kovan_GUIMenu_Point point{input.m_fPointerX, input.m_fPointerY};
  const bool pressed = input.m_bPointerValid && (input.m_uBits & kKovanInputPointerPressed) != 0;
  bool usedByLine = false;
  if (input.m_bPointerValid && Contains(point)) {
    const int32_t line = LineUnder(point);
    if (line >= 0) {
      // Pointing at a line selects it without a press; the press then runs the activation command
      // as accept would.
      m_iSelection = line;
      if (pressed) {
        m_xActivation.RunWithValue(kKovanInputAccept, line);
        result |= kKovanInputPointerPressed;
        usedByLine = true;
      }
    }
  }
  // A press that a line has used does not reach the bar or the arrows. Those scroll the list and
  // leave the selection where it is.
  if (pressed && !usedByLine) {
    const float lastStart = static_cast<float>(m_uLineCount) - static_cast<float>(m_uVisible);
    if (m_xControls.IsUnder(*this, Controls::kBar, point)) {
      m_xControls.m_bDragging = true;
      result |= kKovanInputPointerPressed;
    }
    if (m_xControls.IsUnder(*this, Controls::kUp, point)) {
      if (m_fTarget >= 1.0f) m_fTarget -= 1.0f, m_fSpeed = -1.0f;
      result |= kKovanInputPointerPressed;
    }
    if (m_xControls.IsUnder(*this, Controls::kDown, point)) {
      if (m_fTarget < lastStart) m_fTarget += 1.0f, m_fSpeed = 1.0f;
      result |= kKovanInputPointerPressed;
    }
  }
  float along = 0.0f;
  if (m_xControls.m_bDragging && m_xControls.DragParameter(*this, input, &along)) {
    const float range = std::max(static_cast<float>(m_uLineCount) - static_cast<float>(m_uVisible), 0.0f);
    m_fTarget = std::nearbyint(range * along);
    // The speed grows with the distance, so a jump of any length takes about a seventh of a second
    // at the scroll rate.
    m_fSpeed = m_fTarget - m_fPosition;
  }
  return result;
}

uint32_t Kovan_GUIMenu_Widget_TextListBox::HandleInput(const Kovan_GUIMenu_InputState& input) {
  if (m_uVisible == 0) return 0;
  const uint32_t bits = input.m_uBits;
  const bool repeat = m_xRepeat.Step((bits & (kUpHeld | kDownHeld)) != 0, m_fFrameTime);
  // A held direction is reported as used even in frames where the repeat does not fire.
  const uint32_t result = (bits & (kUpHeld | kDownHeld)) | HandlePointer(input);
  const bool upHeld = repeat && (bits & kUpHeld) != 0, downHeld = repeat && (bits & kDownHeld) != 0;
  // A press that comes with its held bit is left to the repeat, so one push does not step twice.
  const bool upAlone = (bits & kKovanInputUp) != 0 && (bits & kUpHeld) == 0;
  const bool downAlone = (bits & kKovanInputDown) != 0 && (bits & kDownHeld) == 0;
  if (upHeld || upAlone) {
    if (!StepUp(upHeld)) Kovan_GUIMenu_PlayGuiSound(4);
    return result;
  }
  if (downHeld || downAlone) {
    if (!StepDown(downHeld)) Kovan_GUIMenu_PlayGuiSound(4);
    return result;
  }
  Kovan_GUIMenu_InputState sideways = input;
  // A press still waiting for the repeat gets this far; without its up and down bits the base
  // can't act on it as well.
  sideways.m_uBits &= ~(kKovanInputUp | kKovanInputDown);
  return result | Kovan_GUIMenu_Widget::HandleInput(sideways);
}

Kovan_GUIMenu_Object* Kovan_GUIMenu_Widget_TextListBox::HitTest(const Kovan_GUIMenu_Point& point) {
  if (IsUsable() && m_uVisible != 0 && LineUnder(point) >= 0) return this;
  return Kovan_GUIMenu_Widget::HitTest(point);
}

bool Kovan_GUIMenu_Widget_TextListBox::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                            int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  float size[2] = {0.0f, 0.0f};
  if (v < 10) stream.ReadFloat(size[0]).ReadFloat(size[1]);
  uint32_t capacity = 0, visible = 1;
  stream.ReadUInt32(capacity).ReadUInt32(visible);
  if (!context.Check("text list box") || !Kovan_GUIMenu_ReadPadded(context, kFontNameSize, &m_sFont)) return false;
  // The fields stand in the record's own order, not by version: the size of version 7 comes before
  // the flags of version 1. Moving a read would shift all that follow it.
  if (v >= 7) stream.ReadFloat(m_fTextSize);
  if (v >= 1) stream.ReadUInt32(m_uTextFlags);
  if (!context.Check("text list box")) return false;
  if (v >= 2 && !m_xActivation.Read(context)) return false;
  if (v >= 3 && !m_xLineCommand.Read(context)) return false;
  if (v >= 4) {
    stream.ReadUInt32(m_xControls.m_auIds[0]).ReadUInt32(m_xControls.m_auIds[1]);
    for (float& channel : m_afHighlight) stream.ReadFloat(channel);
    stream.ReadFloat(m_xControls.m_fFlashTime);
  }
  if (v >= 5) stream.ReadFloat(m_xRepeat.m_fFirstDelay).ReadFloat(m_xRepeat.m_fInterval);
  if (v >= 6) stream.ReadFloat(m_fMarquee);
  if (!context.Check("text list box")) return false;
  if (v >= 8 && !m_xSelectionSource.Read(context)) return false;
  if (v >= 9) stream.ReadUInt32(m_xControls.m_auIds[2]);
  if (!context.Check("text list box")) return false;
  // Older records carry the size apart from the rectangle. It has to be put in before
  // SetVisibleLines divides the height into lines.
  if (v < 10) m_xDesignRect.right = m_xDesignRect.left + size[0], m_xDesignRect.bottom = m_xDesignRect.top + size[1];
  SetVisibleLines(visible);
  SetCapacity(capacity);
  return true;
}

bool Kovan_GUIMenu_Widget_TextListBox::OnPageOpened(const Kovan_GUIMenu_Message& message) {
  Kovan_GUIMenu_Widget::OnPageOpened(message);
  if (m_xSelectionSource.IsNamed() && m_uLineCount > 0) {
    m_iSelection = static_cast<int32_t>(
        std::min(static_cast<uint32_t>(m_xSelectionSource.GetInt()), m_uLineCount - 1));
    Recentre();
  }
  Kovan_GUIMenu_PostMessage(kKovanGuiTargetGame, GetId(), kKovanGuiMsgWidgetReady, kKovanGuiTypeTextListBox, 0);
  return true;
}

bool Kovan_GUIMenu_Widget_TextListBox::OnPageClosing(const Kovan_GUIMenu_Message&) {
  if (TestFlags(kKovanObjectReportOnClose)) Report(kKovanGuiTargetGame);
  return true;
}

bool Kovan_GUIMenu_Widget_TextListBox::OnSetValue(const Kovan_GUIMenu_Message& message) {
  // Messages for another type of widget, or sent by the box itself, are left unhandled; an unknown
  // sub-command still counts as handled.
  if (message.m_uArgument != kKovanGuiTypeTextListBox || message.m_uSource == GetId()) return false;
  switch (message.m_uKind >> 16) {
    case kSubClear: Clear(); break;
    case kSubReport: Report(kKovanGuiTargetGame); break;
    case kSubSelect:
      if (message.m_uValue < m_uLineCount) SetSelection(static_cast<int32_t>(message.m_uValue), true);
      break;
    case kSubAddLine:
      // The value is a handle of the queue's text table, never an address.
      if (const char16_t* text = Kovan_GUIMenu_GetMessageText(message.m_uValue)) AddLine(text);
      break;
    default: break;
  }
  return true;
}

bool Kovan_GUIMenu_Widget_TextListBox::OnQueryValue(const Kovan_GUIMenu_Message& message) {
  if (message.m_uSource == GetId()) return false;
  Report(kKovanGuiTargetGame);
  return true;
}

bool Kovan_GUIMenu_Widget_TextListBox::OnActivate(const Kovan_GUIMenu_Message& message) {
  uint32_t bits = message.m_uValue;
  // A pointer press is passed on as accept, so the command is bound to one input for both.
  if ((bits & kKovanInputPointerPressed) != 0) bits = (bits & ~kKovanInputPointerPressed) | kKovanInputAccept;
  if (TestFlags(kKovanObjectReportAtOnce) && (bits & kKovanInputAccept) != 0) {
    Report(kKovanGuiTargetGame);
    Kovan_GUIMenu_PlayGuiSound(0);
  }
  m_xActivation.RunWithValue(bits, m_iSelection);
  return true;
}

bool Kovan_GUIMenu_Widget_TextListBox::OnEnable(const Kovan_GUIMenu_Message& message) {
  ApplyEnable(message);
  return true;
}
