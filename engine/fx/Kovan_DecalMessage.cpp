/*
 * Carries decal placements from the host to the other machines as a compact bit stream. The
 * sending side encodes a placement and passes the bytes on; the receiving side decodes them and
 * calls the matching place function. Writer and reader must handle the same fields in the same
 * order and widths, because nothing in the stream marks where a field starts. Size and rotation
 * each lead with a flag bit that lets their usual value be left out, so the position of the later
 * fields varies.
 */
#include "engine/fx/Kovan_DecalMessage.h"

#include <cmath>

#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_FXNetCodec.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr uint32_t kVariantBits = 7;
// The largest value seven bits hold, given up as an explicit variant: 0 to 126 arrive as they are,
// 127 comes back as -1.
constexpr uint32_t kNegativeVariant = 127;
constexpr uint32_t kLevelBits = 8;
constexpr float kMostSize = 10.0f;
constexpr float kTwoPi = 6.2831853f;
constexpr size_t kMostBytes = 64;

float Wrapped(float rotation) {
  // fmod keeps the sign of its argument, so a negative angle needs one more turn: -1.0 becomes
  // about 5.283.
  rotation = std::fmod(rotation, kTwoPi);
  return rotation < 0.0f ? rotation + kTwoPi : rotation;
}

void WriteOptional(Kovan_BitWriter& writer, bool plain, float value, float maximum) {
  writer.WriteBits(plain ? 0 : 1, 1);
  if (!plain) writer.WriteBits(Kovan_Net_QuantiseRange(value, 0.0f, maximum, kLevelBits), kLevelBits);
}

float ReadOptional(Kovan_BitReader& reader, float plain, float maximum) {
  // The level bits follow a 1 flag only; reading them regardless would misplace the fields after
  // them.
  if (reader.ReadBits(1) == 0) return plain;
  return Kovan_Net_DequantiseRange(reader.ReadBits(kLevelBits), 0.0f, maximum, kLevelBits);
}

void NormaliseUnlessZero(Kovan_Vector3& v) {
  // A zero vector has no direction and normalising divides by the length, so zero stays zero.
  if (v.LengthSquared() > 0.0f) v.Normalise();
}

}  // namespace

std::vector<uint8_t> Kovan_DecalMessage_Write(const Kovan_DecalPlacement& placement) {
  Kovan_BitWriter writer;
  if (!writer.Create(kMostBytes)) return {};
  writer.WriteBits(placement.m_uSetId, 32);
  writer.WriteBits(placement.m_iVariant < 0 ? kNegativeVariant : static_cast<uint32_t>(placement.m_iVariant),
                   kVariantBits);
  // A size of 1.005 counts as plain and arrives as exactly 1.0.
  WriteOptional(writer, placement.m_fSize >= 0.99f && placement.m_fSize <= 1.01f, placement.m_fSize,
                kMostSize);
  const float rotation = Wrapped(placement.m_fRotation);
  WriteOptional(writer, rotation == 0.0f, rotation, kTwoPi);
  Kovan_NetReplication_WritePosition(placement.m_xPosition, writer);
  writer.WriteBits(Kovan_NetReplication_PackDirection16(placement.m_xNormal), 16);
  writer.WriteBits(placement.m_bHasUp ? 1 : 0, 1);
  if (placement.m_bHasUp) {
    // Normalised on a copy because the placement is const and the packed form is meant for unit
    // vectors.
    Kovan_Vector3 up = placement.m_xUp;
    NormaliseUnlessZero(up);
    writer.WriteBits(Kovan_NetReplication_PackDirection16(up), 16);
  }
  size_t used = 0;
  const uint8_t* data = writer.GetData(&used);
  return std::vector<uint8_t>(data, data + used);
}

Kovan_DecalPlacement Kovan_DecalMessage_Read(const uint8_t* payload, uint32_t bytes) {
  Kovan_DecalPlacement placement;
  Kovan_BitReader reader;
  // A null payload counts as zero bytes. The flags then read as 0, which gives set 0, variant 0,
  // size 1, rotation 0 and no up vector.
  reader.Init(payload, payload != nullptr ? bytes : 0);
  placement.m_uSetId = reader.ReadBits(32);
  const uint32_t variant = reader.ReadBits(kVariantBits);
  placement.m_iVariant = variant == kNegativeVariant ? -1 : static_cast<int32_t>(variant);
  placement.m_fSize = ReadOptional(reader, 1.0f, kMostSize);
  placement.m_fRotation = ReadOptional(reader, 0.0f, kTwoPi);
  Kovan_NetReplication_ReadPosition(reader, &placement.m_xPosition);
  placement.m_xNormal = Kovan_NetReplication_UnpackDirection16(static_cast<uint16_t>(reader.ReadBits(16)));
  placement.m_bHasUp = reader.ReadBits(1) != 0;
  if (placement.m_bHasUp)
    placement.m_xUp = Kovan_NetReplication_UnpackDirection16(static_cast<uint16_t>(reader.ReadBits(16)));
  NormaliseUnlessZero(placement.m_xNormal);
  // Without a has-up bit this is still the starting value (1, 0, 0), which normalising leaves
  // unchanged.
  NormaliseUnlessZero(placement.m_xUp);
  return placement;
}

void Kovan_Decal_ReceivePlace(const uint8_t* payload, uint32_t bytes) {
  // The host is where the placement came from, so making it again would double the decal.
  if (Kovan_Net_IsHost()) return;
  const Kovan_DecalPlacement p = Kovan_DecalMessage_Read(payload, bytes);
  if (p.m_bHasUp) {
    Kovan_Decal_PlaceOriented(p.m_xPosition, p.m_xNormal, p.m_xUp, p.m_uSetId, p.m_iVariant, p.m_fSize,
                              p.m_fRotation);
  } else {
    Kovan_Decal_Place(p.m_xPosition, p.m_xNormal, p.m_uSetId, p.m_iVariant, p.m_fSize, p.m_fRotation);
  }
}

void Kovan_Decal_SendPlace(const Kovan_DecalPlacement& placement) {
  // Nothing is placed here; the host's own decal has to be made by a separate call.
  if (!Kovan_Net_IsNetworked() || !Kovan_Net_IsHost()) return;
  Kovan_FX_SendToRemoteMachines(kKovanDecalMessageId, Kovan_DecalMessage_Write(placement));
}
