#pragma once
// The AI actors standing on a gamescene node or link, newest first, and the forwarding
// of the level's gamescene messages to them.

#include <cstdint>
#include <vector>

#include "engine/core/stream/Kovan_Stream.h"

struct Kovan_Message;

// Gamescene messages that nodes and links pass on to their actors.
inline constexpr uint16_t kKovanMsgGamescenePathfindToNode = 58;
inline constexpr uint16_t kKovanMsgGamesceneDontStopAtNode = 66;
inline constexpr uint16_t kKovanMsgGamesceneTakeLink = 99;
inline constexpr uint16_t kKovanMsgGamesceneLeaveNode = 100;
inline constexpr uint16_t kKovanMsgGamesceneExit = 101;
inline constexpr uint16_t kKovanMsgGamesceneScripted = 103;
inline constexpr uint16_t kKovanMsgGamesceneTeleportToNode = 105;

class Kovan_ActorList {
 public:
  void AddFront(uint32_t guid) { m_auGuids.insert(m_auGuids.begin(), guid); }
  // The first entry of the guid.
  void RemoveFirst(uint32_t guid);
  bool IsEmpty() const { return m_auGuids.empty(); }
  const std::vector<uint32_t>& Guids() const { return m_auGuids; }

  // A copy of the message to every actor, in list order, from `source`, as reliable as
  // the message received. The list is copied first, so actors may leave while it runs.
  void Forward(const Kovan_Message& message, uint32_t source) const;

  // Count and guids, appended to the list; false (nothing appended) when the count
  // does not fit in the record.
  bool Read(Kovan_Stream& stream);
  void Write(Kovan_Stream& stream) const;

 private:
  std::vector<uint32_t> m_auGuids;
};

// Whether the node or link passes the message on to its actors.
bool Kovan_Gamescene_IsForwarded(uint16_t messageId, bool node);
