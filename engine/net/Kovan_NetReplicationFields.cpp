/*
 * Describes replicated payloads as lists of typed fields and packs, unpacks and compares those
 * fields. A list is created in a registry, filled through the Add calls and sized by Finalise; a
 * field's index in it is its code in the stream. WriteField and ReadField are mirror images that
 * switch on the field type, so a change to one needs the matching change in the other. No field
 * widths travel with the data: both peers need equal lists and the same position layout, which is
 * shared state here and also enters the packed sizes.
 */
#include "engine/net/Kovan_NetReplicationFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/net/Kovan_NetPackedHeader.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// With its sign bit a yaw takes 16 bits, the 2 bytes that FieldBits reports.
constexpr uint32_t kYawCodeBits = 15;
constexpr uint32_t kTextCountBits = 7;
constexpr uint32_t kTextClassBits = 2;

// The registry owns the lists, and the pointers given out stay valid until DestroyLists. As a
// function-local static it exists by its first use, even from another static's constructor.
std::unordered_map<uint32_t, std::unique_ptr<Kovan_NetReplication_FieldList>>& Registry() {
  static std::unordered_map<uint32_t, std::unique_ptr<Kovan_NetReplication_FieldList>> lists;
  return lists;
}

uint32_t KeyOf(uint16_t id, uint16_t type) { return static_cast<uint32_t>(id) << 16 | type; }

// Sets the widths of position components. Finalise counts them into a list's packed size, so a
// change afterwards leaves sizes that no longer match what WriteField produces.
Kovan_NetReplication_PositionLayout g_layout;

// The same bits into every writer of a set.
struct Writers {
  Kovan_BitWriter* const* list;
  int32_t count;
  void Bits(uint32_t value, uint32_t bits) const {
    for (int32_t i = 0; i < count; ++i) list[i]->WriteBits(value, bits);
  }
};

// A shift by 32 is undefined for a 32-bit value, hence the separate case; Mask(5) is 31.
uint32_t Mask(uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// Copies wider values with memcpy because payload offsets need not be aligned. Narrow values are
// zero-extended: an int8 of -1 loads as 255, and a width of 0 gives 0.
uint32_t LoadWord(const void* at, uint32_t bytes) {
  uint32_t value = 0;
  if (bytes == 1) value = *static_cast<const uint8_t*>(at);
  if (bytes == 2) {
    uint16_t half = 0;
    std::memcpy(&half, at, 2);
    value = half;
  }
  if (bytes == 4) std::memcpy(&value, at, 4);
  return value;
}

void StoreWord(void* at, uint32_t bytes, uint32_t value) {
  if (bytes == 1) *static_cast<uint8_t*>(at) = static_cast<uint8_t>(value);
  if (bytes == 2) {
    const auto half = static_cast<uint16_t>(value);
    std::memcpy(at, &half, 2);
  }
  if (bytes == 4) std::memcpy(at, &value, 4);
}

float LoadFloat(const void* at, int32_t index = 0) {
  float value = 0.0f;
  std::memcpy(&value, static_cast<const uint8_t*>(at) + 4 * index, 4);
  return value;
}

void StoreFloat(void* at, int32_t index, float value) {
  std::memcpy(static_cast<uint8_t*>(at) + 4 * index, &value, 4);
}

// Takes the bit pattern, not the number, so full floats cross without rounding.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}

float FloatOf(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, 4);
  return value;
}

// Counts the floats in the payload, not on the wire: a yaw still occupies a whole quaternion, 16
// bytes, in the message.
uint32_t FloatCount(uint8_t type) {
  switch (type) {
    case kKovanNetFieldFloat:
    case kKovanNetFieldRangedFloat:
      return 1;
    case kKovanNetFieldFloat2:
      return 2;
    case kKovanNetFieldVector:
    case kKovanNetFieldVectorPerAxis:
    case kKovanNetFieldPosition:
      return 3;
    case kKovanNetFieldQuaternion:
    case kKovanNetFieldYaw:
    case kKovanNetFieldCompressedQuaternion:
      return 4;
    default:
      return 0;
  }
}

// Integer widths of the integer types, by type and storage.
uint32_t IntegerBytes(const Kovan_NetReplication_Field& field) {
  switch (field.type) {
    case kKovanNetFieldInt8:
    case kKovanNetFieldUInt8:
      return 1;
    case kKovanNetFieldInt16:
    case kKovanNetFieldUInt16:
      return 2;
    // Only 8-bit storage is a single byte; a packed integer with other storage is loaded and
    // stored as four.
    case kKovanNetFieldPackedInt:
      return field.storageBits == 8 ? 1 : 4;
    case kKovanNetFieldInt32:
    case kKovanNetFieldUInt32:
    case kKovanNetFieldBitGroup:
    case kKovanNetFieldPackedUInt:
      return 4;
    default:
      return 0;
  }
}

