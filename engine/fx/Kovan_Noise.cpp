/*
 * Computes smooth gradient noise in one to three dimensions from a shuffled table of random
 * directions, and builds vector fields out of it. The tables are filled once from the global
 * generator; until then the gradients are zero and so is all noise. Each lookup splits its
 * coordinates into a cell and a fraction, hashes the cell's corners through the permutation and
 * blends their gradients. The pattern repeats every 16 units along each axis.
 */
#include "engine/fx/Kovan_Noise.h"

#include <cstdint>

#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_RandomDirection.h"

namespace {

constexpr int32_t kCells = 16;
// Corner lookups add up to 16 + 15 = 31 without wrapping, so the tables continue past the 16 cells
// with a repeat of their start.
constexpr int32_t kTableSize = 34;
constexpr int32_t kWrapped = kTableSize - kCells;
constexpr float kLatticeOffset = 4096.0f;

int32_t g_aiPermutation[kTableSize] = {};
Kovan_Vector3 g_axGradient[kTableSize] = {};
bool g_bBuilt = false;

float Fade(float f) { return f * f * (3.0f - 2.0f * f); }
float FadeSlope(float f) { return 6.0f * f * (1.0f - f); }

struct Cell {
  int32_t index;
  float fraction;
};

// Truncation after the offset: the floor for inputs above -4096.
Cell CellOf(float c) {
  // For -0.25 this is 4095.75: the whole part 4095 masks to cell 15 and the fraction is 0.75.
  const float shifted = c + kLatticeOffset;
  const int32_t whole = static_cast<int32_t>(shifted);
  return {whole & (kCells - 1), shifted - static_cast<float>(whole)};
}

// Interpolates corner contributions with the fades; `dimensions` corners per axis of 2.
// Gradient lookup and offsets are the caller's, through `corner`.
template <int Dimensions, typename Corner>
float Blend(const float (&fractions)[Dimensions], Corner corner, float* derivative) {
  float value = 0.0f;
  float partial[2] = {0.0f, 0.0f};
  // Each bit of the mask picks the near or far corner on one axis: in three dimensions, 5 means
  // far on x and z, near on y.
  for (int32_t mask = 0; mask < (1 << Dimensions); ++mask) {
    int32_t bits[Dimensions];
    float weight = 1.0f;
    float weights[Dimensions];
    float slopes[Dimensions];
    float offset[Dimensions];
    for (int32_t axis = 0; axis < Dimensions; ++axis) {
      bits[axis] = (mask >> axis) & 1;
      const float s = Fade(fractions[axis]);
      weights[axis] = bits[axis] != 0 ? s : 1.0f - s;
      slopes[axis] = bits[axis] != 0 ? FadeSlope(fractions[axis]) : -FadeSlope(fractions[axis]);
      offset[axis] = fractions[axis] - static_cast<float>(bits[axis]);
      weight *= weights[axis];
    }
    const Kovan_Vector3& gradient = corner(bits);
    const float g[3] = {gradient.x, gradient.y, gradient.z};
    float contribution = 0.0f;
    for (int32_t axis = 0; axis < Dimensions; ++axis) contribution += g[axis] * offset[axis];
    value += weight * contribution;
    // Only the first two axes get a derivative, so the 3D noise also writes just two values.
    for (int32_t axis = 0; axis < 2 && axis < Dimensions; ++axis) {
      // Multiplied up afresh, since dividing the weight by this axis's own would fail where that
      // is 0.
      float others = 1.0f;
      for (int32_t other = 0; other < Dimensions; ++other) {
        if (other != axis) others *= weights[other];
      }
      // The product rule: the weight's slope times the contribution, plus the weight times the
      // gradient.
      partial[axis] += slopes[axis] * others * contribution + weight * g[axis];
    }
  }
  if (derivative != nullptr) {
    derivative[0] = partial[0];
    derivative[1] = partial[1];
  }
  return value;
}

}  // namespace

