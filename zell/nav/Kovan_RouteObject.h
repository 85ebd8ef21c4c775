#pragma once
// A placed route object as the graph's chunk carries it. Nothing in the running game keeps
// them: the only lasting effect of reading them is the object id counter.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

struct Kovan_RouteObject {
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;  // identity
  uint32_t m_uValue = 0;
  uint32_t m_uId = 0;

  // Lead word (not 0: the record ends there), id, position, orientation x y z w, value.
  void Read(Kovan_Stream& stream);
  // The same form with lead word 0.
  void Write(Kovan_Stream& stream) const;
};
