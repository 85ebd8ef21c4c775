#pragma once
// The game layer's shared maths: matrix and direction helpers, angle helpers, a ray test
// against an oriented box, a frame-rate independent approach step and a bounded text
// formatter. No state. Angles are radians, y is the vertical axis, and a rotation matrix
// is row-major, m[row][column], its columns the rotated x, y and z axes.

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// The third column of m; true.
bool BH_Math_MatrixForward(const Kovan_Matrix33& m, Kovan_Vector3* out);
// A rotation whose third column is the normalised direction (y dropped first with
// flatten), the first the side axis up x forward, the second forward x side. A direction
// along the vertical takes world x as its side axis; a zero direction (also a vertical
// one flattened) gives the identity. True.
bool BH_Math_MatrixFromDirection(const Kovan_Vector3& direction, bool flatten, Kovan_Matrix33* out);
// The same rotation with its pitch taken out (yaw and roll kept).
void BH_Math_RemovePitch(const Kovan_Matrix33& source, Kovan_Matrix33* out);
// y := 0, then (x, z) to length 1 unless the length is 0.
void BH_Math_FlattenNormalise(Kovan_Vector3* v);
// Flattens and normalises v, then its heading in [0, 2 pi) from +z towards +x.
float BH_Math_FlattenedYaw(Kovan_Vector3* v);
// Where p falls along a..b (not clamped); 0 when a and b (nearly) coincide.
float BH_Math_SegmentParameter(const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& p);
void BH_Math_LerpPoint(const Kovan_Vector3& a, const Kovan_Vector3& b, float t, Kovan_Vector3* out);
// The offset that takes p onto the line through o along the unit axis n.
void BH_Math_PerpendicularOffset(const Kovan_Vector3& o, const Kovan_Vector3& n, const Kovan_Vector3& p,
                                 Kovan_Vector3* out);
// Whether the angle lies in the arc from..to (which crosses zero when from >= to), and
// where in it (out may be null).
bool BH_Math_AngleInArc(float angle, float from, float to, float* outFraction);
// value moves towards target by min(rate x dt, 1) of the gap, dt the game frame time.
void BH_Math_Approach(float* value, float target, float rate);

// The oriented box of the ray test, as the characters keep it.
struct BH_OrientedBox {
  float m_afHalfExtents[3];
  float m_fSpare0;
  float m_afCentre[3];
  float m_fSpare1;
  float m_aafOrientation[3][4];  // rows
};
bool BH_Math_RayHitsOrientedBox(const Kovan_Vector3& origin, const Kovan_Vector3& direction, const BH_OrientedBox& box);

// Rotates s towards g by f = clamp((t2 - t1) / (t1 - t0), 0, 1) of the shortest arc
// between them; f is 1 when t1 and t0 coincide.
void BH_Math_BlendDirection(const Kovan_Vector4& s, const Kovan_Vector4& g, float t0, float t1, float t2,
                            Kovan_Vector4* out);

// Formats into a buffer of at least 256 characters, never more; returns the buffer.
char* BH_Text_Format256(char* buffer, const char* format, ...);
