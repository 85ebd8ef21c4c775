// Feeds arbitrary move messages to a character's game motion controller and its stance
// graph: the input is split at each 0xFF byte; byte 0 of a message picks 161, 162,
// 0x80A9 or 164, byte 1 the sending machine, byte 2 whether the source is the owner; the
// rest is the payload (a move message, then the move's own data: the landing's and the
// held animation's animation hashes, the attachment's entity and offset). 164 goes to the stance graph, which starts moves
// through the controller too. Updates run between messages so that held messages,
// refusals, restarts and chain ends meet every state.
//
// An input that begins with 0xFE is a character's level record instead (the character
// then loads, updates and is written again), one that begins with 0xFD the snapshot of
// message 122 given to a client character: any input must read within its bytes.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"
#include "tests/anim/Kovan_MoveTestBus.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kOwner = kovan_move_test::kCharacter;
constexpr uint32_t kIds[4] = {kKovanMsgStartMove, kKovanMsgStopMove, kBHMsgStartMoveUnlessCurrent, kKovanMsgMovesEnded};
constexpr size_t kPrefix = 3;

// The stick is pushed all the way, so armed moves are cut short.
class Owner : public kovan_move_test::StillOwner<BH_MoveOwner> {
 public:
  void GetMoveStick(float* x, float* y) const override {
    *x = 1.0f;
    *y = 0.0f;
  }
};

class Stances : public BH_StanceGraph, public BH_StanceOwner {
 public:
  explicit Stances(BH_MotionController* controller) : BH_StanceGraph(this), m_pxController(controller) {}
  const BH_StanceEdge* GetEdge(uint32_t from, uint32_t to) const override {
    return to == from + 1 || to + 1 == from ? &m_xEdge : nullptr;
  }
  const BH_StanceAnimation* GetStanceAnimation(uint32_t) const override { return nullptr; }
  uint32_t GetStanceCount() const override { return 12; }
  void SetPostureBlend(float, bool) override {}
  void SetTurnToAim(bool) override {}
  Kovan_Vector3 GetLocalFacing() const override { return {0, 0, 1}; }
  bool StartClientMove(const uint8_t* payload, uint32_t size) override {
    return m_pxController->HandleMessage({kKovanMsgStartMove, kOwner, kOwner, 0, payload, size});
  }
  uint32_t GetGuid() const override { return kOwner; }

 private:
  BH_MotionController* m_pxController;
  BH_StanceEdge m_xEdge;
};

bool Always(uint32_t guid) { return guid == kOwner; }
bool Never(uint32_t) { return false; }
const BH_MotionController::PlayerQueries kQueries{Always, Never};

constexpr uint8_t kLevelRecord = 0xFE;
constexpr uint8_t kSnapshot = 0xFD;
constexpr uint32_t kCharacterGuid = 150100;

void CharacterRecord(uint8_t kind, const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (kind == kLevelRecord) {
    BH_Character* character = new BH_Character(kCharacterGuid, 0x8032);
    Kovan_BufferStream stream(static_cast<const void*>(data), size);
    character->Read(stream);
    character->PostLoad();
    character->FrameUpdate();
    character->Update();
    Kovan_CountingStream counter;
    character->Write(counter);
  } else {
    BH_CharacterClient* client = new BH_CharacterClient(0x8032);
    Kovan_Message message{};
    message.m_uId = kKovanMsgNetRecord;
    message.m_pPayload = const_cast<uint8_t*>(data);
    message.m_uLength = static_cast<uint32_t>(size);
    message.m_fTime = 2.0f;
    client->HandleMessage(&message);
    client->FrameUpdate();
  }
  Kovan_Fuzz_EndLevel();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && (data[0] == kLevelRecord || data[0] == kSnapshot)) {
    CharacterRecord(data[0], data + 1, size - 1);
    return 0;
  }
  BH_MotionController::SetPlayerQueries(&kQueries);
  Owner owner;
  BH_MotionController controller(&owner);
  new BH_Move_Human_Probe(&controller);
  new BH_Move_Human_Landing(&controller);
  new BH_Move_Human_PlayAnimationHeld(&controller);
  new BH_Move_Human_Attached(&controller);
  Stances stances(&controller);
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0xFF) continue;
    if (i - start >= kPrefix) {
      const uint8_t* message = data + start;
      const uint32_t id = kIds[message[0] % 4];
      const uint8_t* payload = message + kPrefix;
      const uint32_t length = static_cast<uint32_t>(i - start - kPrefix);
      if (id == kKovanMsgMovesEnded) {
        stances.HandleMessage(id, payload, length);
        stances.RequestStance(message[1] % 16);
        if ((message[2] & 2) != 0) stances.StartMove(payload, length, message[1] % 12);
      } else {
        const uint32_t source = (message[2] & 1) != 0 ? kOwner : message[2];
        controller.HandleMessage({id, source, kOwner, message[1] % 3, payload, length});
      }
      controller.Update(0.1f);
      stances.Update(0.1f);
    }
    start = i + 1;
  }
  BH_MotionController::SetPlayerQueries(nullptr);
  return 0;
}
