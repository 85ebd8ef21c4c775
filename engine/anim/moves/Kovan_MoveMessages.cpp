/*
 * Packs move messages into bytes and passes them to the installed link. g_pxLink is never null, as
 * kNoLink stands in, so callers test only the function pointers.
 */
#include "engine/anim/moves/Kovan_MoveMessages.h"

namespace {

const Kovan_Anim_MessageLink kNoLink;
const Kovan_Anim_MessageLink* g_pxLink = &kNoLink;

}  // namespace

// Low byte first on any machine: 0x11223344 becomes 44 33 22 11.
void Kovan_MoveMessage::Encode(uint8_t (&bytes)[kKovanMovePayloadBytes]) const {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(m_uMove >> (8 * i));
  bytes[4] = static_cast<uint8_t>(m_uFlags);
  bytes[5] = static_cast<uint8_t>(m_uFlags >> 8);
  bytes[6] = bytes[7] = 0;
}

// On false `out` is untouched; bytes 6 and 7 are not read.
bool Kovan_MoveMessage::Decode(const uint8_t* bytes, uint32_t size, Kovan_MoveMessage* out) {
  if (bytes == nullptr || size < kKovanMovePayloadBytes) return false;
  out->m_uMove = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  out->m_uFlags = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
  return true;
}

// Only the pointer is kept, so the table must outlive its use; null restores kNoLink.
void Kovan_Anim_SetMessageLink(const Kovan_Anim_MessageLink* link) { g_pxLink = link != nullptr ? link : &kNoLink; }

const Kovan_Anim_MessageLink& Kovan_Anim_GetMessageLink() { return *g_pxLink; }

bool Kovan_Move_SendMessage(uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) {
  return g_pxLink->Send != nullptr && g_pxLink->Send(id, source, destination, payload, size);
}

bool Kovan_Move_IsServer() { return g_pxLink->IsServer != nullptr && g_pxLink->IsServer(); }
