/*
 * Converts damage requests and damage outcomes to and from their fixed 92-byte images. Each
 * ToPayload and its FromPayload must name the same offset for a field, since nothing in the image
 * describes its layout. The two layouts differ: the target of a request sits at 28, the victim of
 * an outcome at 56, so an image must be read by the type that wrote it.
 */
#include "game/objects/BH_DamageRecords.h"

#include <cstring>

#include "game/objects/BH_RecordImage.h"

void BH_DamageRecord::ToPayload(uint8_t* out) const {
  // The caller provides all 92 bytes. Clearing them first gives the leading word and the three
  // bytes after the flag at 88 a fixed value of 0, as no write below covers them.
  std::memset(out, 0, kBHDamagePayloadBytes);
  const BH_ImageWriter w{out};
  w.Word(4, m_uType);
  w.Word(8, m_uAttacker);
  w.Word(12, m_uSecondId);
  w.Word(16, m_uThirdId);
  w.Word(20, m_auWords[0]);
  w.Word(24, m_auWords[1]);
  w.Word(28, m_uTarget);
  w.Float(32, m_fAmount);
  w.Vector(36, m_xPosition);
  w.Vector(48, m_xDirection);
  w.Vector(60, m_xSecond);
  w.Float(72, m_fPush);
  // The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF.
  w.Word(76, static_cast<uint32_t>(m_iPassThrough));
  w.Word(80, static_cast<uint32_t>(m_iSurface));
  w.Word(84, m_uMaterial);
  out[88] = m_uFlag;
}

bool BH_DamageRecord::FromPayload(const uint8_t* payload, uint32_t length, BH_DamageRecord* out) {
  // The check comes before any read or write, so a refused payload leaves out as it was; a longer
  // one is accepted and its extra bytes ignored.
  if (payload == nullptr || length < kBHDamagePayloadBytes) return false;
  const BH_ImageReader r{payload};
  out->m_uType = r.Word(4);
  out->m_uAttacker = r.Word(8);
  out->m_uSecondId = r.Word(12);
  out->m_uThirdId = r.Word(16);
  out->m_auWords[0] = r.Word(20);
  out->m_auWords[1] = r.Word(24);
  out->m_uTarget = r.Word(28);
  out->m_fAmount = r.Float(32);
  out->m_xPosition = r.Vector(36);
  out->m_xDirection = r.Vector(48);
  out->m_xSecond = r.Vector(60);
  out->m_fPush = r.Float(72);
  out->m_iPassThrough = r.Int(76);
  out->m_iSurface = r.Int(80);
  out->m_uMaterial = r.Word(84);
  out->m_uFlag = payload[88];
  return true;
}

void BH_DamageEvent::ToPayload(uint8_t* out) const {
  std::memset(out, 0, kBHDamagePayloadBytes);
  const BH_ImageWriter w{out};
  w.Word(4, m_uType);
  // The three ids land at 8, 12 and 16, right before the position at 20.
  for (uint32_t i = 0; i < 3; ++i) w.Word(8 + 4 * i, m_auIds[i]);
  w.Vector(20, m_xPosition);
  w.Vector(32, m_xDirection);
  w.Vector(44, m_xSecond);
  w.Word(56, m_uVictim);
  w.Float(60, m_fHealth);
  w.Float(64, m_fAmount);
  w.Float(68, m_fPush);
  w.Word(72, static_cast<uint32_t>(m_iPassThrough));
  w.Float(76, m_afOutputs[0]);
  w.Float(80, m_afOutputs[1]);
  w.Word(84, static_cast<uint32_t>(m_iSurface));
  w.Word(88, m_uMaterial);
}

bool BH_DamageEvent::FromPayload(const uint8_t* payload, uint32_t length, BH_DamageEvent* out) {
  if (payload == nullptr || length < kBHDamagePayloadBytes) return false;
  const BH_ImageReader r{payload};
  out->m_uType = r.Word(4);
  for (uint32_t i = 0; i < 3; ++i) out->m_auIds[i] = r.Word(8 + 4 * i);
  out->m_xPosition = r.Vector(20);
  out->m_xDirection = r.Vector(32);
  out->m_xSecond = r.Vector(44);
  out->m_uVictim = r.Word(56);
  out->m_fHealth = r.Float(60);
  out->m_fAmount = r.Float(64);
  out->m_fPush = r.Float(68);
  out->m_iPassThrough = r.Int(72);
  out->m_afOutputs[0] = r.Float(76);
  out->m_afOutputs[1] = r.Float(80);
  out->m_iSurface = r.Int(84);
  out->m_uMaterial = r.Word(88);
  return true;
}