void Kovan_Noise_InitGradient() {
  // A repeated call draws nothing from the generator and leaves the pattern unchanged.
  if (g_bBuilt) return;
  Kovan_Random& generator = Kovan_Random_Global();
  for (int32_t i = 0; i < kCells; ++i) {
    g_aiPermutation[i] = i;
    g_axGradient[i] = Kovan_Random_DirectionOnSphere(generator);
  }
  // Swaps alone move the entries, so the table still holds each of 0..15 once.
  for (int32_t i = kCells - 1; i >= 1; --i) {
    const int32_t j = static_cast<int32_t>((generator.Step() >> 1) & (kCells - 1));
    const int32_t swapped = g_aiPermutation[i];
    g_aiPermutation[i] = g_aiPermutation[j];
    g_aiPermutation[j] = swapped;
  }
  // The last two steps read entries 16 and 17, which the first two have just written.
  for (int32_t i = 0; i < kWrapped; ++i) {
    g_aiPermutation[kCells + i] = g_aiPermutation[i];
    g_axGradient[kCells + i] = g_axGradient[i];
  }
  g_bBuilt = true;
}

bool Kovan_Noise_IsBuilt() { return g_bBuilt; }

// The value is 0 at whole numbers, where the slope is that corner's gradient. Halfway between them
// it is a quarter of d - e.
float Kovan_Noise_1D(float x, float* derivative) {
  const Cell cell = CellOf(x);
  const float f = cell.fraction;
  const float d = g_axGradient[g_aiPermutation[cell.index]].x;
  const float e = g_axGradient[g_aiPermutation[cell.index + 1]].x;
  const float nearValue = d * f;
  const float farValue = e * (f - 1.0f);
  if (derivative != nullptr) {
    const float f2 = f * f;
    const float f3 = f2 * f;
    *derivative = (1.0f - 9.0f * f2 + 8.0f * f3) * d - (6.0f * f - 15.0f * f2 + 8.0f * f3) * e;
  }
  return nearValue + Fade(f) * (farValue - nearValue);
}

float Kovan_Noise_2D(float x, float y, float* derivative) {
  const Cell cx = CellOf(x);
  const Cell cy = CellOf(y);
  const float fractions[2] = {cx.fraction, cy.fraction};
  return Blend<2>(
      fractions,
      [&](const int32_t (&bits)[2]) -> const Kovan_Vector3& {
        return g_axGradient[g_aiPermutation[(cy.index + bits[1]) + g_aiPermutation[cx.index + bits[0]]]];
      },
      derivative);
}

float Kovan_Noise_3D(float x, float y, float z, float* derivative) {
  const Cell cx = CellOf(x);
  const Cell cy = CellOf(y);
  const Cell cz = CellOf(z);
  const float fractions[3] = {cx.fraction, cy.fraction, cz.fraction};
  return Blend<3>(
      fractions,
      [&](const int32_t (&bits)[3]) -> const Kovan_Vector3& {
        // The z cell is added after the last permutation, so it steps directly through the
        // gradient table.
        return g_axGradient[(cz.index + bits[2]) +
                            g_aiPermutation[(cy.index + bits[1]) + g_aiPermutation[cx.index + bits[0]]]];
      },
      derivative);
}

// No component depends on its own coordinate, so the field has no divergence: it swirls without
// sources or sinks.
Kovan_Vector3 Kovan_Noise_Field2D(const Kovan_Vector3& p) {
  return {Kovan_Noise_2D(p.y, p.z, nullptr), Kovan_Noise_2D(p.z, p.x, nullptr), Kovan_Noise_2D(p.x, p.y, nullptr)};
}

// Here t is the third noise axis, so the same kind of field changes smoothly as t advances.
Kovan_Vector3 Kovan_Noise_Field3D(const Kovan_Vector3& p, float t) {
  return {Kovan_Noise_3D(p.y, p.z, t, nullptr), Kovan_Noise_3D(p.z, p.x, t, nullptr),
          Kovan_Noise_3D(p.x, p.y, t, nullptr)};
}