Kovan_Quaternion LoadQuaternion(const void* at) {
  return {LoadFloat(at, 0), LoadFloat(at, 1), LoadFloat(at, 2), LoadFloat(at, 3)};
}

void StoreQuaternion(void* at, const Kovan_Quaternion& q) {
  StoreFloat(at, 0, q.x);
  StoreFloat(at, 1, q.y);
  StoreFloat(at, 2, q.z);
  StoreFloat(at, 3, q.w);
}

// The heading of a rotation: its angle about the y axis.
double YawOf(const Kovan_Quaternion& q) {
  return std::atan2(2.0 * (q.w * q.y + q.x * q.z), 1.0 - 2.0 * (q.x * q.x + q.y * q.y));
}

// Cuts the circle into 32768 steps of about 0.011 degrees, rounding down; 90 degrees gives 0.25 *
// 32768 = 8192.
uint32_t YawCode(const Kovan_Quaternion& q) {
  double yaw = YawOf(q);
  if (yaw < 0.0) yaw += kTwoPi;
  // A tiny negative angle can round to exactly a full turn in the addition above, and belongs at
  // code 0.
  if (yaw >= kTwoPi) yaw -= kTwoPi;
  return std::min(static_cast<uint32_t>(yaw / kTwoPi * 32768.0), Mask(kYawCodeBits));
}

// The half angle lies below pi, so the sine gives no negative y. Negating y and w yields the same
// rotation with the sender's sign of y: code 8192 returns (0, 0.707, 0, 0.707) or (0, -0.707, 0,
// -0.707).
Kovan_Quaternion YawQuaternion(uint32_t code, bool negative) {
  const double half = static_cast<double>(code) / 32768.0 * kTwoPi * 0.5;
  Kovan_Quaternion q{0.0f, static_cast<float>(std::sin(half)), 0.0f, static_cast<float>(std::cos(half))};
  if ((q.y < 0.0f) != negative) {
    q.y = -q.y;
    q.w = -q.w;
  }
  return q;
}

uint32_t RangedCode(float value, const Kovan_NetReplication_Field& field) {
  const double range = static_cast<double>(field.rangeMax) - field.rangeMin;
  const double top = static_cast<double>(Mask(field.packedBits));
  const double clamped = std::clamp(static_cast<double>(value), static_cast<double>(field.rangeMin),
                                    static_cast<double>(field.rangeMax));
  uint32_t code = range > 0.0 ? static_cast<uint32_t>((clamped - field.rangeMin) / range * top) : 0;
  // Code 0 is reserved for exactly rangeMin. With 8 bits over 0 to 1, 0.001 scales to 0.255 and
  // would be truncated to 0, but is sent as 1 and read back as about 0.0039; an input below the
  // minimum also becomes 1.
  if (code == 0 && value != field.rangeMin) code = 1;
  return code;
}

// Both ends of the range have a code of their own: 0 maps to rangeMin and the all-ones code to
// rangeMax.
float RangedValue(uint32_t code, const Kovan_NetReplication_Field& field) {
  const double top = static_cast<double>(Mask(field.packedBits));
  return static_cast<float>(code / top * (static_cast<double>(field.rangeMax) - field.rangeMin) +
                            field.rangeMin);
}

// sizeValue counts bytes; one 16-bit unit is kept for the terminator, so 32 bytes hold 15
// characters.
uint32_t TextLimit(const Kovan_NetReplication_Field& field) {
  return field.sizeValue / 2 > 0 ? field.sizeValue / 2 - 1 : 0;
}

char16_t TextChar(const void* at, uint32_t index) {
  char16_t c = 0;
  std::memcpy(&c, static_cast<const uint8_t*>(at) + 2 * index, 2);
  return c;
}

