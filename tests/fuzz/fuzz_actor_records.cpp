// Reads arbitrary bytes as one of an actor's records (the first byte picks: the level
// record of a server actor, which then loads, updates and is written again; the state
// record of message 123 or the snapshot of message 122 given to a client actor; the pose
// record given to a server actor). Any
// input must read within its bytes and leave actors that can be written and destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150000;

void LevelRecord(const uint8_t* data, size_t size) {
  BH_Actor* actor = new BH_Actor(kGuid, 0x802C);
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  actor->Read(stream);
  if (actor->GetAgent() != nullptr) actor->StartAgent();
  actor->PostLoad();
  actor->FrameUpdate();
  actor->Update();
  Kovan_CountingStream counter;
  actor->Write(counter);
}

void ClientRecord(uint8_t kind, const uint8_t* data, size_t size) {
  BH_ActorClient* client = new BH_ActorClient(0x8032);
  if (kind == 1) {
    Kovan_BufferStream stream(static_cast<const void*>(data), size);
    client->ReadNetState(stream);
  } else {
    client->ApplyActorSnapshot(data, static_cast<uint32_t>(size), 1.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  const uint8_t kind = data[0] % 4;
  if (kind == 0) {
    LevelRecord(data + 1, size - 1);
  } else if (kind == 3) {
    BH_Actor* actor = new BH_Actor(kGuid, 0x802C);
    actor->SetPose(data + 1, static_cast<uint32_t>(size - 1));
    actor->FrameUpdate();
  } else {
    ClientRecord(kind, data + 1, size - 1);
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
