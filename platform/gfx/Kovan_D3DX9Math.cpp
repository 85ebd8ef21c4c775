/*
 * Builds and applies 4x4 matrices for row vectors, so a translation sits in row 3 and a product a
 * x b applies a first. Builders fill the caller's matrix and return the same pointer, which lets
 * calls be nested; the inverse is the one function that can return null instead. The three vector
 * transforms share one row-times-matrix helper and differ in the w they feed in and in whether
 * they divide by the resulting w.
 */
#include "platform/gfx/Kovan_D3DX9Math.h"

#include <cmath>

namespace {
D3DXVECTOR3 Subtract(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged rather than being divided by zero. Example: (3, 0, 4) has
// length 5 and gives (0.6, 0, 0.8).
D3DXVECTOR3 Normalize(const D3DXVECTOR3& v) {
  const float length = std::sqrt(Dot(v, v));
  return length > 0.0f ? D3DXVECTOR3{v.x / length, v.y / length, v.z / length} : v;
}

// Each out[c] is the dot product of the row with column c. The arrays must be distinct, because in
// is read again for every column.
void TransformRow(const float in[4], const D3DXMATRIX& m, float out[4]) {
  for (int c = 0; c < 4; ++c)
    out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
}

// Turns axis a towards axis b for a positive angle and leaves the other axes alone. With a = 0, b
// = 1 and a quarter turn, (1, 0, 0) becomes (0, 1, 0). Swapping a and b reverses the turn.
D3DXMATRIX* Rotation(D3DXMATRIX* out, float angle, int a, int b) {
  D3DXMatrixIdentity(out);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  out->m[a][a] = c;
  out->m[a][b] = s;
  out->m[b][a] = -s;
  out->m[b][b] = c;
  return out;
}
}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX();
  for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // Built apart from out: if out is a or b, writing directly would destroy elements that later
  // sums still read.
  D3DXMATRIX result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      result.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] +
                       a->m[r][3] * b->m[3][c];
    }
  }
  *out = result;
  return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  // An in-place transpose would write [0][1] and then read it back as the source of [1][0], so the
  // result is collected first.
  D3DXMATRIX result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) result.m[r][c] = m->m[c][r];
  }
  *out = result;
  return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  // Cofactor expansion in double precision, then one division by the determinant.
  double a[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) a[r][c] = m->m[r][c];
  }
  double inverse[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double minor[3][3];
      for (int i = 0, mi = 0; i < 4; ++i) {
        // Leaving out row c and column r, not row r and column c, makes each cofactor land already
        // transposed, so no separate transpose step follows.
        if (i == c) continue;
        for (int j = 0, mj = 0; j < 4; ++j) {
          if (j == r) continue;
          minor[mi][mj++] = a[i][j];
        }
        ++mi;
      }
      const double det3 = minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
                          minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
                          minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
      inverse[r][c] = ((r + c) % 2 == 0 ? 1.0 : -1.0) * det3;
    }
  }
  // Expands along row 0, reusing the cofactors now found in column 0 of the inverse.
  const double det =
      a[0][0] * inverse[0][0] + a[0][1] * inverse[1][0] + a[0][2] * inverse[2][0] + a[0][3] * inverse[3][0];
  if (determinant != nullptr) *determinant = static_cast<float>(det);
  // Only an exact zero counts as singular. The determinant has been stored by then, so the caller
  // still receives it when null is returned.
  if (det == 0.0) return nullptr;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out->m[r][c] = static_cast<float>(inverse[r][c] / det);
  }
  return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  // Row 3 is multiplied by the vector's w, so points (w = 1) move and directions (w = 0) do not.
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out->m[0][0] = x;
  out->m[1][1] = y;
  out->m[2][2] = z;
  return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) { return Rotation(out, angle, 1, 2); }
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  // About y the sine terms sit the other way round: (z, x) rather than (x, z).
  return Rotation(out, angle, 2, 0);
}
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) { return Rotation(out, angle, 0, 1); }

// Scales depth so that zNear maps to 0 and zFar to 1 after the divide by w. With 1 and 101, [2][2]
// is 1.01 and [3][2] is -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1. The two planes must
// differ and aspect must not be zero.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar) {
  *out = D3DXMATRIX();
  const float yScale = 1.0f / std::tan(fovY * 0.5f);
  out->m[0][0] = yScale / aspect;
  out->m[1][1] = yScale;
  out->m[2][2] = zFar / (zFar - zNear);
  // Copies view depth into w; [3][3] must stay zero, which is why this starts from a cleared
  // matrix and not from identity.
  out->m[2][3] = 1.0f;
  out->m[3][2] = -zNear * zFar / (zFar - zNear);
  return out;
}

// Depth is linear and w stays 1. With zNear 1 and zFar 5, z = 5 gives 5 x 0.25 - 0.25 = 1.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar) {
  D3DXMatrixIdentity(out);
  out->m[0][0] = 2.0f / width;
  out->m[1][1] = 2.0f / height;
  out->m[2][2] = 1.0f / (zFar - zNear);
  out->m[3][2] = zNear / (zNear - zFar);
  return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  // The cross product order makes the axes left-handed. yAxis needs no normalising, being the
  // product of two perpendicular unit vectors. If up is parallel to the view direction, the x and
  // y axes become zero.
  const D3DXVECTOR3 zAxis = Normalize(Subtract(*at, *eye));
  const D3DXVECTOR3 xAxis = Normalize(Cross(*up, zAxis));
  const D3DXVECTOR3 yAxis = Cross(zAxis, xAxis);
  D3DXMatrixIdentity(out);
  const D3DXVECTOR3 axes[3] = {xAxis, yAxis, zAxis};
  for (int c = 0; c < 3; ++c) {
    out->m[0][c] = axes[c].x;
    out->m[1][c] = axes[c].y;
    out->m[2][c] = axes[c].z;
    // Moves the eye to the origin, measured along each camera axis. An eye at (0, 0, -5) looking
    // at the origin places the origin at depth 5.
    out->m[3][c] = -Dot(axes[c], *eye);
  }
  return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const float in[4] = {v->x, v->y, v->z, 1.0f};
  float r[4];
  TransformRow(in, *m, r);
  // A zero w is replaced by 1, so the undivided coordinates are returned instead of infinities.
  const float w = r[3] != 0.0f ? r[3] : 1.0f;
  *out = {r[0] / w, r[1] / w, r[2] / w};
  return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  // With w = 0, row 3 adds nothing, so translation is ignored. The result is not renormalised.
  const float in[4] = {v->x, v->y, v->z, 0.0f};
  float r[4];
  TransformRow(in, *m, r);
  *out = {r[0], r[1], r[2]};
  return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
  const float in[4] = {v->x, v->y, v->z, v->w};
  float r[4];
  TransformRow(in, *m, r);
  *out = {r[0], r[1], r[2], r[3]};
  return out;
}
