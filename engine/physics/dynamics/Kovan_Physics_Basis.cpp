#include "engine/physics/dynamics/Kovan_Physics_Basis.h"

#include <cmath>

namespace Kovan_Physics_Basis {

void SetIdentity(Kovan_Physics_Rows& rows) {
  rows[0] = {1.0f, 0.0f, 0.0f, 0.0f};
  rows[1] = {0.0f, 1.0f, 0.0f, 0.0f};
  rows[2] = {0.0f, 0.0f, 1.0f, 0.0f};
}

void Copy(const Kovan_Physics_Rows& from, Kovan_Physics_Rows& to) {
  for (int i = 0; i < 3; ++i) to[i] = from[i];
}

Kovan_Matrix33 ToMatrix33(const Kovan_Physics_Rows& rows) {
  Kovan_Matrix33 matrix;
  for (int i = 0; i < 3; ++i) matrix.SetColumn(i, rows[i].XYZ());
  return matrix;
}

void FromMatrix33(const Kovan_Matrix33& matrix, Kovan_Physics_Rows& rows) {
  for (int i = 0; i < 3; ++i) rows[i] = Kovan_Vector3A::FromVector3(matrix.GetColumn(i));
}

void Multiply(const Kovan_Physics_Rows& a, const Kovan_Physics_Rows& b, Kovan_Physics_Rows& out) {
  Kovan_Physics_Rows result;
  for (int i = 0; i < 3; ++i) result[i] = a[i].x * b[0] + a[i].y * b[1] + a[i].z * b[2];
  Copy(result, out);
}

void Transpose(const Kovan_Physics_Rows& rows, Kovan_Physics_Rows& out) {
  Kovan_Physics_Rows result;
  result[0] = {rows[0].x, rows[1].x, rows[2].x, 0.0f};
  result[1] = {rows[0].y, rows[1].y, rows[2].y, 0.0f};
  result[2] = {rows[0].z, rows[1].z, rows[2].z, 0.0f};
  Copy(result, out);
}

void Orthonormalise(Kovan_Physics_Rows& rows) {
  rows[1].Normalise3();
  rows[2] = rows[2] - Kovan_Dot3(rows[1], rows[2]) * rows[1];
  rows[2].Normalise3();
  rows[0] = Kovan_Cross3(rows[1], rows[2]);
}

void Turn(Kovan_Physics_Rows& rows, const Kovan_Vector4& rotation) {
  for (int i = 0; i < 3; ++i) rows[i] = rows[i] + Kovan_Cross3(rotation, rows[i]);
  Orthonormalise(rows);
}

Kovan_Vector4 ToBodySpace(const Kovan_Physics_Rows& rows, const Kovan_Vector4& v) {
  return {Kovan_Dot3(rows[0], v), Kovan_Dot3(rows[1], v), Kovan_Dot3(rows[2], v), 0.0f};
}

Kovan_Vector4 ApplyDiagonal(const Kovan_Physics_Rows& rows, const Kovan_Vector4& diagonal,
                            const Kovan_Vector4& v) {
  const Kovan_Vector4 local = ToBodySpace(rows, v);
  const Kovan_Vector4 scaled = {local.x * diagonal.x, local.y * diagonal.y, local.z * diagonal.z, 0.0f};
  return scaled.RotateByRows(rows);
}

Kovan_Vector4 MultiplyTensor(const Kovan_Physics_Rows& tensor, const Kovan_Vector4& v) {
  return ToBodySpace(tensor, v);
}

}  // namespace Kovan_Physics_Basis
