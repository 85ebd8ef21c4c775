#pragma once
// One full-screen effect: its name hash (the key everywhere), its elements in file order
// (owned), its render priority (lower first), its screen region (fractions of the back
// buffer, x and y the top-left corner) and whether it is exclusive. The FSX2 body:
// name hash, name (kept for reports), priority (version 2 on), exclusive (3 on), region (4 on),
// element count and per element its type id and record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/fsfx/Kovan_Fsfx_Element.h"

class Kovan_Stream;

inline constexpr int32_t kKovanFsfxDefaultPriority = 5;
// The smallest element in a body: its type id and the three record words.
inline constexpr int64_t kKovanFsfxSmallestElementBytes = 16;

class Kovan_Fsfx_Definition {
 public:
  Kovan_Fsfx_Definition();

  // Drops the elements held, then reads the body of chunk version `version` without
  // passing `end` (a Tell position). False for a truncated body, a count or size beyond
  // `end` or a negative one: the definition then keeps the elements read before the fault.
  bool Read(Kovan_Stream& stream, int32_t version, int64_t end);
  // Every element whose enable mask has bit 0, in list order.
  void Render(float weight) const;

  uint32_t m_uNameHash = 0;
  std::string m_sName;  // cut to kKovanFsfxTextLimit - 1 characters
  int32_t m_iPriority = kKovanFsfxDefaultPriority;
  float m_afRegion[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height
  bool m_bExclusive = true;
  std::vector<std::unique_ptr<Kovan_Fsfx_Element>> m_axElements;
  // Creation order: the fixed tie-break between definitions of one priority.
  uint64_t m_uSerial = 0;
};
