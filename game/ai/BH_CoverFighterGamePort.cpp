/*
 * Answers the cover fighter's questions by finding the character's server actor from its guid on
 * each call, so no actor pointer is kept here. A lookup that fails is not an error: it ends in a
 * neutral answer such as false, zero or the idle stance. Stances and moves go to the actor's
 * stance graph, speech to the human. The port's own state is the map of cover flags, which SetFlag
 * writes and IsInCover reads.
 */
#include "game/ai/BH_CoverFighterGamePort.h"

#include <map>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanServices.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_Squad.h"

namespace {

// The human's posture bit a player in cover shows.
constexpr uint32_t kPostureInCover = kBHPostureClient6;

class GamePort : public BH_CoverFighterPort {
 public:
  bool IsAlive(uint32_t guid) override {
    const BH_Actor* actor = BH_ServerActor_Find(guid);
    // A guid whose actor is gone counts as dead, as does one with health of exactly zero.
    return actor != nullptr && actor->GetHealth() > 0.0f;
  }
  bool IsSilenced(uint32_t guid) override {
    const auto* human = dynamic_cast<const BH_Human*>(BH_ServerActor_Find(guid));
    return human != nullptr && human->IsSilenced();
  }
  bool GetPose(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation) override {
    const BH_Actor* actor = BH_ServerActor_Find(guid);
    if (actor == nullptr) return false;
    *position = actor->GetPosition();
    *orientation = actor->GetOrientation();
    return true;
  }
  Kovan_Vector3 GetMovementDirection(uint32_t guid) override {
    const BH_Actor* actor = BH_ServerActor_Find(guid);
    if (actor == nullptr) return {};
    Kovan_Vector3 velocity = actor->GetVelocity();
    // Works on a copy, so the actor's own velocity keeps its length.
    velocity.Normalise();
    return velocity;
  }
  void Snap(uint32_t guid, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override {
    BH_Actor* actor = BH_ServerActor_Find(guid);
    if (actor == nullptr) return;
    actor->SetPosition(position);
    actor->SetOrientation(orientation);
  }
  // Clearing a flag stores false and keeps the entry, so a reader must test the value and not just
  // whether the key exists.
  void SetFlag(uint32_t guid, BH_CoverCharacterFlag flag, bool on) override { m_xFlags[{guid, flag}] = on; }
  bool IsInCover(uint32_t guid) override {
    const auto* human = dynamic_cast<const BH_Human*>(BH_ServerActor_Find(guid));
    // The posture bit comes first and the stored flag is the fallback, so clearing the flag does
    // not end cover while the bit is still shown.
    if (human != nullptr && (human->GetPostureFlags() & kPostureInCover) != 0) return true;
    const auto at = m_xFlags.find({guid, BH_CoverCharacterFlag::kInCover});
    return at != m_xFlags.end() && at->second;
  }
  float GetFireDurationScale(uint32_t) override { return 1.0f; }
  bool IsInPlayerSquad(uint32_t guid) override {
    const auto* human = dynamic_cast<const BH_Human*>(BH_ServerActor_Find(guid));
    const BH_Squad* squad = human != nullptr ? BH_Squad_Find(human->GetSquad()) : nullptr;
    return squad != nullptr && squad->IsFollowing();
  }
  bool SquadHoldsCover(uint32_t) override { return false; }

  uint32_t GetStance(uint32_t guid) override {
    const BH_StanceGraph* graph = Graph(guid);
    return graph != nullptr ? graph->GetCurrentStance() : kBHStanceIdle;
  }
  void RequestStance(uint32_t guid, uint32_t stance) override {
    if (BH_StanceGraph* graph = Graph(guid)) graph->RequestStance(stance);
  }
  bool StartMove(uint32_t guid, const uint8_t* payload, uint32_t size, uint32_t stanceAfter) override {
    BH_StanceGraph* graph = Graph(guid);
    // The pool is tested before the graph is touched, so false means that this call started no
    // move and asked for no stance. With as many messages in use as the pool holds, the move is
    // refused.
    if (graph == nullptr || !Kovan_Message_HasPool() || Kovan_Message_InUse() >= kKovanMessagePoolSize) return false;
    graph->StartMove(payload, size, stanceAfter);
    return true;
  }
  uint32_t GetStanceAnimation(uint32_t guid, uint32_t stance) override {
    const BH_StanceGraph* graph = Graph(guid);
    const BH_StanceAnimation* animation = graph != nullptr ? graph->GetStanceAnimation(stance) : nullptr;
    return animation != nullptr ? animation->GetPostureAnimation() : 0;
  }
  uint32_t PickSetAnimation(uint32_t, const char*) override { return 0; }
  uint32_t GetCoverAnimation(uint32_t key) override {
    const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHCoverAnimationCategory, kBHCoverAnimationSet);
    return set != nullptr ? set->GetHash(key, 0) : 0;
  }
  uint32_t GetGrenadeItem() override {
    const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHGrenadeItemCategory, kBHGrenadeItemSet);
    return set != nullptr ? set->GetHash(kBHGrenadeItemKey, 0) : 0;
  }

  bool IsPlayingHitReaction(uint32_t guid) override { return BH_HumanServices_Get().IsPlayingHitReaction(guid); }
  void SetHitReactions(uint32_t, bool) override {}
  bool GetMoveEvents(uint32_t guid, uint32_t move, uint32_t* events) override {
    // Answers only for the move the client twin is playing now. A match gives true with an empty
    // event set, which a caller can tell apart from false, where the events are not written.
    if (BH_HumanServices_Get().CurrentClientMove(guid) != move) return false;
    *events = 0;
    return true;
  }

  void Say(uint32_t guid, int32_t category) override {
    if (auto* human = dynamic_cast<BH_Human*>(BH_ServerActor_Find(guid))) human->Say(category);
  }
  bool SendToSelf(uint32_t guid, uint16_t id, const uint8_t* payload, uint32_t size) override {
    return Kovan_Move_SendMessage(id, guid, guid, payload, size);
  }
  bool LaunchGrenade(uint32_t, uint32_t, BH_GrenadeLaunch*) override { return false; }
  void HandToSelf(uint32_t guid, uint16_t id, const uint8_t* payload, uint32_t size) override {
    BH_Actor* actor = BH_ServerActor_Find(guid);
    // No actor means no message, so there is nothing to free on that path. Otherwise the actor
    // handles the message within this call, and it is freed as soon as the handler returns: a
    // handler must not keep the pointer.
    Kovan_Message* message = actor != nullptr ? Kovan_Message_Alloc(id, size, 0, const_cast<uint8_t*>(payload)) : nullptr;
    if (message == nullptr) return;
    message->m_uDestination = guid;
    message->m_uSource = guid;
    actor->HandleMessage(message);
    Kovan_Message_Free(message);
  }
  uint32_t GetLocalPlayer() override { return BH_Game_GetLocalPlayerCharacterId(); }
  bool IsPlayerHidingInCover() override { return false; }
  void WarnPlayerOfGrenade() override {}
  float Unit() override { return Kovan_Random_UnitFloat(); }

 private:
  static BH_StanceGraph* Graph(uint32_t guid) {
    const BH_Actor* actor = BH_ServerActor_Find(guid);
    return actor != nullptr ? actor->GetStanceGraph() : nullptr;
  }

  std::map<std::pair<uint32_t, BH_CoverCharacterFlag>, bool> m_xFlags;
};

}  // namespace

BH_CoverFighterPort& BH_CoverFighterGamePort_Get() {
  // Built on the first call and shared from then on, so flags set through one caller are seen by
  // the others.
  static GamePort port;
  return port;
}
