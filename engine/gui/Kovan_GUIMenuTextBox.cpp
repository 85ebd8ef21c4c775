#include "engine/gui/Kovan_GUIMenuTextBox.h"

#include <algorithm>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_TextConvert.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuManager.h"

namespace {

// 100 stored characters still show as 63 asterisks.
constexpr uint32_t kMaxShownAsterisks = 63;
// Held bits sit 15 above their presses.
constexpr uint32_t kUpHeld = kKovanInputUp << 15, kDownHeld = kKovanInputDown << 15;
constexpr uint32_t kAcceptHeld = kKovanInputAccept << 15;
constexpr uint32_t kMeasureFlags = 0x180;  // wrapped and clipped to the box
// Eight asterisks whatever the real length, so an idle box does not show how long its password is.
const char16_t kHiddenPassword[] = u"********";

}  // namespace

void Kovan_GUIMenu_Widget_TextBox::SetCapacity(uint32_t capacity) {
  m_uCapacity = std::min(capacity, kKovanTextBoxMostCharacters);
  m_sBuffer.clear();
  // The two spare characters keep a zero behind a text of full length: a capacity of 16 gives 18
  // places.
  m_sEntry.assign(m_uCapacity + 2, u'\0');
}

void Kovan_GUIMenu_Widget_TextBox::SetBuffer(const std::u16string& text) {
  m_sBuffer = text.substr(0, m_uCapacity);
  // Wiped before the copy, or "abc" set over "abcdef" would leave "def" behind it in the entry
  // array.
  std::fill(m_sEntry.begin(), m_sEntry.end(), u'\0');
  std::copy(m_sBuffer.begin(), m_sBuffer.end(), m_sEntry.begin());
}

bool Kovan_GUIMenu_Widget_TextBox::SetTextChild(uint32_t id) {
  if (id == 0) {
    m_pText = nullptr;
    return true;
  }
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    Kovan_GUIMenu_Object* child = GetChild(i);
    if (child->GetId() != id) continue;
    // Takes back just the state flags the box itself added, those in the mask but not in the saved
    // flags: with 01 saved and a mask of 11, 10 is cleared. It runs before the flags are saved
    // again, so choosing the same child twice still saves its first flags.
    if (m_pText != nullptr) m_pText->SetFlags(~m_uSavedChildFlags & kKovanGuiAllWidgetStates, false);
    if (child->GetType() != kKovanGuiTypeText) return false;
    m_pText = static_cast<Kovan_GUIMenu_Element_Text*>(child);
    m_uPlaceholderKey = m_pText->GetTextKey();
    // Kept now, because Draw writes over the child's text.
    m_sPlaceholder = m_pText->HasInlineText() ? m_pText->GetText() : u"";
    m_uSavedChildFlags = child->GetFlags();
    child->SetFlags(kKovanGuiAllWidgetStates, true);
    return true;
  }
  return false;
}

uint32_t Kovan_GUIMenu_Widget_TextBox::GetTextChildId() const {
  return m_pText != nullptr ? m_pText->GetId() : 0;
}

void Kovan_GUIMenu_Widget_TextBox::WriteVariable(const std::u16string& text) const {
  if (!m_xBinding.IsNamed()) return;
  // Marked before the write, so the variable is already secret when the password arrives in it.
  MarkSecret();
  Kovan_Console_SetVarText(m_xBinding.m_sName.c_str(), text.c_str());
}

// A password box's variable lists as asterisks in the console from the first time the
// box meets it on.
void Kovan_GUIMenu_Widget_TextBox::MarkSecret() const {
  Kovan_Console_Var* variable = m_bPassword ? Kovan_Console_FindVarByHash(m_xBinding.m_uHash) : nullptr;
  if (variable != nullptr) variable->secret = true;
}

std::u16string Kovan_GUIMenu_Widget_TextBox::ShownText() const {
  if (m_bPassword) {
    // A box with id 0 does not count as the one being typed in, even when the manager answers 0.
    if (Kovan_GUIMenu_GetTextEntryWidget() == GetId() && GetId() != 0)
      return std::u16string(std::min<size_t>(m_sBuffer.size(), kMaxShownAsterisks), u'*');
    return m_sBuffer.empty() ? u"" : kHiddenPassword;
  }
  if (m_sBuffer.empty() && !m_bKeepEmpty && m_pText != nullptr) {
    if (m_uPlaceholderKey == 0) return m_sPlaceholder;
    const char16_t* placeholder = m_pText->GetLocalisedText();
    return placeholder != nullptr ? placeholder : u"";
  }
  return m_sBuffer;
}

