#include "zell/nav/Kovan_RouteDirections.h"

#include <array>
#include <cmath>

namespace {

constexpr int32_t kSplits = 5;
constexpr int32_t kSphereCount = 252;
// Two computed points closer than this are one (the quantised points are not exactly
// unit, so their distance tells, not their dot product).
constexpr float kSamePointSquared = 1e-6f;

using Table = std::array<Kovan_Vector3, kKovanRouteDirectionCount>;

Kovan_Vector3 Normalised(const Kovan_Vector3& v) { return v * (1.0f / v.Length()); }

// The point a fraction t of the way from a to b along their great circle.
Kovan_Vector3 Slerp(const Kovan_Vector3& a, const Kovan_Vector3& b, double t) {
  const double cosine = std::fmax(-1.0, std::fmin(1.0, double{Kovan_Dot(a, b)}));
  const double angle = std::acos(cosine);
  if (angle < 1e-9) return a;
  const double s = std::sin(angle);
  const auto wa = static_cast<float>(std::sin((1.0 - t) * angle) / s);
  const auto wb = static_cast<float>(std::sin(t * angle) / s);
  return a * wa + b * wb;
}

float Quantised(float value) { return std::nearbyint(value * 16384.0f) * kKovanRouteDirectionStep; }

// The twelve corners: the top, an upper ring at 72 degree steps from +x, a lower ring
// turned by 36 degrees, the bottom.
std::array<Kovan_Vector3, 12> Corners() {
  std::array<Kovan_Vector3, 12> corners;
  const double ringZ = 1.0 / std::sqrt(5.0);
  const double ringR = 2.0 / std::sqrt(5.0);
  corners[0] = {0.0f, 0.0f, 1.0f};
  for (int32_t k = 0; k < 5; ++k) {
    const double upper = k * 2.0 * M_PI / 5.0;
    const double lower = upper + M_PI / 5.0;
    corners[1 + k] = {static_cast<float>(ringR * std::cos(upper)),
                      static_cast<float>(ringR * std::sin(upper)), static_cast<float>(ringZ)};
    corners[6 + k] = {static_cast<float>(ringR * std::cos(lower)),
                      static_cast<float>(ringR * std::sin(lower)), static_cast<float>(-ringZ)};
  }
  corners[11] = {0.0f, 0.0f, -1.0f};
  return corners;
}

// The twenty faces as corner triples, the first corner the apex the rows grow from:
// the top five, the ten of the middle band, the bottom five.
std::array<std::array<int32_t, 3>, 20> Faces() {
  std::array<std::array<int32_t, 3>, 20> faces;
  for (int32_t k = 0; k < 5; ++k) {
    const int32_t u0 = 1 + k, u1 = 1 + (k + 1) % 5, l0 = 6 + k, l1 = 6 + (k + 1) % 5;
    faces[k] = {0, u0, u1};
    faces[5 + 2 * k] = {u0, l0, u1};
    faces[6 + 2 * k] = {u1, l0, l1};
    faces[15 + k] = {11, l1, l0};
  }
  return faces;
}

void AddIfNew(Table& table, int32_t* count, const Kovan_Vector3& point) {
  for (int32_t i = 0; i < *count; ++i) {
    if ((table[i] - point).LengthSquared() < kSamePointSquared) return;
  }
  if (*count < kSphereCount) table[(*count)++] = point;
}

Table Build() {
  Table table{};
  int32_t count = 0;
  const auto corners = Corners();
  for (const auto& face : Faces()) {
    const Kovan_Vector3 &apex = corners[face[0]], &left = corners[face[1]], &right = corners[face[2]];
    for (int32_t row = 0; row <= kSplits; ++row) {
      const Kovan_Vector3 a = Slerp(apex, left, double(row) / kSplits);
      const Kovan_Vector3 b = Slerp(apex, right, double(row) / kSplits);
      for (int32_t column = 0; column <= row; ++column) {
        const Kovan_Vector3 p = row == 0 ? apex : Normalised(Slerp(a, b, double(column) / row));
        AddIfNew(table, &count, {Quantised(p.x), Quantised(p.y), Quantised(p.z)});
      }
    }
  }
  table[252] = {0.0f, -1.0f, 0.0f};
  table[253] = {0.0f, 1.0f, 0.0f};
  table[254] = {1.0f, 0.0f, 0.0f};
  return table;
}

const Table& Directions() {
  static const Table table = Build();
  return table;
}

}  // namespace

const Kovan_Vector3& Kovan_RouteDirections_Get(uint8_t index) {
  return Directions()[index < kKovanRouteDirectionCount ? index : 0];
}

uint8_t Kovan_RouteDirections_Nearest(const Kovan_Vector3& direction) {
  uint8_t best = 0;
  float bestDot = -2.0f;
  for (int32_t i = 0; i < kKovanRouteDirectionCount; ++i) {
    const float dot = Kovan_Dot(Directions()[i], direction);
    if (dot > bestDot) {
      bestDot = dot;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}
