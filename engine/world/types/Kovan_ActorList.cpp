/*
 * Holds the guids of the actors on a node or link, sends them copies of messages, and decides
 * which gamescene messages qualify. The caller asks Kovan_Gamescene_IsForwarded itself, as Forward
 * sends whatever it is given.
 */
#include "engine/world/types/Kovan_ActorList.h"

#include <algorithm>

#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_GuidList.h"

// A guid listed twice loses only its front entry: 7, 5, 7 becomes 5, 7. An absent guid changes
// nothing.
void Kovan_ActorList::RemoveFirst(uint32_t guid) {
  const auto found = std::find(m_auGuids.begin(), m_auGuids.end(), guid);
  if (found != m_auGuids.end()) m_auGuids.erase(found);
}

void Kovan_ActorList::Forward(const Kovan_Message& message, uint32_t source) const {
  const bool reliable = (message.m_uFlags & kKovanMessageReliable) != 0;
  const std::vector<uint32_t> actors = m_auGuids;
  for (uint32_t actor : actors) Kovan_Message_SendCopy(&message, actor, source, reliable, true);
}

bool Kovan_ActorList::Read(Kovan_Stream& stream) {
  return Kovan_GuidList_Read(stream, &m_auGuids) != Kovan_GuidListRead::kRefused;
}

void Kovan_ActorList::Write(Kovan_Stream& stream) const { Kovan_GuidList_Write(stream, m_auGuids); }

bool Kovan_Gamescene_IsForwarded(uint16_t messageId, bool node) {
  switch (messageId) {
    case kKovanMsgGamescenePathfindToNode:
    case kKovanMsgGamesceneDontStopAtNode:
    case kKovanMsgGamesceneTakeLink:
    case kKovanMsgGamesceneExit:
    case kKovanMsgGamesceneScripted:
    case kKovanMsgGamesceneTeleportToNode:
      return true;
    // Leaving a node concerns nodes only, so a link answers false here.
    case kKovanMsgGamesceneLeaveNode:
      return node;
    default:
      return false;
  }
}
