/*
 * Follows a finishing move through the client twins of both characters and settles the target's
 * fate once it ends. Update is polled until it answers true. On that last step a victim of the
 * waiting category is told that its move is over, and another target still alive is killed. Both
 * words travel as reliable messages from the target to itself.
 */
#include "game/characters/BH_KillMoveRecord.h"

#include <cstdio>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"

namespace {

// The category whose victim waits for its finish instead of dying of a fatal hit; it is
// told when its move is over.
constexpr int32_t kAwaitFinishCategory = 4;

bool IsMarked(const BH_ActorClient* twin, uint32_t mark) {
  return twin != nullptr && (twin->GetStateFlags() & mark) != 0;
}

// A word from the target to itself, as its own machine would send it.
void SendWord(const BH_Actor& target, uint16_t id, uint32_t word) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 4, target.GetType(), nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(word, message->m_pPayload);
  message->m_uSource = message->m_uDestination = target.GetGuid();
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

}  // namespace

BH_KillMoveRecord::BH_KillMoveRecord(uint32_t attacker, uint32_t target, int32_t category)
    : m_uAttacker(attacker), m_uTarget(target), m_iCategory(category) {}

// Either mark alone keeps the record open, so an attacker still playing its side holds it after
// the victim has left. Once finished, later calls answer true without running Finish again.
bool BH_KillMoveRecord::Update() {
  if (m_bFinished) return true;
  const BH_ActorClient* attacker = BH_ClientActor_Find(m_uAttacker);
  const BH_ActorClient* target = BH_ClientActor_Find(m_uTarget);
  if (attacker != nullptr && target != nullptr &&
      (IsMarked(attacker, kBHClientKillMoveAttacker) || IsMarked(target, kBHClientKillMoveVictim))) {
    return false;
  }
  Finish();
  return true;
}

void BH_KillMoveRecord::Finish() {
  // Set before the early returns below, so the record is closed even when there is no target left
  // to act on.
  m_bFinished = true;
  const BH_Actor* target = BH_ServerActor_Find(m_uTarget);
  if (target == nullptr || BH_ClientActor_Find(m_uTarget) == nullptr) return;
  // Tested ahead of the health, so a waiting victim gets its word whatever health it has.
  if (m_iCategory == kAwaitFinishCategory) {
    SendWord(*target, kBHMsgAwaitFinish, 0);
    return;
  }
  // At 0 health the target has died as promised and nothing is left to do.
  if (target->GetHealth() <= 0.0f) return;
  const BH_ActorRules& rules = BH_ActorRules_Get();
  if (rules.IsLocalPlayerActor(m_uAttacker) || rules.IsLocalPlayerActor(m_uTarget))
    Kovan_Console_SetVarBool(kBHHudRenderVar, true);
  std::printf("characters: %u survived its finishing move; killed in the name of %u\n", m_uTarget, m_uAttacker);
  std::fflush(stdout);
  KillTarget();
}

// Does not close the record: Update still does that later. The category is not looked at here.
void BH_KillMoveRecord::OnAttackerKilled() const {
  if (!m_bFinished) KillTarget();
}

// The target is looked up and its health read again at each call, so one already dead or gone gets
// no second death.
void BH_KillMoveRecord::KillTarget() const {
  const BH_Actor* target = BH_ServerActor_Find(m_uTarget);
  if (target != nullptr && target->GetHealth() > 0.0f) SendWord(*target, kBHMsgFinishOff, m_uAttacker);
}
