/*
 * Keeps the level's checkpoints findable by guid and turns a trigger message into a saved game. A
 * trigger notes the checkpoint for the local character, makes it the current one and then runs the
 * save function, which can ask for the current checkpoint while it works. The notes, the current
 * guid and the two flags are shared by all checkpoints and outlive any one of them until the
 * reset. The character lookup and the save are function pointers and can be swapped.
 */
#include "game/objects/BH_Checkpoint.h"

#include <cstdio>
#include <map>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_StartableEntity.h"
#include "game/characters/BH_Actor.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_GuidTable.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr uint32_t kNewestVersion = 2;

BH_GuidTable<BH_Checkpoint> g_xCheckpoints;
std::map<uint32_t, uint32_t> g_xPassed;  // character -> checkpoint
uint32_t g_uCurrent = kKovanGuidNone;
bool g_bSaving = false;
bool g_bSuppressed = false;
uint32_t (*g_pfnLocalCharacter)() = BH_Game_GetLocalPlayerCharacterId;
bool (*g_pfnSave)() = BH_Snapshot_SaveCheckpoint;

}  // namespace

BH_Checkpoint::BH_Checkpoint(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypeCheckpoint);
  g_xCheckpoints.Insert(this);
}

BH_Checkpoint::~BH_Checkpoint() { g_xCheckpoints.Remove(this); }

bool BH_Checkpoint::HandleMessage(Kovan_Message* message) {
  // A null message goes to the base class too, so the trigger branch may rely on a real one.
  if (message == nullptr || message->m_uId != kKovanMsgTrigger)
    return Kovan_ServerEntity::HandleMessage(message);
  // A suppressed trigger still counts as handled and does not reach the base class.
  if (!g_bSuppressed) Reached();
  return true;
}

void BH_Checkpoint::Reached() {
  const uint32_t character = g_pfnLocalCharacter();
  const BH_Actor* actor = character != kKovanGuidNone ? BH_ServerActor_Find(character) : nullptr;
  if (actor != nullptr && actor->GetHealth() <= 0.0f) return;
  if (actor != nullptr) g_xPassed[character] = GetGuid();
  g_bSaving = true;
  // Set before the save runs, since the save reads it; it stays set even when the save fails.
  g_uCurrent = GetGuid();
  const bool saved = g_pfnSave();
  g_bSaving = false;
  std::printf("checkpoint: %u %s\n", GetGuid(), saved ? "saved" : "not saved");
  std::fflush(stdout);
}

void BH_Checkpoint::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // An unknown newer version leaves the position and orientation as constructed, and the
  // checkpoint stays in the table.
  if (version > kNewestVersion) return;
  if (version != 0) Kovan_ServerEntity::Read(stream);
  // Version 0 holds the transform alone, version 1 the entity record and the transform, version 2
  // the entity record alone.
  if (version < kNewestVersion) {
    stream.ReadVector3(m_xPosition)
        .ReadFloat(m_xOrientation.x)
        .ReadFloat(m_xOrientation.y)
        .ReadFloat(m_xOrientation.z)
        .ReadFloat(m_xOrientation.w);
  }
}

void BH_Checkpoint::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xPosition)
      .WriteFloat(m_xOrientation.x)
      .WriteFloat(m_xOrientation.y)
      .WriteFloat(m_xOrientation.z)
      .WriteFloat(m_xOrientation.w);
}

void BH_Checkpoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* checkpoint = new (std::nothrow) BH_Checkpoint(guid);
  // The pointer is not lost here: the constructor has already put the checkpoint in the table.
  if (checkpoint != nullptr) checkpoint->Read(record);
}

BH_Checkpoint* BH_Checkpoint_Find(uint32_t guid) { return g_xCheckpoints.Find(guid); }

uint32_t BH_Checkpoint_OfCharacter(uint32_t character) {
  const auto found = g_xPassed.find(character);
  return found != g_xPassed.end() ? found->second : kKovanGuidNone;
}

uint32_t BH_Checkpoint_GetCurrent() { return g_uCurrent; }
bool BH_Checkpoint_IsSaving() { return g_bSaving; }
void BH_Checkpoint_SetSuppressed(bool suppressed) { g_bSuppressed = suppressed; }

void BH_Checkpoint_Reset() {
  // The table of checkpoints and the installed services are left as they are.
  g_xPassed.clear();
  g_uCurrent = kKovanGuidNone;
  g_bSaving = false;
  g_bSuppressed = false;
}

void BH_Checkpoint_SetServices(uint32_t (*localCharacter)(), bool (*save)()) {
  g_pfnLocalCharacter = localCharacter != nullptr ? localCharacter : BH_Game_GetLocalPlayerCharacterId;
  g_pfnSave = save != nullptr ? save : BH_Snapshot_SaveCheckpoint;
}
