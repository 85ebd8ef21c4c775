/*
 * Ties each holder's opaque block to the function table that can load, save, message and destroy
 * it. The table is one global pointer shared by all holders, and each operation looks it up again
 * when called.
 */
#include "engine/world/types/Kovan_BehaviourParamsLink.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

const Kovan_BehaviourParamsLink* g_pxLink = nullptr;

}  // namespace

// Only the pointer is kept, so the table must outlive its use here.
void Kovan_BehaviourParams_SetLink(const Kovan_BehaviourParamsLink* link) { g_pxLink = link; }

const Kovan_BehaviourParamsLink* Kovan_BehaviourParams_GetLink() { return g_pxLink; }

bool Kovan_BehaviourParams::Read(Kovan_Stream& stream, int32_t form, uint32_t ownerGuid) {
  // The old block goes first, so every failure below leaves the holder empty.
  Reset();
  if (g_pxLink == nullptr) {
    Kovan_Console_PrintfA("Entity %u: behaviour parameters cannot be read without the AI\n", ownerGuid);
    return false;
  }
  if (g_pxLink->Load(stream, form, &m_pBlock)) return true;
  // A broken record may still have given a block: none of it is kept.
  Kovan_Console_PrintfA("Entity %u: broken behaviour parameters\n", ownerGuid);
  Reset();
  return false;
}

// The tree form's "no block": tree version 0, kind 0, type 0.
void Kovan_BehaviourParams::Write(Kovan_Stream& stream) const {
  if (g_pxLink != nullptr) {
    g_pxLink->Save(m_pBlock, stream);
    return;
  }
  stream.WriteUInt32(0).WriteUInt32(0).WriteUInt32(0);
}

bool Kovan_BehaviourParams::HandleMessage(const Kovan_Message& message) {
  return m_pBlock != nullptr && g_pxLink != nullptr && g_pxLink->HandleMessage(m_pBlock, message);
}

void Kovan_BehaviourParams::Reset() {
  // Only the table can destroy a block, so it has to stay installed while blocks are held.
  if (m_pBlock != nullptr && g_pxLink != nullptr) g_pxLink->Destroy(m_pBlock);
  m_pBlock = nullptr;
}
