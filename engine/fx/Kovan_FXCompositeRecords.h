#pragma once
// The records a composite effect's server entity sends its client objects, little-endian:
//  123 creation: key, counts {parameters c (1..4), transforms n, counters t, extra bytes e},
//      position, orientation, c parameters, n transforms {position, orientation, path},
//      t counters {path, value}, e extra bytes; exactly 36 + 4c + 32n + 8t + e bytes;
//  122 parameters (4 words); 171 parameters and one transform (48 bytes); 172 parameters,
//      a count and five transform slots (180 bytes; a count above 5 means 5);
//  170 one counter {path, value} (8 bytes).

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_FXComposite_Variation.h"

inline constexpr uint16_t kKovanMsgCompositeParameters = 122;
inline constexpr uint16_t kKovanMsgCompositeCreation = 123;
inline constexpr uint16_t kKovanMsgCompositeCounter = 170;
inline constexpr uint16_t kKovanMsgCompositeOneTransform = 171;
inline constexpr uint16_t kKovanMsgCompositeTransforms = 172;
inline constexpr uint32_t kKovanCompositeParametersSize = 16;
inline constexpr uint32_t kKovanCompositeOneTransformSize = 48;
inline constexpr uint32_t kKovanCompositeTransformsSize = 180;
inline constexpr uint32_t kKovanCompositeCounterSize = 8;
inline constexpr uint32_t kKovanCompositeTransformSlots = 5;

struct Kovan_FXCompositeTransform {
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  int32_t m_iPath = -1;
};
struct Kovan_FXCompositeCounter {
  int32_t m_iPath = -1;
  float m_fValue = 0.0f;
};

struct Kovan_FXCompositeCreation {
  uint32_t m_uKey = 0;
  Kovan_FxParamList m_xParameters;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  std::vector<Kovan_FXCompositeTransform> m_axTransforms;
  std::vector<Kovan_FXCompositeCounter> m_axCounters;
  std::vector<uint8_t> m_auExtra;

  std::vector<uint8_t> Encode() const;
  // False when the bytes are fewer than the header or not exactly what its counts make.
  bool Decode(const uint8_t* bytes, uint32_t size);
};

// The parameter words of 122, 171 and 172 (the first 16 bytes).
std::vector<uint8_t> Kovan_FXComposite_EncodeParameters(const Kovan_FxParamList& list);
void Kovan_FXComposite_DecodeParameterWords(const uint8_t* bytes, uint32_t* values);
// The transforms of 171 (one) or 172 (its count, at most five); false for a wrong size.
bool Kovan_FXComposite_DecodeTransforms(uint16_t messageId, const uint8_t* bytes, uint32_t size,
                                        std::vector<Kovan_FXCompositeTransform>* transforms);
std::vector<uint8_t> Kovan_FXComposite_EncodeTransforms(const Kovan_FxParamList& list,
                                                        const std::vector<Kovan_FXCompositeTransform>& transforms);
std::vector<uint8_t> Kovan_FXComposite_EncodeCounter(const Kovan_FXCompositeCounter& counter);
bool Kovan_FXComposite_DecodeCounter(const uint8_t* bytes, uint32_t size, Kovan_FXCompositeCounter* counter);
// The replication field lists of 122, 171 and 172 for type 83 (the parameters as words,
// the transforms as positions and quaternions within 0.01, 172's count packed in 3 bits);
// false for another message.
bool Kovan_FXComposite_RegisterReplication(uint16_t messageId, uint16_t typeId);
