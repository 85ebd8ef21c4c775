// The D3DX matrix helpers: row vectors, left-handed projection, inverse.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Kovan_D3DX9Math.h"

namespace {

// Checks the matrix helpers by building small matrices, pushing points through them as row vectors
// and comparing with values worked out by hand. The tests share no state; the inverse test
// compares whole matrices through this element-wise helper, whose failure message gives the row
// and column.
void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
  }
}

TEST(GfxMath, TranslationMovesRowVectors) {
  D3DXMATRIX translation;
  D3DXMatrixTranslation(&translation, 1, 2, 3);
  const D3DXVECTOR3 point = {1, 1, 1};
  D3DXVECTOR3 moved;
  D3DXVec3TransformCoord(&moved, &point, &translation);
  EXPECT_EQ(moved.x, 2.0f);
  EXPECT_EQ(moved.z, 4.0f);
  D3DXVec3TransformNormal(&moved, &point, &translation);
  EXPECT_EQ(moved.x, 1.0f);  // directions ignore the translation
}

TEST(GfxMath, MultiplyAppliesTheLeftMatrixFirst) {
  D3DXMATRIX rotate, translate, both;
  D3DXMatrixRotationZ(&rotate, 3.14159265f / 2);
  D3DXMatrixTranslation(&translate, 10, 0, 0);
  // Rotation first takes (1, 0, 0) to (0, 1, 0), and the shift then gives (10, 1, 0); the opposite
  // order would give (0, 11, 0).
  D3DXMatrixMultiply(&both, &rotate, &translate);
  const D3DXVECTOR3 x = {1, 0, 0};
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &x, &both);
  EXPECT_NEAR(out.x, 10.0f, 1e-5f);
  EXPECT_NEAR(out.y, 1.0f, 1e-5f);
}

TEST(GfxMath, InverseUndoesAnAffineMatrixAndRefusesSingularOnes) {
  D3DXMATRIX a, b, m, inverse, product, identity;
  D3DXMatrixRotationY(&a, 0.7f);
  D3DXMatrixTranslation(&b, 3, -2, 5);
  D3DXMatrixMultiply(&m, &a, &b);
  // Stretching one element stops the upper 3x3 being a pure rotation, so merely transposing it
  // would not pass as an inverse.
  m.m[0][0] *= 2.0f;
  float determinant = 0.0f;
  ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
  D3DXMatrixMultiply(&product, &m, &inverse);
  ExpectNear(product, *D3DXMatrixIdentity(&identity), 1e-5f);
  D3DXMATRIX singular;
  D3DXMatrixScaling(&singular, 1, 0, 1);
  EXPECT_EQ(D3DXMatrixInverse(&inverse, &determinant, &singular), nullptr);
  // The earlier call left a nonzero determinant here, so zero shows that it is written even when
  // the inverse is refused.
  EXPECT_EQ(determinant, 0.0f);
}

TEST(GfxMath, PerspectiveFovLHMapsNearAndFarToZeroAndOne) {
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 2, 2.0f, 1.0f, 100.0f);
  EXPECT_NEAR(projection.m[0][0], 0.5f, 1e-6f);
  EXPECT_NEAR(projection.m[1][1], 1.0f, 1e-6f);
  // This element copies view z into w, so the transform below divides by depth.
  EXPECT_EQ(projection.m[2][3], 1.0f);
  for (float z : {1.0f, 100.0f}) {
    const D3DXVECTOR3 point = {0, 0, z};
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &projection);
    EXPECT_NEAR(out.z, z == 1.0f ? 0.0f : 1.0f, 1e-6f);
  }
}

TEST(GfxMath, LookAtLHPutsTheTargetOnPositiveZ) {
  const D3DXVECTOR3 eye = {0, 0, -5};
  const D3DXVECTOR3 at = {0, 0, 0};
  const D3DXVECTOR3 up = {0, 1, 0};
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &at, &view);
  // The eye sits 5 units behind the origin, looking along +z; a right-handed view would give -5.
  EXPECT_NEAR(out.z, 5.0f, 1e-6f);
  EXPECT_NEAR(out.x, 0.0f, 1e-6f);
}

}  // namespace
