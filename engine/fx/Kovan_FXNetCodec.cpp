#include "engine/fx/Kovan_FXNetCodec.h"

#include <cmath>

uint32_t Kovan_Net_QuantiseRange(float value, float minimum, float maximum, uint32_t bits) {
  const uint32_t levels = 1u << bits;
  if (value <= minimum) return 0;
  if (value >= maximum) return levels - 1;
  return 1 + static_cast<uint32_t>(
                 std::floor((value - minimum) / (maximum - minimum) * static_cast<float>(levels - 2)));
}

float Kovan_Net_DequantiseRange(uint32_t level, float minimum, float maximum, uint32_t bits) {
  const uint32_t levels = 1u << bits;
  if (level == 0) return minimum;
  if (level >= levels - 1) return maximum;
  return minimum + (static_cast<float>(level) - 0.5f) / static_cast<float>(levels - 2) * (maximum - minimum);
}