// Sends a count, a width class and the characters, all at the width the largest one needs. "Bob"
// takes 9 + 3 * 7 = 30 bits; one character above 255 raises the whole text to 16 bits each. The
// 7-bit count limits a text to 127 characters.
void WriteText(const Kovan_NetReplication_Field& field, const void* value, const Writers& out) {
  const uint32_t limit = std::min<uint32_t>(TextLimit(field), Mask(kTextCountBits));
  uint32_t count = 0;
  uint32_t widthClass = 0;
  while (count < limit && TextChar(value, count) != 0) {
    const char16_t c = TextChar(value, count++);
    widthClass = std::max(widthClass, c > 255 ? 2u : (c > 127 ? 1u : 0u));
  }
  const uint32_t width = widthClass == 2 ? 16 : (widthClass == 1 ? 8 : 7);
  out.Bits(count, kTextCountBits);
  out.Bits(widthClass, kTextClassBits);
  for (uint32_t i = 0; i < count; ++i) out.Bits(TextChar(value, i), width);
}

void ReadText(const Kovan_NetReplication_Field& field, uint8_t* at, Kovan_BitReader& reader) {
  const uint32_t count = reader.ReadBits(kTextCountBits);
  const uint32_t widthClass = reader.ReadBits(kTextClassBits);
  // Class 3 is not written by WriteText and is read as 16 bits.
  const uint32_t width = widthClass >= 2 ? 16 : (widthClass == 1 ? 8 : 7);
  const uint32_t limit = TextLimit(field);
  uint32_t kept = 0;
  // Every sent character is read, so the stream stays in step even when the buffer is
  // smaller than the sender's.
  for (uint32_t i = 0; i < count; ++i) {
    const auto c = static_cast<char16_t>(reader.ReadBits(width));
    if (kept < limit) std::memcpy(at + 2 * kept++, &c, 2);
  }
  // `kept` is at most the limit, so the terminator fits the buffer; units after it keep their old
  // content.
  if (field.sizeValue >= 2) std::memset(at + 2 * kept, 0, 2);
}

// Sends the parts from the lowest bit upwards: with firstBit 4 and widths 3 and 5, bits 4 to 6 go
// first, then bits 7 to 11.
void WriteBitGroup(const Kovan_NetReplication_Field& field, uint32_t word, const Writers& out) {
  uint32_t bit = field.firstBit;
  for (uint8_t i = 0; i < field.widthCount; ++i) {
    const uint32_t width = field.widths[i];
    out.Bits((word >> bit) & Mask(width), width);
    bit += width;
  }
}

uint32_t ReadBitGroup(const Kovan_NetReplication_Field& field, uint32_t word, Kovan_BitReader& reader) {
  uint32_t bit = field.firstBit;
  for (uint8_t i = 0; i < field.widthCount; ++i) {
    const uint32_t width = field.widths[i];
    const uint32_t mask = Mask(width) << bit;
    // Replaces only this part's bits, since the rest of the word may belong to other fields.
    word = (word & ~mask) | ((reader.ReadBits(width) << bit) & mask);
    bit += width;
  }
  return word;
}

uint32_t GroupMask(const Kovan_NetReplication_Field& field) {
  return Mask(field.packedBits) << field.firstBit;
}

}  // namespace

uint32_t Kovan_NetReplication_Field::StorageBytes() const {
  if (type == kKovanNetFieldWideText) return sizeValue;
  const uint32_t integer = IntegerBytes(*this);
  return integer != 0 ? integer : 4 * FloatCount(type);
}

Kovan_NetReplication_FieldList::Kovan_NetReplication_FieldList(uint16_t id, uint16_t type, int32_t maxFields,
                                                               uint16_t unpackedLength)
    : id_(id),
      type_(type),
      maxFields_(std::min(maxFields, kKovanNetMaxFields)),
      unpackedLength_(unpackedLength) {
  fields_.reserve(static_cast<size_t>(std::max(maxFields_, 0)));
}

// Adds all `count` elements or none. The order of the calls fixes the field codes, so peers must
// add the same fields in the same order.
bool Kovan_NetReplication_FieldList::Append(const Kovan_NetReplication_Field& field, int32_t count) {
  if (count <= 0 || FieldCount() + count > maxFields_) return false;
  const uint32_t step = field.StorageBytes();
  // A type beyond the known ones stores and writes nothing, but still takes its field
  // codes, so that the codes of the fields after it match those of a peer's list.
  const bool writesNothing = field.type > kKovanNetFieldPackedUInt;
  if ((step == 0 && !writesNothing) || field.offset + step * static_cast<uint32_t>(count) > unpackedLength_)
    return false;
  for (int32_t i = 0; i < count; ++i) {
    Kovan_NetReplication_Field next = field;
    // Two vectors from offset 8 get offsets 8 and 20 and need a payload of at least 32 bytes.
    next.offset = static_cast<uint16_t>(field.offset + step * static_cast<uint32_t>(i));
    fields_.push_back(next);
  }
  return true;
}