void Kovan_GUIMenu_Widget_TextBox::Draw(uint32_t stateFlags) {
  if (m_uCapacity != 0 && m_pText != nullptr) {
    // A placeholder with a key is set as the key, so the child goes on localising it; the rest
    // goes in as plain text.
    if (!m_bPassword && m_sBuffer.empty() && !m_bKeepEmpty && m_uPlaceholderKey != 0)
      m_pText->SetTextKey(m_uPlaceholderKey);
    else
      m_pText->SetText(ShownText().c_str());
  }
  Kovan_GUIMenu_Widget::Draw(stateFlags);
}

void Kovan_GUIMenu_Widget_TextBox::CopyTextBoxFields(const Kovan_GUIMenu_Widget_TextBox& other) {
  // This leaves the copy empty: the text is not taken over, and neither is the text child, which
  // belongs to the other box.
  SetCapacity(other.m_uCapacity);
  m_bPassword = other.m_uCapacity != 0 && other.m_bPassword;
  m_xBinding = other.m_xBinding;
}

void Kovan_GUIMenu_Widget_TextBox::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Widget::CopyFrom(other);
  if (other.GetType() == kKovanGuiTypeTextBox)
    CopyTextBoxFields(static_cast<const Kovan_GUIMenu_Widget_TextBox&>(other));
}

void Kovan_GUIMenu_Widget_TextBox::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  Kovan_GUIMenu_Widget::CopyPart(other, part);
  if (part == 5 && other.GetType() == kKovanGuiTypeTextBox)
    CopyTextBoxFields(static_cast<const Kovan_GUIMenu_Widget_TextBox&>(other));
}

uint32_t Kovan_GUIMenu_Widget_TextBox::Activate(uint32_t bit, uint32_t bits) {
  Kovan_GUIMenu_PlayGuiSound(1);
  if (m_uCapacity != 0) {
    // Starts the typing from the committed text and drops whatever an earlier entry left in the
    // array. The pointer passed on below holds until SetCapacity assigns the array again.
    SetBuffer(m_sBuffer);
    const char16_t* prompt = m_pText != nullptr ? m_pText->GetLocalisedText() : nullptr;
    Kovan_GUIMenu_BeginTextEntry(GetId(), m_sEntry.data(), static_cast<int32_t>(m_uCapacity), prompt);
  }
  return bit | Navigate(bits);
}

void Kovan_GUIMenu_Widget_TextBox::Update(float seconds) {
  Kovan_GUIMenu_Widget::Update(seconds);
  // A limit below 0 is final: the text is measured until it first proves taller than the box.
  if (m_pText == nullptr || m_fScrollLimit < 0.0f) return;
  Kovan_GUIMenu_TextRequest request;
  request.m_pText = m_pText->GetTextKey() != 0 ? m_pText->GetLocalisedText() : m_pText->GetText();
  request.m_iFont = m_pText->GetFontIndex();
  if (request.m_pText == nullptr || request.m_iFont < 0) return;
  request.m_xRect = m_pText->GetDesignRect();
  request.m_uFlags = kMeasureFlags;
  const float height = Kovan_GUIMenu_MeasureTextHeight(request);
  // A box 40 high with text 100 high gives -60. Text that fits gives 0 or more, which Scroll can't
  // step down to.
  m_fScrollLimit = height != 0.0f ? m_pText->GetDesignRect().Height() - height : 0.0f;
}

void Kovan_GUIMenu_Widget_TextBox::ResetScroll() {
  if (m_pText != nullptr) m_pText->SetOffsetY(0.0f);
  Kovan_GUIMenu_Widget::ResetScroll();
}

