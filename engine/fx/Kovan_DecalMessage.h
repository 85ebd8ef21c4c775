#pragma once
// Message 176: a decal placed on the machine that runs the server side, repeated on the
// others. The payload is a bit stream, most significant bit first: set id (32), variant
// (7; a negative one travels as 127 and is drawn at random on arrival), size (one 0 bit
// for 0.99..1.01, else a 1 bit and 8 bits over 0..10), rotation wrapped into 0..2 pi
// (one 0 bit for 0, else a 1 bit and 8 bits over 0..2 pi), the position in the
// replication layout, the normal and, after a has-up bit, the up vector as 16-bit packed
// unit vectors. A reader never reads past the payload: missing bits read as 0.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint16_t kKovanDecalMessageId = 176;

struct Kovan_DecalPlacement {
  uint32_t m_uSetId = 0;
  int32_t m_iVariant = 0;
  float m_fSize = 1.0f;
  float m_fRotation = 0.0f;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xNormal{0.0f, -1.0f, 0.0f};
  bool m_bHasUp = false;
  Kovan_Vector3 m_xUp{1.0f, 0.0f, 0.0f};
};

std::vector<uint8_t> Kovan_DecalMessage_Write(const Kovan_DecalPlacement& placement);
// The placement the payload holds, from the receiver's starting values.
Kovan_DecalPlacement Kovan_DecalMessage_Read(const uint8_t* payload, uint32_t bytes);
// The handler: ignored on the machine that runs the server side; else the placement is
// made (oriented when it carries an up vector).
void Kovan_Decal_ReceivePlace(const uint8_t* payload, uint32_t bytes);
// On the networked machine that runs the server side: the placement to the others.
void Kovan_Decal_SendPlace(const Kovan_DecalPlacement& placement);