// For a wide text `bits` is the buffer size in bytes, since sizeValue takes it unchanged;
// packedBits is capped to fit its 8 bits.
bool Kovan_NetReplication_FieldList::AddField(const char*, uint8_t type, uint16_t offset, uint16_t bits,
                                              int32_t count, uint8_t mode, float tolerance) {
  Kovan_NetReplication_Field field;
  field.type = type;
  field.offset = offset;
  field.storageBits = bits;
  field.packedBits = static_cast<uint8_t>(std::min<uint16_t>(bits, 255));
  field.sizeValue = bits;
  field.mode = mode;
  const bool squared =
      type == kKovanNetFieldVector || type == kKovanNetFieldFloat2 || type == kKovanNetFieldPosition;
  // Changed compares squared distances for vectors and positions, so a tolerance of 0.5 is stored
  // as 0.25.
  field.tolerance = squared ? tolerance * tolerance : tolerance;
  return Append(field, count);
}

bool Kovan_NetReplication_FieldList::AddIntField(const char*, uint8_t type, uint16_t offset,
                                                 uint16_t storageBits, uint8_t packedBits, int32_t count,
                                                 uint8_t mode) {
  if (packedBits == 0 || packedBits > 32) return false;
  Kovan_NetReplication_Field field;
  field.type = type;
  field.offset = offset;
  field.storageBits = field.sizeValue = storageBits;
  field.packedBits = packedBits;
  field.mode = mode;
  return Append(field, count);
}

bool Kovan_NetReplication_FieldList::AddRangedField(const char*, uint8_t type, uint16_t offset,
                                                    uint16_t storageBits, uint8_t packedBits, float minimum,
                                                    float maximum, int32_t count, uint8_t mode,
                                                    float tolerance) {
  // Zero bits would make the top code 0, by which RangedValue divides.
  if (packedBits == 0 || packedBits > 32) return false;
  Kovan_NetReplication_Field field;
  field.type = type;
  field.offset = offset;
  field.storageBits = field.sizeValue = storageBits;
  field.packedBits = packedBits;
  field.rangeMin = minimum;
  field.rangeMax = maximum;
  field.mode = mode;
  field.tolerance = tolerance;
  return Append(field, count);
}

// The type argument is ignored. Without `widths` each part is one bit wide; otherwise widths are
// read until the total is reached, the last cut to fit: 3 and 5 with a total of 6 become 3 and 3.
bool Kovan_NetReplication_FieldList::AddBitGroup(const char*, uint8_t, uint16_t offset, uint16_t storageBits,
                                                 uint8_t totalBits, uint8_t firstBit, uint8_t mode,
                                                 const uint8_t* widths) {
  if (totalBits == 0 || firstBit + totalBits > 32) return false;
  Kovan_NetReplication_Field field;
  field.type = kKovanNetFieldBitGroup;
  field.offset = offset;
  field.storageBits = field.sizeValue = storageBits;
  field.packedBits = totalBits;
  field.firstBit = firstBit;
  field.mode = mode;
  uint32_t sum = 0;
  while (sum < totalBits && field.widthCount < kKovanNetMaxGroupWidths) {
    uint32_t width = 1;
    if (widths != nullptr) {
      width = widths[field.widthCount];
      if (width == 0) break;
    }
    width = std::min(width, totalBits - sum);
    field.widths[field.widthCount++] = static_cast<uint8_t>(width);
    sum += width;
  }
  // A zero width or a full width table can end the loop early. A group that does not cover its
  // bits is refused, because GroupMask takes totalBits as the sum of the parts.
  if (sum != totalBits) return false;
  return Append(field, 1);
}

// Run this after the last Add call, as Append does not update the size. Loose bits are summed
// before rounding: a yaw and three 5-bit fields give 2 + (15 + 7) / 8 = 4 bytes.
void Kovan_NetReplication_FieldList::Finalise() {
  uint32_t bytes = 0;
  uint32_t bits = 0;
  for (const Kovan_NetReplication_Field& field : fields_) {
    uint32_t fieldBytes = 0, fieldBits = 0;
    Kovan_NetReplication_FieldBits(field, &fieldBytes, &fieldBits);
    bytes += fieldBytes;
    bits += fieldBits;
  }
  packedSize_ = static_cast<uint16_t>(bytes + (bits + 7) / 8);
}

