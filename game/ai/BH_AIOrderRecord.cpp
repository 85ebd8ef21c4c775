/*
 * Unpacks an order from its bytes, keeps the latest one and works out how far the soldier is with
 * it. Decode only builds a description; Take must store it before the getters and MovementState
 * see it. The point and radius stay as raw words and become floats when read.
 */
#include "game/ai/BH_AIOrderRecord.h"

#include <bit>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_Behaviour_MoveTo.h"
#include "game/objects/BH_FollowSquad.h"

namespace {

constexpr int32_t kPointWord = 2, kRadiusWord = 6;

float WordAsFloat(uint32_t word) { return std::bit_cast<float>(word); }

}  // namespace

void BH_AIOrderRecord::Load(Kovan_Stream& stream) {
  uint32_t ignored = 0;
  stream.ReadUInt32(ignored);
}

void BH_AIOrderRecord::Save(Kovan_Stream& stream) const { stream.WriteUInt32(0); }

// Expects 52 readable bytes: seven words take the first 28, three pairs of 8 the remaining 24.
BH_AIOrderDescription BH_AIOrderRecord::Decode(const uint8_t* bytes) {
  BH_AIOrderDescription record;
  for (int32_t i = 0; i < 7; ++i) record.m_auWords[i] = Kovan_LoadLittleEndian32(bytes + 4 * i);
  for (int32_t i = 0; i < 3; ++i) {
    const uint8_t* pair = bytes + 28 + 8 * i;
    // The first word of a pair is the low half, which GetSharedTarget relies on: words 5 and 1
    // give 0x100000005.
    record.m_auPairs[i] = uint64_t{Kovan_LoadLittleEndian32(pair)} | uint64_t{Kovan_LoadLittleEndian32(pair + 4)} << 32;
  }
  return record;
}

bool BH_AIOrderRecord::Take(const BH_AIOrderDescription& record) {
  // Compared before the new record replaces the old, which GetKind and GetGuid read. The count
  // makes a first order news even when it matches the default kind 0 and guid 999.
  const bool news = m_iCount == 0 || record.m_auWords[0] != GetKind() || record.m_auWords[1] != GetGuid();
  m_xRecord = record;
  ++m_iCount;
  return news;
}

Kovan_Vector3 BH_AIOrderRecord::GetPoint() const {
  const uint32_t* words = m_xRecord.m_auWords + kPointWord;
  return {WordAsFloat(words[0]), WordAsFloat(words[1]), WordAsFloat(words[2])};
}

float BH_AIOrderRecord::GetRadius() const { return WordAsFloat(m_xRecord.m_auWords[kRadiusWord]); }

int32_t BH_AIOrderRecord::MovementState(const Kovan_Vector3& position) {
  if (m_iCount == 0) return m_iState = kBHOrderIdle;
  const float reach = GetRadius() > 0.0f ? GetRadius() : kBHMoveToArrivalRadius;
  // Squares spare a root, and standing exactly at the reach counts as there.
  const bool there = (position - GetPoint()).LengthSquared() <= reach * reach;
  switch (GetKind()) {
    case kBHFollowOrderHold:
      m_iState = kBHOrderIdle;
      break;
    case kBHFollowOrderGoTo:
      m_iState = there ? kBHOrderArrived : kBHOrderMoving;
      break;
    case kBHFollowOrderFacingPoint:
    case kBHFollowOrderBreachPosition:
      m_iState = there ? kBHOrderAtPoint : kBHOrderMoving;
      break;
    // Other kinds keep the earlier state, which is why it is a member and not worked out afresh.
    default:
      break;
  }
  return m_iState;
}
