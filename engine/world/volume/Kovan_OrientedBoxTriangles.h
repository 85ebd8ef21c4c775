#pragma once
// The twelve triangles of an oriented box's faces, handed out one at a time to the
// contact code that treats a box like any triangle soup.

#include "engine/core/math/Kovan_Bounds.h"

class Kovan_OrientedBox::TriangleIterator {
 public:
  static constexpr int kTriangleCount = 12;

  // Starts before the first triangle (index -1) and computes the corners.
  void Begin(const Kovan_OrientedBox& box);
  // The eight corners c + sx hx X + sy hy Y + sz hz Z of the current box.
  void ComputeCorners();
  // Moves to the next triangle; the index stops at 12 (past the last).
  void Next();
  // The current triangle's corners (fourth lanes 0); false outside 0 to 11.
  bool Get(Kovan_Vector4 (&corners)[3]) const;
  int GetIndex() const { return m_iIndex; }

 private:
  const Kovan_OrientedBox* m_pxBox = nullptr;
  Kovan_Vector4 m_axCorners[8];
  int m_iIndex = -1;
};
