// Feeds arbitrary messages to the handlers of messages 151, 161 and 162: byte 0 picks
// the id, byte 1 the sending machine (0 server, 1 the owner's controller, others), byte
// 2 whether the source is the owner; the rest is the payload. A few messages are
// handled, with controller updates between them, so that pending messages, echoes and
// stops meet every state a move can be in.
#include <cstddef>
#include <cstdint>

#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/anim/moves/Kovan_MotionController.h"
#include "engine/core/Kovan_Hash.h"

namespace {

constexpr uint32_t kOwner = 500;
constexpr uint32_t kIds[3] = {151, kKovanMsgStartMove, kKovanMsgStopMove};
constexpr size_t kPrefix = 3;

class Owner : public Kovan_MoveOwner {
 public:
  uint32_t GetGuid() const override { return kOwner; }
  Kovan_Vector3 GetPosition() const override { return {}; }
  Kovan_Matrix33 GetOrientation() const override { return {}; }
  Kovan_Vector3 GetVelocity() const override { return {}; }
  Kovan_Animation_HierarchyInstance* GetInstance() const override { return nullptr; }
  bool CanRunMoves() const override { return true; }
};

class Controller : public Kovan_MotionController {
 public:
  explicit Controller(Owner* owner) : Kovan_MotionController(owner) { m_bAuthority = true; }
  bool IsPlayerEntity(uint32_t guid) const override { return guid == kOwner; }
  bool IsLocalPlayerEntity(uint32_t) const override { return false; }
};

class Mover : public Kovan_Move {
 public:
  Mover(Kovan_MotionController* controller, const char* name) : Kovan_Move(controller, Kovan_Hash_NameNoCase(name)) {
    m_xBlend.m_xTarget = {1, 0, 0};
    m_xBlend.m_fDuration = 0.3f;
    m_xBlend.m_uFlags = kKovanBlendEnabled | kKovanBlendTimed;
  }
  bool Start(const Kovan_ReceivedMessage* message) override {
    AttachPositionBlend(&m_xBlend);
    return Kovan_Move::Start(message);
  }
  bool CanBeInterruptedBy(uint32_t move) const override { return (move & 1u) == 0; }

 private:
  Kovan_MovePositionBlend m_xBlend;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Owner owner;
  Controller controller(&owner);
  Mover* walk = new Mover(&controller, "Walk");
  new Mover(&controller, "Run");
  walk->AddLinkedMove(Kovan_Hash_NameNoCase("Run"));
  Kovan_Animation_UvAnimations& uv = Kovan_Animation_GetUvAnimations();
  uv.Load("Water")->m_axStates.resize(2);
  // Messages are split at each 0xFF byte.
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0xFF) continue;
    if (i - start >= kPrefix) {
      const uint8_t* message = data + start;
      const uint32_t id = kIds[message[0] % 3];
      const uint8_t* payload = message + kPrefix;
      const uint32_t length = static_cast<uint32_t>(i - start - kPrefix);
      if (id == 151) {
        uv.HandleStateMessage(payload, length);
      } else {
        const uint32_t source = (message[2] & 1) != 0 ? kOwner : message[2];
        controller.HandleMessage({id, source, kOwner, message[1] % 3, payload, length});
      }
      controller.Update(0.1f);
    }
    start = i + 1;
  }
  uv.Clear();
  return 0;
}
