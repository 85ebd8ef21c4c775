/*
 * Builds a definition from its stored body and draws it by passing one weight to its elements in
 * turn. Reading goes through the header, whose length depends on the version, then through the
 * elements, and stops at the first that fails. Elements already read stay in the list after a
 * failure.
 */
#include "engine/render/fsfx/Kovan_Fsfx_Definition.h"

#include "engine/core/stream/Kovan_Stream.h"

namespace {

uint64_t g_uNextSerial = 0;

bool ReadElement(Kovan_Stream& stream, int64_t end, std::vector<std::unique_ptr<Kovan_Fsfx_Element>>& into) {
  int32_t type = 0;
  stream.ReadInt32(type);
  if (stream.IsInError()) return false;
  std::unique_ptr<Kovan_Fsfx_Element> element(Kovan_Fsfx_CreateElement(type));
  // A type nobody creates still counts as success, so the list can be shorter than the stored
  // count.
  if (element == nullptr) return Kovan_Fsfx_SkipElementRecord(stream, end);
  if (!element->Read(stream, end)) return false;
  into.push_back(std::move(element));
  return true;
}

}  // namespace

Kovan_Fsfx_Definition::Kovan_Fsfx_Definition() : m_uSerial(++g_uNextSerial) {}

bool Kovan_Fsfx_Definition::Read(Kovan_Stream& stream, int32_t version, int64_t end) {
  m_axElements.clear();
  // Older versions store fewer fields, so without this reset a second read would keep values of
  // the first.
  m_iPriority = kKovanFsfxDefaultPriority;
  m_bExclusive = true;
  const float fullScreen[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int32_t i = 0; i < 4; ++i) m_afRegion[i] = fullScreen[i];

  char name[kKovanFsfxTextLimit] = {};
  stream.ReadUInt32(m_uNameHash).ReadPaddedText(name, sizeof(name));
  m_sName = name;
  if (version > 1) stream.ReadInt32(m_iPriority);
  if (version > 2) stream.ReadBool(m_bExclusive);
  if (version > 3) {
    for (float& value : m_afRegion) stream.ReadFloat(value);
  }
  int32_t count = 0;
  stream.ReadInt32(count);
  if (stream.IsInError() || stream.Tell() > end || count < 0) return false;
  // Dividing the room cannot overflow as multiplying the count could: 40 bytes left give 40 / 16 =
  // 2, so a count of 3 is refused before an element is created.
  if (count > (end - stream.Tell()) / kKovanFsfxSmallestElementBytes) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadElement(stream, end, m_axElements)) return false;
  }
  return true;
}

void Kovan_Fsfx_Definition::Render(float weight) const {
  for (const std::unique_ptr<Kovan_Fsfx_Element>& element : m_axElements) {
    if ((element->m_uEnableMask & 1u) != 0) element->Render(weight);
  }
}