Kovan_NetReplication_FieldList* Kovan_NetReplication_CreateList(uint16_t id, uint16_t type, int32_t maxFields,
                                                                uint16_t unpackedLength) {
  auto& registry = Registry();
  const uint32_t key = KeyOf(id, type);
  // A second list under the same key is refused instead of replacing the first, whose pointer may
  // be in use.
  if (registry.count(key) != 0) return nullptr;
  auto list = std::make_unique<Kovan_NetReplication_FieldList>(id, type, maxFields, unpackedLength);
  Kovan_NetReplication_FieldList* made = list.get();
  registry.emplace(key, std::move(list));
  return made;
}

// Tries the exact type, then the list registered under type 0, which serves the types without a
// list of their own.
Kovan_NetReplication_FieldList* Kovan_NetReplication_FindList(uint16_t id, uint16_t type) {
  auto& registry = Registry();
  auto found = registry.find(KeyOf(id, type));
  if (found == registry.end()) found = registry.find(KeyOf(id, 0));
  return found != registry.end() ? found->second.get()
                                 : Kovan_NetReplication_FindDescriptorFallback(id, type);
}

Kovan_NetReplication_FieldList* Kovan_NetReplication_FindDescriptorFallback(uint16_t, uint16_t) {
  return nullptr;
}

// Invalidates the pointers handed out, so their holders must be cleared with it, as
// Kovan_NetReplication_Reset does.
void Kovan_NetReplication_DestroyLists() { Registry().clear(); }

void Kovan_NetReplication_FieldBits(const Kovan_NetReplication_Field& field, uint32_t* bytes,
                                    uint32_t* bits) {
  *bytes = 0;
  *bits = 0;
  switch (field.type) {
    case kKovanNetFieldYaw:
      *bytes = 2;
      break;
    // Each of the three components adds a sign bit to its whole and fraction bits.
    case kKovanNetFieldPosition:
      *bits = g_layout.xBits + g_layout.yBits + g_layout.zBits + 3u * g_layout.fractionBits + 3u;
      break;
    case kKovanNetFieldCompressedQuaternion:
    case kKovanNetFieldPackedUInt:
      *bits = 32;
      break;
    // An upper bound: the full buffer at 16 bits a character, plus the count and the class.
    case kKovanNetFieldWideText:
      *bits = kTextCountBits + kTextClassBits;
      *bytes = field.sizeValue;
      break;
    default:
      // Here the size is the bit count given at registration, so a vector must be added with 96
      // bits for the packed size to match its three floats.
      if (field.type <= kKovanNetFieldBitGroup) *bits = field.packedBits;
      break;
  }
}

void Kovan_NetReplication_WriteField(const Kovan_NetReplication_Field& field, const void* value,
                                     Kovan_BitWriter* const* writers, int32_t writerCount) {
  const Writers out{writers, writerCount};
  switch (field.type) {
    case kKovanNetFieldInt8:
    case kKovanNetFieldUInt8:
    case kKovanNetFieldInt16:
    case kKovanNetFieldUInt16:
    case kKovanNetFieldInt32:
    case kKovanNetFieldUInt32:
      out.Bits(LoadWord(value, IntegerBytes(field)), IntegerBytes(field) * 8);
      break;
    case kKovanNetFieldFloat:
    case kKovanNetFieldVector:
    case kKovanNetFieldFloat2:
    case kKovanNetFieldVectorPerAxis:
    case kKovanNetFieldQuaternion:
      for (uint32_t i = 0; i < FloatCount(field.type); ++i)
        out.Bits(FloatBits(LoadFloat(value, static_cast<int32_t>(i))), 32);
      break;
    case kKovanNetFieldYaw: {
      const Kovan_Quaternion q = LoadQuaternion(value);
      out.Bits(q.y < 0.0f ? 1 : 0, 1);
      out.Bits(YawCode(q), kYawCodeBits);
      break;
    }
    case kKovanNetFieldPosition:
      for (int32_t i = 0; i < 3; ++i) {
        const uint32_t whole = i == 0 ? g_layout.xBits : (i == 1 ? g_layout.yBits : g_layout.zBits);
        out.Bits(Kovan_NetReplication_QuantiseComponent(LoadFloat(value, i), whole, g_layout.fractionBits),
                 whole + g_layout.fractionBits + 1);
      }
      break;
    case kKovanNetFieldRangedFloat:
      out.Bits(RangedCode(LoadFloat(value), field), field.packedBits);
      break;
    case kKovanNetFieldPackedInt:
      // Only the low packedBits travel, and ReadField stores them zero-extended.
      out.Bits(LoadWord(value, IntegerBytes(field)) & Mask(field.packedBits), field.packedBits);
      break;
    case kKovanNetFieldCompressedQuaternion:
      out.Bits(LoadQuaternion(value).Compress(), 32);
      break;
    case kKovanNetFieldBitGroup:
      WriteBitGroup(field, LoadWord(value, 4), out);
      break;
    case kKovanNetFieldWideText:
      WriteText(field, value, out);
      break;
    case kKovanNetFieldPackedUInt:
      for (int32_t i = 0; i < writerCount; ++i) Kovan_Net_WritePackedUInt(LoadWord(value, 4), *writers[i]);
      break;
    default:
      break;
  }
}

