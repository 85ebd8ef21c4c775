#pragma once
// The agents of the characters that are not soldiers, and the one place that makes an
// agent of each kind. The basic human's agent (kind 2) starts the basic root behaviour
// (5000) and the sentry gun's (kind 4) its control (8000) when configured; both records are
// a word (0) and the game agent's record. Both sense on the second schedule, and each
// frame their simple sight's nearest enemy ahead becomes their memory's target; the basic
// human walks the route graph (placed on it with route state 0), the gun keeps no route.
//
// BH_AIAgent_Make prints "ai: agent of <owner> is <class>", so that a run shows which
// agent each character was given.

#include <cstdint>

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_AISimplePerception.h"

inline constexpr int32_t kBHAgentKindPlain = 1;
inline constexpr int32_t kBHAgentKindBasic = 2;
inline constexpr int32_t kBHAgentKindHuman = 3;
inline constexpr int32_t kBHAgentKindStationary = 4;
inline constexpr int32_t kBHAgentKindGroup = 7;

// An agent whose record is a leading word and the game agent's, and whose configuring
// starts one root behaviour.
class BH_AIAgent_Rooted : public BH_AIAgent {
 public:
  BH_AIAgent_Rooted(uint32_t ownerId, int32_t rootType) : BH_AIAgent(ownerId), m_iRootType(rootType) {}
  void Configure(const Kovan_PropertySet& set) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  uint32_t GetTargetId() const override { return MemoryTargetId(); }
  const BH_AISimplePerception& GetSight() const { return m_xSight; }

 protected:
  bool HasSenses() const override { return true; }
  // The simple sight's nearest enemy ahead of the owner becomes the memory's target
  // (printed when it changes: "ai: <owner> sees <target>").
  void SenseNearestEnemy();

 private:
  int32_t m_iRootType;
  BH_AISimplePerception m_xSight;
};

class BH_AIAgent_Basic : public BH_AIAgent_Rooted {
 public:
  explicit BH_AIAgent_Basic(uint32_t ownerId) : BH_AIAgent_Rooted(ownerId, kBHBehaviourAmbientRoot) {}
  int32_t GetAgentKind() const override { return kBHAgentKindBasic; }
  const char* GetClassName() const override { return "BH_AIAgent_Basic"; }
  Zell_Behaviour* MakeBehaviour(int32_t type) override {
    return BH_AIFactory_IsAmbientType(type) ? BH_AIFactory_CreateBehaviour5000(type, this)
                                            : BH_AIAgent::MakeBehaviour(type);
  }
  bool PlaceOnRouteGraph() override { return PlaceRouteWithState(0); }
  uint32_t GetValidTargetId() const override { return MemoryValidTargetId(); }
  void ResetBehaviours() override {
    BH_AIAgent::ResetBehaviours();
    MarkRouteValid();
  }
  // The ambient character sees like the gun: the nearest enemy is its threat.
  void PerFrameUpdate(float dt) override {
    SenseNearestEnemy();
    BH_AIAgent::PerFrameUpdate(dt);
  }
};

// The gun sees through the simple perception, as the basic human does.
class BH_AIAgent_Stationary : public BH_AIAgent_Rooted {
 public:
  explicit BH_AIAgent_Stationary(uint32_t ownerId) : BH_AIAgent_Rooted(ownerId, kBHBehaviourSentryControl) {}
  int32_t GetAgentKind() const override { return kBHAgentKindStationary; }
  const char* GetClassName() const override { return "BH_AIAgent_Stationary"; }
  Zell_Behaviour* MakeBehaviour(int32_t type) override {
    return BH_AIFactory_IsSentryType(type) ? BH_AIFactory_CreateBehaviour8000(type, this)
                                           : BH_AIAgent::MakeBehaviour(type);
  }
  void PerFrameUpdate(float dt) override {
    SenseNearestEnemy();
    BH_AIAgent::PerFrameUpdate(dt);
  }
};

// The agent that stands for an entity group (its owner): it watches the group's members
// (9000) and senses nothing itself.
class BH_AIAgent_Group : public BH_AIAgent_Rooted {
 public:
  explicit BH_AIAgent_Group(uint32_t ownerId) : BH_AIAgent_Rooted(ownerId, kBHBehaviourGroupWatch) {}
  int32_t GetAgentKind() const override { return kBHAgentKindGroup; }
  const char* GetClassName() const override { return "BH_AIAgent_Group"; }
  Zell_Behaviour* MakeBehaviour(int32_t type) override {
    return BH_AIFactory_IsGroupType(type) ? BH_AIFactory_CreateBehaviour9000(type, this)
                                          : BH_AIAgent::MakeBehaviour(type);
  }

 protected:
  bool HasSenses() const override { return false; }
};

// The agent of a kind (1 to 4, 7) for its owner; null for another kind or without memory.
BH_AIAgent* BH_AIAgent_Make(int32_t kind, uint32_t ownerId);
