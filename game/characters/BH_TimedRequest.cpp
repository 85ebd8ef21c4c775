/*
 * Packs and unpacks the animation request with little-endian loads and stores at fixed byte
 * offsets, so the layout does not depend on the host's byte order or on struct padding. The
 * offsets in BH_TimedRequest_WriteNone and BH_TimedRequest_Decode must change together.
 */
#include "game/characters/BH_TimedRequest.h"

#include <bit>
#include <cstring>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

float F32At(const uint8_t* bytes, uint32_t offset) {
  return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes + offset));
}
void PutF32(uint8_t* bytes, uint32_t offset, float value) {
  Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(value), bytes + offset);
}

}  // namespace

void BH_TimedRequest_WriteNone(uint8_t* bytes) {
  std::memset(bytes, 0, kBHTimedRequestBytes);
  PutF32(bytes, 0, kBHSequenceNoTime);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(kBHSequenceNone), bytes + 4);
  // Offset 32 is w; x, y and z keep the zeros of the memset.
  PutF32(bytes, 32, 1.0f);  // the identity rotation
}

// Both buffers must hold kBHTimedRequestBytes and must not overlap, as memcpy requires.
void BH_CopyTimedRequest(uint8_t* destination, const uint8_t* source) {
  std::memcpy(destination, source, kBHTimedRequestBytes);
}

BH_SequenceRef BH_TimedRequest_Decode(const uint8_t* bytes) {
  BH_SequenceRef sequence;
  sequence.m_fStartTime = F32At(bytes, 0);
  sequence.m_iId = static_cast<int32_t>(Kovan_LoadLittleEndian32(bytes + 4));
  sequence.m_xPosition = {F32At(bytes, 8), F32At(bytes, 12), F32At(bytes, 16)};
  const Kovan_Quaternion rotation{F32At(bytes, 20), F32At(bytes, 24), F32At(bytes, 28), F32At(bytes, 32)};
  sequence.m_xOrientation = rotation.ToMatrix33();
  return sequence;
}
