#include "engine/gui/Kovan_GUIMenuStatusText.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"

namespace {

constexpr size_t kFontNameSize = 1024;
constexpr uint32_t kClipToBox = 0x100, kWrap = 0x80;

}  // namespace

const Kovan_GUIMenu_StatusCondition* Kovan_GUIMenu_Element_StatusText::GetCondition(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(m_axConditions.size()) ? &m_axConditions[index] : nullptr;
}

bool Kovan_GUIMenu_Element_StatusText::RemoveCondition(int32_t index) {
  if (GetCondition(index) == nullptr) return false;
  m_axConditions.erase(m_axConditions.begin() + index);
  return true;
}

bool Kovan_GUIMenu_Element_StatusText::SwapConditions(int32_t first, int32_t second) {
  if (GetCondition(first) == nullptr || GetCondition(second) == nullptr) return false;
  std::swap(m_axConditions[first], m_axConditions[second]);
  return true;
}

void Kovan_GUIMenu_Element_StatusText::Choose(int32_t value) {
  m_iValue = value;
  m_uCurrentTable = m_uCurrentKey = 0;
  for (const Kovan_GUIMenu_StatusCondition& condition : m_axConditions) {
    if (!Kovan_GUIMenu_Compare(value, condition.m_uComparison, condition.m_iThreshold)) continue;
    m_uCurrentTable = condition.m_uTable, m_uCurrentKey = condition.m_uKey;
    std::copy_n(condition.m_afColour, 4, m_afCurrentColour);
    return;
  }
}

void Kovan_GUIMenu_Element_StatusText::Update(float seconds) {
  Kovan_GUIMenu_Element::Update(seconds);
  Choose(m_xBinding.IsNamed() ? m_xBinding.GetInt() : m_iValue);
}

void Kovan_GUIMenu_Element_StatusText::CopyStatusFields(const Kovan_GUIMenu_Object& other) {
  if (other.GetType() != kKovanGuiTypeStatusText || &other == this) return;
  const auto& source = static_cast<const Kovan_GUIMenu_Element_StatusText&>(other);
  m_xBinding = source.m_xBinding, m_uFontHash = source.m_uFontHash, m_iFont = -1;
  m_fSize = source.m_fSize, m_uTextFlags = source.m_uTextFlags, m_axConditions = source.m_axConditions;
  m_pReveal = source.m_pReveal != nullptr ? std::make_unique<Kovan_TextEffect>() : nullptr;
  if (m_pReveal != nullptr) m_pReveal->CopyFrom(*source.m_pReveal);
}

void Kovan_GUIMenu_Element_StatusText::CopyFrom(const Kovan_GUIMenu_Object& other) {
  Kovan_GUIMenu_Element::CopyFrom(other);
  CopyStatusFields(other);
}

void Kovan_GUIMenu_Element_StatusText::CopyPart(const Kovan_GUIMenu_Object& other, int32_t part) {
  Kovan_GUIMenu_Element::CopyPart(other, part);
  if (part == 5) CopyStatusFields(other);
}

bool Kovan_GUIMenu_Element_StatusText::Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent,
                                            int32_t v) {
  Kovan_Stream& stream = context.m_xStream;
  if (!ReadObjectLayer(context, parent) || !ReadElementBase(context, parent)) return false;
  if (v <= 1) {
    std::string font;
    if (!Kovan_GUIMenu_ReadPadded(context, kFontNameSize, &font)) return false;
    m_uFontHash = font.empty() ? 0 : Kovan_Hash_NameNoCase(font.c_str());
  } else {
    stream.ReadUInt32(m_uFontHash);
  }
  stream.ReadFloat(m_fSize).ReadUInt32(m_uTextFlags);
  if (!context.Check("status text") || !m_xBinding.Read(context)) return false;
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (!context.Holds(count, 28, "status conditions")) return false;
  m_axConditions.assign(count, {});
  for (Kovan_GUIMenu_StatusCondition& condition : m_axConditions) {
    stream.ReadUInt32(condition.m_uComparison).ReadInt32(condition.m_iThreshold);
    if (v >= 1) stream.ReadUInt32(condition.m_uTable);
    else condition.m_uTable = Kovan_Hash_NameNoCase("Menu");
    stream.ReadUInt32(condition.m_uKey);
    for (float& channel : condition.m_afColour) stream.ReadFloat(channel);
  }
  if (!context.Check("status conditions") || !ReadChildren(context)) return false;
  m_pReveal.reset();
  if (v >= 3) {
    uint8_t reveal = 0;
    stream.ReadUInt8(reveal);
    if (reveal != 0) m_pReveal = std::make_unique<Kovan_TextEffect>();
    if (m_pReveal != nullptr && !m_pReveal->Read(stream)) return context.Fail("status text reveal");
  }
  return context.Check("status text");
}

void Kovan_GUIMenu_Element_StatusText::DrawElement(uint32_t, const Kovan_GUIMenu_Rect& rect) {
  if (m_uCurrentTable == 0 || m_uCurrentKey == 0 || m_fSize == 0.0f || !Kovan_Localisation_IsInitialised()) return;
  const char16_t* text = Kovan_Localisation_GetText(m_uCurrentTable, m_uCurrentKey);
  if (text == nullptr) return;
  if (m_iFont == -1 && m_uFontHash != 0) m_iFont = Kovan_GUIMenu_FindFont(m_uFontHash);
  Kovan_GUIMenu_TextRequest request;
  request.m_pText = text;
  request.m_xRect = {std::trunc(rect.left), std::trunc(rect.top), rect.right, rect.bottom};
  request.m_fSize = Kovan_GUIMenu_ScaleTextSize(m_fSize, m_uTextFlags, m_xDesignRect, GetScreenRect());
  request.m_pReveal = Kovan_GUIMenu_StepReveal(m_pReveal.get());
  request.m_uFlags = m_uTextFlags | kClipToBox | kWrap;
  request.m_iFont = m_iFont;
  request.m_iBlend = static_cast<int32_t>(m_uBlendMode);
  const auto channel = [](float value) {
    return static_cast<uint32_t>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f));
  };
  request.m_uColour = channel(m_afCurrentColour[3]) << 24 | channel(m_afCurrentColour[0]) << 16 |
                      channel(m_afCurrentColour[1]) << 8 | channel(m_afCurrentColour[2]);
  Kovan_GUIMenu_DrawText(request);
}
