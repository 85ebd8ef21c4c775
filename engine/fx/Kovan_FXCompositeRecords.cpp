/*
 * Turns the parameters, transforms and counters of a composite effect into message bytes and back,
 * and describes three of those messages field by field to the replication layer. Encoding appends
 * to a growing byte vector through Writer; decoding checks the size first and then walks the same
 * layout with Reader, so both sides must change together. The field offsets registered at the end
 * describe the bytes that the encoders lay down, and have to follow any change of layout as well.
 */
#include "engine/fx/Kovan_FXCompositeRecords.h"

#include <algorithm>
#include <bit>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetReplicationFields.h"

namespace {

// Key 4, four count bytes 4, position 12 and orientation 16 make 36.
constexpr uint32_t kHeaderSize = 36;
constexpr uint32_t kTransformSize = 32;
constexpr uint32_t kCounterSize = 8;
constexpr float kTransformTolerance = 0.01f;
constexpr uint8_t kCountBits = 3;

// The offsets follow Writer::Transform: position at 0, orientation at 12, path at 28, 32 bytes in
// all. Position and orientation are compared with a tolerance, while the path is an identifier and
// counts as changed on any difference.
bool AddTransform(Kovan_NetReplication_FieldList& list, uint16_t at) {
  return list.AddField("position", kKovanNetFieldPosition, at, 96, 1, kKovanNetChangeTolerance, kTransformTolerance) &&
         list.AddField("orientation", kKovanNetFieldCompressedQuaternion, static_cast<uint16_t>(at + 12), 128, 1,
                       kKovanNetChangeTolerance, kTransformTolerance) &&
         list.AddField("path", kKovanNetFieldUInt32, static_cast<uint16_t>(at + 28), 32, 1, kKovanNetChangeDiffers,
                       0.0f);
}

bool DescribeFields(Kovan_NetReplication_FieldList& list, uint16_t messageId) {
  if (!list.AddField("parameters", kKovanNetFieldUInt32, 0, 32, kKovanFXMaxParameters, kKovanNetChangeDiffers, 0.0f))
    return false;
  if (messageId == kKovanMsgCompositeParameters) return true;
  if (messageId == kKovanMsgCompositeOneTransform) return AddTransform(list, kKovanCompositeParametersSize);
  // Three bits hold 0..7, enough for the five slots; more than seven slots would need a wider
  // count.
  if (!list.AddIntField("count", kKovanNetFieldPackedInt, kKovanCompositeParametersSize, 32, kCountBits, 1,
                        kKovanNetChangeDiffers))
    return false;
  for (uint32_t slot = 0; slot < kKovanCompositeTransformSlots; ++slot) {
    // Slots start after the 16 parameter bytes and the count word: slot 0 at 20, slot 4 at 148,
    // which ends at 180, the size of the whole message.
    if (!AddTransform(list, static_cast<uint16_t>(kKovanCompositeParametersSize + 4 + kTransformSize * slot)))
      return false;
  }
  return true;
}

// Floats go through Word as their bit patterns, so each value, whatever its type, is stored
// little-endian on any host.
class Writer {
 public:
  void Word(uint32_t word) {
    uint8_t bytes[4];
    Kovan_StoreLittleEndian32(word, bytes);
    m_auBytes.insert(m_auBytes.end(), bytes, bytes + 4);
  }
  void Float(float value) { Word(std::bit_cast<uint32_t>(value)); }
  void Vector(const Kovan_Vector3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Turn(const Kovan_Quaternion& q) {
    for (int i = 0; i < 4; ++i) Float(q[i]);
  }
  void Transform(const Kovan_FXCompositeTransform& t) {
    Vector(t.m_xPosition);
    Turn(t.m_xOrientation);
    Word(static_cast<uint32_t>(t.m_iPath));
  }
  std::vector<uint8_t> m_auBytes;
};

// Keeps no end of its buffer and checks nothing, so the size has to be settled before the first
// read. Each call moves the pointer on, which makes the order of calls the layout.
class Reader {
 public:
  explicit Reader(const uint8_t* bytes) : m_pBytes(bytes) {}
  uint32_t Word() {
    const uint32_t word = Kovan_LoadLittleEndian32(m_pBytes);
    m_pBytes += 4;
    return word;
  }
  float Float() { return std::bit_cast<float>(Word()); }
  Kovan_Vector3 Vector() {
    Kovan_Vector3 v;
    v.x = Float();
    v.y = Float();
    v.z = Float();
    return v;
  }
  Kovan_Quaternion Turn() {
    Kovan_Quaternion q;
    for (int i = 0; i < 4; ++i) q[i] = Float();
    return q;
  }
  Kovan_FXCompositeTransform Transform() {
    Kovan_FXCompositeTransform t;
    t.m_xPosition = Vector();
    t.m_xOrientation = Turn();
    t.m_iPath = static_cast<int32_t>(Word());
    return t;
  }
  const uint8_t* m_pBytes;
};

}  // namespace

// Each count travels in a single byte, so transforms, counters and extra bytes must stay at 255 or
// fewer each; a count that wrapped would no longer match the length that Decode demands.
std::vector<uint8_t> Kovan_FXCompositeCreation::Encode() const {
  Writer out;
  out.Word(m_uKey);
  out.m_auBytes.push_back(static_cast<uint8_t>(m_xParameters.m_uCount));
  out.m_auBytes.push_back(static_cast<uint8_t>(m_axTransforms.size()));
  out.m_auBytes.push_back(static_cast<uint8_t>(m_axCounters.size()));
  out.m_auBytes.push_back(static_cast<uint8_t>(m_auExtra.size()));
  out.Vector(m_xPosition);
  out.Turn(m_xOrientation);
  for (uint32_t i = 0; i < m_xParameters.m_uCount; ++i) out.Word(m_xParameters.m_auValues[i]);
  for (const Kovan_FXCompositeTransform& transform : m_axTransforms) out.Transform(transform);
  for (const Kovan_FXCompositeCounter& counter : m_axCounters) {
    out.Word(static_cast<uint32_t>(counter.m_iPath));
    out.Float(counter.m_fValue);
  }
  out.m_auBytes.insert(out.m_auBytes.end(), m_auExtra.begin(), m_auExtra.end());
  return out.m_auBytes;
}

bool Kovan_FXCompositeCreation::Decode(const uint8_t* bytes, uint32_t size) {
  if (bytes == nullptr || size < kHeaderSize) return false;
  const uint32_t parameters = bytes[4], transforms = bytes[5], counters = bytes[6], extra = bytes[7];
  // Two parameters, one transform, one counter and no extra bytes need 36 + 8 + 32 + 8 = 84 bytes.
  // A refusal comes before any member is written, so the object keeps its old contents.
  if (size != kHeaderSize + 4 * parameters + kTransformSize * transforms + kCounterSize * counters + extra)
    return false;
  Reader in(bytes);
  m_uKey = in.Word();
  // Steps over the four count bytes, already taken from the buffer above, so that the position is
  // read from byte 8.
  in.Word();
  m_xPosition = in.Vector();
  m_xOrientation = in.Turn();
  uint32_t values[kKovanFXMaxParameters] = {};
  for (uint32_t i = 0; i < parameters; ++i) {
    // Words beyond the array are still read, then dropped; otherwise the transforms would be read
    // from the wrong place.
    const uint32_t value = in.Word();
    if (i < kKovanFXMaxParameters) values[i] = value;
  }
  m_xParameters = Kovan_FxParamList::Of(parameters, values);
  m_axTransforms.resize(transforms);
  for (Kovan_FXCompositeTransform& transform : m_axTransforms) transform = in.Transform();
  m_axCounters.resize(counters);
  for (Kovan_FXCompositeCounter& counter : m_axCounters) {
    counter.m_iPath = static_cast<int32_t>(in.Word());
    counter.m_fValue = in.Float();
  }
  m_auExtra.assign(in.m_pBytes, in.m_pBytes + extra);
  return true;
}

std::vector<uint8_t> Kovan_FXComposite_EncodeParameters(const Kovan_FxParamList& list) {
  Writer out;
  // Writes each slot of the array, used or not, which keeps the message at its fixed size;
  // m_uCount itself is not sent.
  for (uint32_t value : list.m_auValues) out.Word(value);
  return out.m_auBytes;
}

// Takes no size: the caller must provide 16 readable bytes and room for all the parameter slots in
// values.
void Kovan_FXComposite_DecodeParameterWords(const uint8_t* bytes, uint32_t* values) {
  Reader in(bytes);
  for (uint32_t i = 0; i < kKovanFXMaxParameters; ++i) values[i] = in.Word();
}

bool Kovan_FXComposite_DecodeTransforms(uint16_t messageId, const uint8_t* bytes, uint32_t size,
                                        std::vector<Kovan_FXCompositeTransform>* transforms) {
  const bool one = messageId == kKovanMsgCompositeOneTransform;
  if (bytes == nullptr || size != (one ? kKovanCompositeOneTransformSize : kKovanCompositeTransformsSize))
    return false;
  Reader in(bytes + kKovanCompositeParametersSize);
  // The count word exists in 172 alone, so it is read in that branch only: transforms begin at
  // byte 16 for 171 and at byte 20 for 172.
  const uint32_t count = one ? 1 : std::min(in.Word(), kKovanCompositeTransformSlots);
  transforms->resize(count);
  for (Kovan_FXCompositeTransform& transform : *transforms) transform = in.Transform();
  return true;
}

std::vector<uint8_t> Kovan_FXComposite_EncodeTransforms(const Kovan_FxParamList& list,
                                                        const std::vector<Kovan_FXCompositeTransform>& transforms) {
  Writer out;
  out.m_auBytes = Kovan_FXComposite_EncodeParameters(list);
  // The number of transforms picks the layout, and the sender must pick the message id to match:
  // exactly one gives the 48-byte form, any other number, zero included, the 180-byte form.
  if (transforms.size() == 1) {
    out.Transform(transforms[0]);
    return out.m_auBytes;
  }
  out.Word(static_cast<uint32_t>(std::min<size_t>(transforms.size(), kKovanCompositeTransformSlots)));
  // Unused slots are filled with default transforms, path -1, to keep the size fixed; transforms
  // after the fifth are left out.
  for (uint32_t slot = 0; slot < kKovanCompositeTransformSlots; ++slot)
    out.Transform(slot < transforms.size() ? transforms[slot] : Kovan_FXCompositeTransform{});
  return out.m_auBytes;
}

std::vector<uint8_t> Kovan_FXComposite_EncodeCounter(const Kovan_FXCompositeCounter& counter) {
  Writer out;
  out.Word(static_cast<uint32_t>(counter.m_iPath));
  out.Float(counter.m_fValue);
  return out.m_auBytes;
}

bool Kovan_FXComposite_DecodeCounter(const uint8_t* bytes, uint32_t size, Kovan_FXCompositeCounter* counter) {
  if (bytes == nullptr || size != kKovanCompositeCounterSize) return false;
  Reader in(bytes);
  counter->m_iPath = static_cast<int32_t>(in.Word());
  counter->m_fValue = in.Float();
  return true;
}

bool Kovan_FXComposite_RegisterReplication(uint16_t messageId, uint16_t typeId) {
  uint32_t size = 0;
  int32_t fields = 0;
  // The field totals must agree with what DescribeFields adds: 4 parameters; 4 + 3 = 7 with one
  // transform; 4 + 1 + 15 = 20 with the count and five slots.
  switch (messageId) {
    case kKovanMsgCompositeParameters:
      size = kKovanCompositeParametersSize;
      fields = kKovanFXMaxParameters;
      break;
    case kKovanMsgCompositeOneTransform:
      size = kKovanCompositeOneTransformSize;
      fields = kKovanFXMaxParameters + 3;
      break;
    case kKovanMsgCompositeTransforms:
      size = kKovanCompositeTransformsSize;
      fields = kKovanFXMaxParameters + 1 + 3 * kKovanCompositeTransformSlots;
      break;
    default:
      return false;
  }
  Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_CreateList(messageId, typeId, fields, static_cast<uint16_t>(size));
  // When no list can be made, one already held for this message and type still counts as success,
  // so a repeated registration need not fail.
  if (list == nullptr) return Kovan_NetReplication_FindList(messageId, typeId) != nullptr;
  if (!DescribeFields(*list, messageId)) return false;
  list->Finalise();
  return true;
}
