#pragma once
// One field at a time into or out of a message record's image, by byte offset,
// little-endian: the damage model's records and the attack records share it.

#include <bit>
#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/stream/Kovan_LittleEndian.h"

struct BH_ImageWriter {
  uint8_t* m_puBytes;
  void Word(uint32_t offset, uint32_t value) const { Kovan_StoreLittleEndian32(value, m_puBytes + offset); }
  void Float(uint32_t offset, float value) const { Word(offset, std::bit_cast<uint32_t>(value)); }
  void Vector(uint32_t offset, const Kovan_Vector3& v) const {
    Float(offset, v.x);
    Float(offset + 4, v.y);
    Float(offset + 8, v.z);
  }
};

struct BH_ImageReader {
  const uint8_t* m_puBytes;
  uint32_t Word(uint32_t offset) const { return Kovan_LoadLittleEndian32(m_puBytes + offset); }
  int32_t Int(uint32_t offset) const { return static_cast<int32_t>(Word(offset)); }
  float Float(uint32_t offset) const { return std::bit_cast<float>(Word(offset)); }
  Kovan_Vector3 Vector(uint32_t offset) const {
    return {Float(offset), Float(offset + 4), Float(offset + 8)};
  }
};
