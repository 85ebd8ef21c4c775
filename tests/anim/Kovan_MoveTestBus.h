#pragma once
// An in-process bus for the move tests: what a machine sends is recorded and handed,
// synchronously, to the controller of every machine, with the sending machine, as the
// session delivers it. Machine 0 is the server; machine 1 controls the character.

#include <map>
#include <vector>

#include "engine/anim/moves/Kovan_MotionController.h"
#include "engine/core/Kovan_Hash.h"

namespace kovan_move_test {

inline constexpr uint32_t kCharacter = 500;  // the client's player character
inline constexpr int32_t kServer = 0;
inline constexpr int32_t kClient = 1;
inline constexpr int32_t kOtherClient = 2;

struct SentMessage {
  uint32_t m_uId;
  int32_t m_iMachine;
  std::vector<uint8_t> m_auPayload;
};

class Kovan_MoveBus;
inline Kovan_MoveBus* g_pxBus = nullptr;

class Kovan_MoveBus {
 public:
  Kovan_MoveBus() {
    g_pxBus = this;
    m_xLink.Send = [](uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) {
      return g_pxBus->Send(id, source, destination, payload, size);
    };
    m_xLink.IsServer = [] { return g_pxBus->m_iCurrent == kServer; };
    m_xLink.LocalMachine = [] { return g_pxBus->m_iCurrent; };
    m_xLink.ServerMachine = [] { return kServer; };
    m_xLink.ControllingMachine = [](uint32_t guid) { return guid == kCharacter ? kClient : kServer; };
    Kovan_Anim_SetMessageLink(&m_xLink);
  }
  ~Kovan_MoveBus() {
    Kovan_Anim_SetMessageLink(nullptr);
    g_pxBus = nullptr;
  }

  bool Send(uint32_t id, uint32_t source, uint32_t destination, const uint8_t* payload, uint32_t size) {
    m_axSent.push_back({id, m_iCurrent, std::vector<uint8_t>(payload, payload + size)});
    const int32_t sender = m_iCurrent;
    for (auto& [machine, controller] : m_xControllers) {
      const int32_t saved = m_iCurrent;
      m_iCurrent = machine;
      controller->HandleMessage({id, source, destination, sender, payload, size});
      m_iCurrent = saved;
    }
    return true;
  }
  // Sends as game code on `machine` would: to the character, from the character.
  void SendAs(int32_t machine, uint32_t id, uint32_t move, uint16_t flags, uint32_t size = kKovanMovePayloadBytes) {
    Kovan_MoveMessage message;
    message.m_uMove = move;
    message.m_uFlags = flags;
    uint8_t bytes[kKovanMovePayloadBytes];
    message.Encode(bytes);
    const int32_t saved = m_iCurrent;
    m_iCurrent = machine;
    Send(id, kCharacter, kCharacter, bytes, size);
    m_iCurrent = saved;
  }
  std::vector<const SentMessage*> Sent(uint32_t id) const {
    std::vector<const SentMessage*> found;
    for (const SentMessage& m : m_axSent) {
      if (m.m_uId == id) found.push_back(&m);
    }
    return found;
  }

  Kovan_Anim_MessageLink m_xLink;
  int32_t m_iCurrent = kServer;
  std::map<int32_t, Kovan_MotionController*> m_xControllers;
  std::vector<SentMessage> m_axSent;
};

// The character standing still at the origin, always free to run moves; the game's
// tests put it on their own owner base.
template <typename Base = Kovan_MoveOwner>
class StillOwner : public Base {
 public:
  uint32_t GetGuid() const override { return kCharacter; }
  Kovan_Vector3 GetPosition() const override { return {}; }
  Kovan_Matrix33 GetOrientation() const override { return {}; }
  Kovan_Vector3 GetVelocity() const override { return {}; }
  Kovan_Animation_HierarchyInstance* GetInstance() const override { return nullptr; }
  bool CanRunMoves() const override { return true; }
};

}  // namespace kovan_move_test
