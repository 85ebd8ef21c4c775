#pragma once
// Row bases: an orientation kept as three 16-byte rows, row i being body axis i in world
// space. A body-space vector v is v.x row 0 + v.y row 1 + v.z row 2 in world space.

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

using Kovan_Physics_Rows = Kovan_Vector4[3];

namespace Kovan_Physics_Basis {

void SetIdentity(Kovan_Physics_Rows& rows);
void Copy(const Kovan_Physics_Rows& from, Kovan_Physics_Rows& to);
// The 3x3 matrix whose column i holds row i (the fourth lanes are dropped).
Kovan_Matrix33 ToMatrix33(const Kovan_Physics_Rows& rows);
// The rows whose row i is column i of the matrix.
void FromMatrix33(const Kovan_Matrix33& matrix, Kovan_Physics_Rows& rows);
// out = a x b: row i of out = a[i].x b[0] + a[i].y b[1] + a[i].z b[2]. out may alias b.
void Multiply(const Kovan_Physics_Rows& a, const Kovan_Physics_Rows& b, Kovan_Physics_Rows& out);
void Transpose(const Kovan_Physics_Rows& rows, Kovan_Physics_Rows& out);
// Row 1 is normalised; row 2 loses its part along row 1 and is normalised; row 0
// becomes row 1 x row 2. A row of zero length keeps its direction unchanged (no NaN).
void Orthonormalise(Kovan_Physics_Rows& rows);
// Each row a becomes a + w x a (a small turn by the rotation vector w), then the rows
// are orthonormalised.
void Turn(Kovan_Physics_Rows& rows, const Kovan_Vector4& rotation);
// World-space vector v taken into body space: (row0 . v, row1 . v, row2 . v).
Kovan_Vector4 ToBodySpace(const Kovan_Physics_Rows& rows, const Kovan_Vector4& v);
// R^T diag(d) R applied to v, with R the rows: the world-space form of a diagonal
// body-space tensor.
Kovan_Vector4 ApplyDiagonal(const Kovan_Physics_Rows& rows, const Kovan_Vector4& diagonal,
                            const Kovan_Vector4& v);
// The symmetric matrix rows (3x3 tensor) times v.
Kovan_Vector4 MultiplyTensor(const Kovan_Physics_Rows& tensor, const Kovan_Vector4& v);

}  // namespace Kovan_Physics_Basis
