#pragma once
// The vector value types in which the engine expresses positions, directions and
// colours. Kovan_Vector4 (and Kovan_Vector3A, its point-and-direction form) is 16-byte
// aligned so that it can be processed with 4-lane loads; Kovan_Vector2 and
// Kovan_Vector3 are packed floats as stored in records.

struct Kovan_Vector2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct Kovan_Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  float LengthSquared() const { return x * x + y * y + z * z; }
  float Length() const;
  // Returns the length; a non-zero vector is scaled by 1 / length, a zero vector is
  // left unchanged.
  float Normalise();
  // True when r2 is greater than the squared distance to `other` (strict); r2 is
  // already squared.
  bool IsWithinSquaredDistance(const Kovan_Vector3& other, float r2) const;
};

inline Kovan_Vector3 operator+(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Kovan_Vector3 operator-(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Kovan_Vector3 operator-(const Kovan_Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline Kovan_Vector3 operator*(const Kovan_Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Kovan_Vector3 operator*(float s, const Kovan_Vector3& a) { return a * s; }
inline float Kovan_Dot(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Kovan_Vector3 Kovan_Cross(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit copy of v (Kovan_Vector3::Normalise); a zero vector stays zero.
inline Kovan_Vector3 Kovan_Normalised(Kovan_Vector3 v) {
  v.Normalise();
  return v;
}

struct alignas(16) Kovan_Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static Kovan_Vector4 Zero() { return {}; }
  // l = length of x, y, z; when l is neither 0 nor not-a-number all four lanes are
  // divided by l. Returns l.
  float Normalise3();
  // x rows[0] + y rows[1] + z rows[2], all four lanes: a body-space vector taken to
  // world space by a body's orientation rows.
  Kovan_Vector4 RotateByRows(const Kovan_Vector4 (&rows)[3]) const;
  Kovan_Vector4 Abs() const;
  float Sum3() const { return x + y + z; }
  float Length3() const;
  Kovan_Vector3 XYZ() const { return {x, y, z}; }
};

inline Kovan_Vector4 operator+(const Kovan_Vector4& a, const Kovan_Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Kovan_Vector4 operator-(const Kovan_Vector4& a, const Kovan_Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Kovan_Vector4 operator-(const Kovan_Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline Kovan_Vector4 operator*(const Kovan_Vector4& a, float s) {
  return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline Kovan_Vector4 operator*(float s, const Kovan_Vector4& a) { return a * s; }
// Dot product of the first three lanes.
inline float Kovan_Dot3(const Kovan_Vector4& a, const Kovan_Vector4& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Cross product of the first three lanes; the fourth lane of the result is 0.
inline Kovan_Vector4 Kovan_Cross3(const Kovan_Vector4& a, const Kovan_Vector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// A Kovan_Vector4 that holds a point or a direction: w = 0.
struct Kovan_Vector3A : Kovan_Vector4 {
  static Kovan_Vector3A FromVector3(const Kovan_Vector3& v) { return {{v.x, v.y, v.z, 0.0f}}; }
  float Length() const { return Length3(); }
};

// The point of segment a..b closest to p: a + t (b - a) with t the projection of p
// clamped to [0, 1]; t = 0 for a zero-length segment.
Kovan_Vector3 Kovan_Math_ClosestPointOnSegment(const Kovan_Vector3& a, const Kovan_Vector3& b,
                                               const Kovan_Vector3& p);
// The 4-lane form; every lane follows a + t (b - a).
Kovan_Vector4 Kovan_Math_ClosestPointOnSegment(const Kovan_Vector4& a, const Kovan_Vector4& b,
                                               const Kovan_Vector4& p);

// A linear lighting sample: one coefficient row (c0, c1, c2, c3) each for red, green
// and blue. Each channel is max(0, c0 + c1 x + c2 y + c3 z) of the point; alpha is 1.
Kovan_Vector4 Kovan_Math_EvaluateLinearRgb(const Kovan_Vector4 (&coefficients)[3],
                                           const Kovan_Vector3& point);