// Accept held: the stick moves the text a pixel a frame, between offset 0 and the limit
// that brings its bottom to the box's bottom.
uint32_t Kovan_GUIMenu_Widget_TextBox::Scroll(uint32_t bits) {
  if (m_uState == kKovanStateDisabled) return 0;
  const float offset = m_pText->GetOffsetY();
  if ((bits & kUpHeld) != 0) {
    m_pText->SetOffsetY(std::min(0.0f, offset + 1.0f));
    return kUpHeld;
  }
  if ((bits & kDownHeld) != 0) {
    // Tested before the step, so the text never passes the limit: at -59.5 with a limit of -60 it
    // stays where it is.
    if (offset - 1.0f >= m_fScrollLimit) m_pText->SetOffsetY(offset - 1.0f);
    return kDownHeld;
  }
  return 0;
}

uint32_t Kovan_GUIMenu_Widget_TextBox::HandleInput(const Kovan_GUIMenu_InputState& input) {
  if (m_pText == nullptr) return 0;
  const uint32_t bits = input.m_uBits;
  if ((bits & kKovanInputAccept) != 0) return Activate(kKovanInputAccept, bits);
  // Tested before Navigate, so a direction pushed while accept is held scrolls the text and does
  // not leave the box.
  if ((bits & kAcceptHeld) != 0) return Scroll(bits);
  if (input.m_bPointerValid && (bits & kKovanInputPointerPressed) != 0 &&
      Contains({input.m_fPointerX, input.m_fPointerY}))
    return Activate(kKovanInputPointerPressed, bits);
  return Navigate(bits);
}

bool Kovan_GUIMenu_Widget_TextBox::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                        int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  // The children have to exist before SetTextChild looks for one of them below.
  if (!ReadWidgetBase(context, parent) || !ReadChildren(context)) return false;
  uint32_t childId = 0, capacity = 0;
  uint8_t password = 0, keepEmpty = 0;
  stream.ReadUInt32(childId);
  // Fields a record is too old for keep their zeros; version 0 thus gives capacity 0, a box that
  // shows its child but starts no typing.
  if (v >= 1) stream.ReadUInt32(capacity);
  if (v >= 3) stream.ReadUInt8(password);
  if (v >= 4) stream.ReadUInt8(keepEmpty);
  if (!context.Check("text box")) return false;
  SetCapacity(capacity);
  m_bPassword = password != 0, m_bKeepEmpty = keepEmpty != 0;
  if (v >= 2 && !m_xBinding.Read(context)) return false;
  // An id that names no text child does not fail the read; the box then takes no input.
  SetTextChild(childId);
  return true;
}

void Kovan_GUIMenu_Widget_TextBox::OnTextEntryDone() {
  m_sBuffer.assign(m_sEntry.c_str());
  // The entry array has room for one character more than the capacity, so the text is cut again
  // here.
  if (m_sBuffer.size() > m_uCapacity) m_sBuffer.resize(m_uCapacity);
  WriteVariable(m_sBuffer);
}

bool Kovan_GUIMenu_Widget_TextBox::OnPageOpened(const Kovan_GUIMenu_Message& message) {
  MarkSecret();
  const Kovan_Console_Var* variable =
      m_xBinding.IsNamed() ? Kovan_Console_FindVarByHash(m_xBinding.m_uHash) : nullptr;
  if (m_uCapacity != 0 && variable != nullptr && variable->type == Kovan_Console_Var::String) {
    const int32_t longest = variable->max.asInt;  // characters with the terminator
    // A variable with max 17 holds 16 characters, so a box of 32 shrinks to 16. The capacity is
    // lowered here but not raised, and SetBuffer has to follow because the change empties the box.
    if (longest > 1 && static_cast<uint32_t>(longest) < m_uCapacity)
      SetCapacity(static_cast<uint32_t>(longest - 1));
    const char16_t* text = Kovan_Console_GetVarStringByHash(m_xBinding.m_uHash);
    SetBuffer(text != nullptr ? text : u"");
  }
  return Kovan_GUIMenu_Widget::OnPageOpened(message);
}

// An empty box leaves its variable empty: the placeholder is only shown, never stored.
bool Kovan_GUIMenu_Widget_TextBox::OnPageClosing(const Kovan_GUIMenu_Message&) { return true; }

bool Kovan_GUIMenu_Widget_TextBox::OnEnable(const Kovan_GUIMenu_Message& message) {
  ApplyEnable(message);
  return true;
}