// `record` is the start of the whole payload, unlike the `value` of WriteField, which already
// points at the field.
void Kovan_NetReplication_ReadField(const Kovan_NetReplication_Field& field, uint8_t* record,
                                    Kovan_BitReader& reader) {
  uint8_t* at = record + field.offset;
  switch (field.type) {
    case kKovanNetFieldInt8:
    case kKovanNetFieldUInt8:
    case kKovanNetFieldInt16:
    case kKovanNetFieldUInt16:
    case kKovanNetFieldInt32:
    case kKovanNetFieldUInt32:
      StoreWord(at, IntegerBytes(field), reader.ReadBits(IntegerBytes(field) * 8));
      break;
    case kKovanNetFieldFloat:
    case kKovanNetFieldVector:
    case kKovanNetFieldFloat2:
    case kKovanNetFieldVectorPerAxis:
    case kKovanNetFieldQuaternion:
      for (uint32_t i = 0; i < FloatCount(field.type); ++i)
        StoreFloat(at, static_cast<int32_t>(i), FloatOf(reader.ReadBits(32)));
      break;
    case kKovanNetFieldYaw: {
      const bool negative = reader.ReadBits(1) != 0;
      StoreQuaternion(at, YawQuaternion(reader.ReadBits(kYawCodeBits), negative));
      break;
    }
    case kKovanNetFieldPosition:
      for (int32_t i = 0; i < 3; ++i) {
        const uint32_t whole = i == 0 ? g_layout.xBits : (i == 1 ? g_layout.yBits : g_layout.zBits);
        const uint32_t code = reader.ReadBits(whole + g_layout.fractionBits + 1);
        StoreFloat(at, i, Kovan_NetReplication_DequantiseComponent(code, whole, g_layout.fractionBits));
      }
      break;
    case kKovanNetFieldRangedFloat:
      StoreFloat(at, 0, RangedValue(reader.ReadBits(field.packedBits), field));
      break;
    case kKovanNetFieldPackedInt:
      StoreWord(at, IntegerBytes(field), reader.ReadBits(field.packedBits));
      break;
    case kKovanNetFieldCompressedQuaternion:
      StoreQuaternion(at, Kovan_Quaternion::Decompress(reader.ReadBits(32)));
      break;
    case kKovanNetFieldBitGroup:
      // Starts from the word already in the record, so bits outside the group survive.
      StoreWord(at, 4, ReadBitGroup(field, LoadWord(at, 4), reader));
      break;
    case kKovanNetFieldWideText:
      ReadText(field, at, reader);
      break;
    case kKovanNetFieldPackedUInt:
      StoreWord(at, 4, Kovan_Net_ReadPackedUInt(reader));
      break;
    default:
      break;
  }
}

