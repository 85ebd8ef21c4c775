/*
 * Turns effect values into small integer levels and back, and hands finished payloads to the
 * engine's message dispatcher. Both ends must use the same range and bit count, since neither
 * travels with the level.
 */
#include "engine/fx/Kovan_FXNetCodec.h"

#include <cmath>
#include <cstring>

#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

// With 4 bits over 0..1 there are 16 levels: 0.5 gives 1 + floor(0.5 * 14) = 8, which reads back
// as 7.5 / 14, about 0.536.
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

// An empty payload is still sent, only without the copy; false means that the allocation failed.
bool Kovan_FX_SendToRemoteMachines(uint16_t id, const std::vector<uint8_t>& payload) {
  const uint32_t length = static_cast<uint32_t>(payload.size());
  Kovan_Message* message = Kovan_Message_Alloc(id, length, 0, nullptr);
  if (message == nullptr) return false;
  if (length != 0) std::memcpy(message->m_pPayload, payload.data(), length);
  message->m_uDestination = kKovanRouteRemoteMachines;
  Kovan_Message_Send(message, true, true);
  return true;
}
