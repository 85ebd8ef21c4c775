#pragma once
// The engine move messages and the table through which moves send them. The message
// pool, routing and machines belong to the world layer above; it installs the link.
// Without it nothing is sent and local state changes happen all the same.

#include <cstdint>

inline constexpr uint32_t kKovanMsgStartMove = 161;
inline constexpr uint32_t kKovanMsgStopMove = 162;
inline constexpr uint32_t kKovanMsgMoveFinished = 163;
inline constexpr uint32_t kKovanMsgMovesEnded = 164;
inline constexpr uint32_t kKovanMovePayloadBytes = 8;

inline constexpr uint16_t kKovanMoveEcho = 0x1;
inline constexpr uint16_t kKovanMoveForce = 0x2;

// The payload of 161, 162 and 163: move name hash (u32), flags (u16), spare (u16, 0).
struct Kovan_MoveMessage {
  uint32_t m_uMove = 0;
  uint16_t m_uFlags = 0;

  void SetEcho(bool on) { m_uFlags = on ? m_uFlags | kKovanMoveEcho : m_uFlags & ~kKovanMoveEcho; }
  void SetForce(bool on) { m_uFlags = on ? m_uFlags | kKovanMoveForce : m_uFlags & ~kKovanMoveForce; }
  bool IsEcho() const { return (m_uFlags & kKovanMoveEcho) != 0; }
  bool IsForced() const { return (m_uFlags & kKovanMoveForce) != 0; }

  void Encode(uint8_t (&bytes)[kKovanMovePayloadBytes]) const;
  // False for a payload shorter than the fields (the message is then ignored).
  static bool Decode(const uint8_t* bytes, uint32_t size, Kovan_MoveMessage* out);
};

// A message as the controller receives it; `m_iSenderMachine` is the machine that sent it.
struct Kovan_ReceivedMessage {
  uint32_t m_uId = 0;
  uint32_t m_uSource = 0;
  uint32_t m_uDestination = 0;
  int32_t m_iSenderMachine = 0;
  const uint8_t* m_pPayload = nullptr;
  uint32_t m_uSize = 0;
};

// The animation layer's link to the world layer's messaging.
struct Kovan_Anim_MessageLink {
  // Sends a reliable message; false when the pool is exhausted.
  bool (*Send)(uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) = nullptr;
  // This machine hosts the server (default false).
  bool (*IsServer)() = nullptr;
  // The machine this one is, the server's machine, and the machine controlling an
  // entity (the server's for entities no player controls); defaults 0.
  int32_t (*LocalMachine)() = nullptr;
  int32_t (*ServerMachine)() = nullptr;
  int32_t (*ControllingMachine)(uint32_t guid) = nullptr;
};
void Kovan_Anim_SetMessageLink(const Kovan_Anim_MessageLink* link);
const Kovan_Anim_MessageLink& Kovan_Anim_GetMessageLink();

// Sends through the link when one is installed.
bool Kovan_Move_SendMessage(uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size);
bool Kovan_Move_IsServer();