namespace {

bool AnyFloatDiffers(const void* a, const void* b, uint32_t count, float tolerance) {
  for (uint32_t i = 0; i < count; ++i)
    if (std::fabs(LoadFloat(a, static_cast<int32_t>(i)) - LoadFloat(b, static_cast<int32_t>(i))) > tolerance)
      return true;
  return false;
}

// A NaN differs even from itself, so a field holding one counts as changed on every such
// comparison.
bool AnyFloatNotEqual(const void* a, const void* b, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (LoadFloat(a, static_cast<int32_t>(i)) != LoadFloat(b, static_cast<int32_t>(i))) return true;
  return false;
}

float SquaredDistance(const void* a, const void* b) {
  float sum = 0.0f;
  for (int32_t i = 0; i < 3; ++i) {
    const float d = LoadFloat(a, i) - LoadFloat(b, i);
    sum += d * d;
  }
  return sum;
}

bool Changed(const Kovan_NetReplication_Field& field, const void* now, const void* last) {
  const uint8_t mode = field.mode;
  switch (field.type) {
    case kKovanNetFieldInt8:
    case kKovanNetFieldUInt8:
    case kKovanNetFieldInt16:
    case kKovanNetFieldUInt16:
    case kKovanNetFieldInt32:
    case kKovanNetFieldUInt32:
    case kKovanNetFieldPackedInt:
    case kKovanNetFieldPackedUInt: {
      const uint32_t bytes = IntegerBytes(field);
      if (mode == kKovanNetChangeDiffers) return LoadWord(now, bytes) != LoadWord(last, bytes);
      if (mode == kKovanNetChangeNonZero) return LoadWord(now, bytes) != 0;
      return false;
    }
    case kKovanNetFieldFloat:
    case kKovanNetFieldRangedFloat:
      if (mode == kKovanNetChangeDiffers) return LoadFloat(now) != LoadFloat(last);
      if (mode == kKovanNetChangeTolerance)
        return std::fabs(LoadFloat(now) - LoadFloat(last)) > field.tolerance;
      // Compares with field.tolerance, not zero: at 1.0, a value of 1.0 counts as unchanged and
      // 0.0 as changed.
      if (mode == kKovanNetChangeNonZero) return LoadFloat(now) != field.tolerance;
      return false;
    case kKovanNetFieldVector:
    case kKovanNetFieldPosition:
      if (mode == kKovanNetChangeDiffers) return AnyFloatNotEqual(now, last, 3);
      if (mode == kKovanNetChangeTolerance) return SquaredDistance(now, last) > field.tolerance;
      return false;
    case kKovanNetFieldFloat2:
      return AnyFloatNotEqual(now, last, 2);
    case kKovanNetFieldVectorPerAxis:
      if (mode == kKovanNetChangeDiffers) return AnyFloatNotEqual(now, last, 3);
      if (mode == kKovanNetChangeTolerance) return AnyFloatDiffers(now, last, 3, field.tolerance);
      return false;
    case kKovanNetFieldQuaternion:
    case kKovanNetFieldYaw:
    case kKovanNetFieldCompressedQuaternion: {
      if (mode == kKovanNetChangeDiffers) return AnyFloatNotEqual(now, last, 4);
      if (mode != kKovanNetChangeTolerance) return false;
      float dot = 0.0f;
      // q and -q are the same rotation, hence the absolute value below. For unit quaternions the
      // dot product is the cosine of half the angle between them: with a tolerance of 0.001, a
      // turn of 2 degrees (0.99985) is unchanged and one of 10 degrees (0.9962) is changed.
      for (int32_t i = 0; i < 4; ++i) dot += LoadFloat(now, i) * LoadFloat(last, i);
      return std::fabs(dot) < 1.0f - field.tolerance;
    }
    case kKovanNetFieldBitGroup:
      return mode == kKovanNetChangeDiffers &&
             ((LoadWord(now, 4) ^ LoadWord(last, 4)) & GroupMask(field)) != 0;
    case kKovanNetFieldWideText:
      // Compares the whole buffer, so a difference after the terminator counts too.
      return mode == kKovanNetChangeDiffers && std::memcmp(now, last, field.sizeValue) != 0;
    default:
      return false;
  }
}

}  // namespace

bool Kovan_NetReplication_FieldChanged(const Kovan_NetReplication_Field& field, const void* newValue,
                                       void* lastValue, bool update) {
  if (!Changed(field, newValue, lastValue)) return false;
  // The old value moves only when a change is reported, so slow drift adds up: with a tolerance of
  // 0.5 and steps of 0.2, the third step is the first to count.
  if (update) std::memcpy(lastValue, newValue, field.StorageBytes());
  return true;
}

// The compact form is a full state without codes or closing bit. `payload` must come initialised,
// because bit groups and texts leave some of its bits alone.
bool Kovan_NetReplication_ExpandCompact(uint16_t id, uint16_t senderType, uint8_t* payload,
                                        uint32_t payloadLength, const uint8_t* compact,
                                        uint32_t compactSize) {
  const Kovan_NetReplication_FieldList* list = Kovan_NetReplication_FindList(id, senderType);
  if (list == nullptr || payload == nullptr || payloadLength != list->UnpackedLength()) return false;
  Kovan_BitReader reader;
  reader.Init(compact, compact != nullptr ? compactSize : 0);
  for (int32_t i = 0; i < list->FieldCount(); ++i)
    Kovan_NetReplication_ReadField(list->Field(i), payload, reader);
  return true;
}

void Kovan_NetReplication_InstallCompactLookup() {
  Kovan_Message_SetCompactListLookup([](uint16_t id, uint16_t type, uint32_t* unpackedSize) {
    auto& registry = Registry();
    // Looks up the exact type only, without FindList's step to type 0.
    const auto found = registry.find(KeyOf(id, type));
    if (found == registry.end()) return false;
    *unpackedSize = found->second->UnpackedLength();
    return true;
  });
}

