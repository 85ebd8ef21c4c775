/*
 * Tests a point by projecting its offset from the centre onto three axes of a frame built from the
 * volume's direction, after a cheaper distance test.
 */
#include "zell/route/Zell_OrientedBox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Kovan_Matrix.h"

bool Zell_Math_IsInOrientedBox(const Kovan_Vector3& position, const Kovan_Vector3& centre,
                               const Zell_OrientedVolume& volume) {
  const Kovan_Vector3 offset = position - centre;
  // With radius 3 and half height 4 the reach is 4, so an offset of 3 and 4 along the first two
  // axes, 5 long, is already out.
  const float reach = std::max(volume.m_fRadius, volume.m_fHalfHeight);
  if (offset.LengthSquared() > reach * reach) return false;
  const float length = volume.m_xDirection.Length();
  // A zero direction gives no frame and would divide by zero, so nothing counts as inside.
  if (length <= 0.0f) return false;
  const Kovan_Matrix33 frame = Kovan_Matrix33::FromDirection(volume.m_xDirection * (1.0f / length));
  const Kovan_Vector3 first = frame.GetColumn(0), second = frame.GetColumn(1), third = frame.GetColumn(2);
  return std::fabs(Kovan_Dot(offset, first)) <= volume.m_fRadius &&
         std::fabs(Kovan_Dot(offset, second)) <= volume.m_fHalfHeight &&
         std::fabs(Kovan_Dot(offset, third)) <= volume.m_fRadius;
}
