/*
 * Turns an oriented box into triangles by computing its eight corners once and then looking up
 * three of them per triangle. Call Begin, then Next before each Get, until Get returns false.
 */
#include "engine/world/volume/Kovan_OrientedBoxTriangles.h"

namespace {

// Corner signs (x, y, z) of k1 .. k8.
constexpr float kCornerSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
                                      {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {-1, 1, 1}};

// Triangles as corner numbers (0 = k1), two per face.
constexpr int kTriangles[Kovan_OrientedBox::TriangleIterator::kTriangleCount][3] = {
    {0, 5, 1}, {0, 4, 5}, {3, 2, 6}, {3, 6, 7}, {3, 4, 0}, {3, 7, 4},
    {2, 1, 5}, {2, 5, 6}, {3, 1, 2}, {3, 0, 1}, {7, 6, 5}, {7, 5, 4}};

}  // namespace

void Kovan_OrientedBox::TriangleIterator::Begin(const Kovan_OrientedBox& box) {
  // The box is kept by address and read again by a later ComputeCorners, so it must still exist
  // then. That call refreshes the corners of a changed box without moving the index.
  m_pxBox = &box;
  m_iIndex = -1;
  ComputeCorners();
}

void Kovan_OrientedBox::TriangleIterator::ComputeCorners() {
  if (m_pxBox == nullptr) return;
  const Kovan_OrientedBox& box = *m_pxBox;
  const Kovan_Vector4 half[3] = {box.axes[0] * box.halfExtents.x, box.axes[1] * box.halfExtents.y,
                                 box.axes[2] * box.halfExtents.z};
  for (int k = 0; k < 8; ++k) {
    Kovan_Vector4 corner = box.centre + half[0] * kCornerSigns[k][0] + half[1] * kCornerSigns[k][1] +
                           half[2] * kCornerSigns[k][2];
    corner.w = 0.0f;
    m_axCorners[k] = corner;
  }
}

void Kovan_OrientedBox::TriangleIterator::Next() {
  if (m_iIndex < kTriangleCount) ++m_iIndex;
}

bool Kovan_OrientedBox::TriangleIterator::Get(Kovan_Vector4 (&corners)[3]) const {
  if (m_pxBox == nullptr || m_iIndex < 0 || m_iIndex >= kTriangleCount) return false;
  // Index 0 picks corners 0, 5 and 1, which all have z sign -1 and so lie on one face.
  for (int i = 0; i < 3; ++i) corners[i] = m_axCorners[kTriangles[m_iIndex][i]];
  return true;
}