bool Kovan_NetReplication_SetPositionQuantisation(uint8_t x, uint8_t y, uint8_t z, uint8_t fraction) {
  // A component goes out as one word of at most 32 bits: 12 whole and 8 fraction bits with the
  // sign take 21. On refusal the old layout stays.
  for (const uint32_t whole : {x, y, z})
    if (whole + fraction + 1u > 32u) return false;
  g_layout = {x, y, z, fraction};
  return true;
}

const Kovan_NetReplication_PositionLayout& Kovan_NetReplication_GetPositionQuantisation() { return g_layout; }
void Kovan_NetReplication_ResetPositionQuantisation() { g_layout = Kovan_NetReplication_PositionLayout(); }

// The code holds, from the top, whole part, fraction and sign. With 10 whole and 4 fraction bits,
// -12.75 gives 12 << 5 | 12 << 1 | 1 = 409. A whole part above 1023 is cut to 1023, the fraction
// is rounded down, and infinities and NaN become magnitude 0.
uint32_t Kovan_NetReplication_QuantiseComponent(float value, uint32_t wholeBits, uint32_t fractionBits) {
  const uint32_t sign = value < 0.0f ? 1 : 0;
  const double magnitude = std::isfinite(value) ? std::fabs(static_cast<double>(value)) : 0.0;
  const double top = static_cast<double>(Mask(wholeBits));
  const double wholePart = std::floor(magnitude);
  const auto whole = static_cast<uint32_t>(std::min(wholePart, top));
  const auto fraction =
      static_cast<uint32_t>((magnitude - wholePart) * static_cast<double>(1u << fractionBits));
  return (whole << (fractionBits + 1)) | (std::min(fraction, Mask(fractionBits)) << 1) | sign;
}

// With the same widths, 409 splits into 12, 12 and a set sign, which gives -(12 + 12 / 16) =
// -12.75.
float Kovan_NetReplication_DequantiseComponent(uint32_t code, uint32_t wholeBits, uint32_t fractionBits) {
  const uint32_t whole = (code >> (fractionBits + 1)) & Mask(wholeBits);
  const double fraction =
      static_cast<double>((code >> 1) & Mask(fractionBits)) / static_cast<double>(1u << fractionBits);
  const auto value = static_cast<float>(whole + fraction);
  return (code & 1) != 0 ? -value : value;
}

// Borrows the field code, so a lone position has the same bits as one inside a stream and follows
// layout changes.
void Kovan_NetReplication_WritePosition(const Kovan_Vector3& position, Kovan_BitWriter& writer) {
  Kovan_NetReplication_Field field;
  field.type = kKovanNetFieldPosition;
  const float values[3] = {position.x, position.y, position.z};
  Kovan_BitWriter* writers[1] = {&writer};
  Kovan_NetReplication_WriteField(field, values, writers, 1);
}

void Kovan_NetReplication_ReadPosition(Kovan_BitReader& reader, Kovan_Vector3* position) {
  Kovan_NetReplication_Field field;
  field.type = kKovanNetFieldPosition;
  uint8_t values[12] = {};
  Kovan_NetReplication_ReadField(field, values, reader);
  position->x = LoadFloat(values, 0);
  position->y = LoadFloat(values, 1);
  position->z = LoadFloat(values, 2);
}

uint16_t Kovan_NetReplication_PackDirection16(const Kovan_Vector3& direction) {
  uint32_t word = 0;
  // z goes in first, so x ends in the low five bits. A component is a sign and four bits of
  // sixteenths: (1, 0, -0.5) gives the groups 15, 0 and 24, and the word 24 << 10 | 15 = 24591.
  for (const float component : {direction.z, direction.y, direction.x}) {
    const auto magnitude = static_cast<uint32_t>(std::lround(std::min(std::fabs(component) * 16.0f, 15.0f)));
    word = (word << 5) | (component < 0.0f ? 0x10u : 0u) | magnitude;
  }
  return static_cast<uint16_t>(word);
}

// Sixteenths stop at 15, so a component of 1 returns as 0.9375 and the result is in general not of
// unit length.
Kovan_Vector3 Kovan_NetReplication_UnpackDirection16(uint16_t word) {
  const auto component = [word](int shift) {
    const uint32_t group = (word >> shift) & 0x1F;
    const float magnitude = static_cast<float>(group & 0xF) * 0.0625f;
    return (group & 0x10) != 0 ? -magnitude : magnitude;
  };
  return {component(0), component(5), component(10)};
}
