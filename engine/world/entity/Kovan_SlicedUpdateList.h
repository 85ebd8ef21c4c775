#pragma once
// Kovan_SlicedUpdateList: the server entities that get Update calls spread over frames.
// 32 chains by guid & 31; each ordinary server pass visits one slice (about the share
// that gives every member one visit per tenth of a second), the send frame visits the
// rest of the cycle. Modes: 0 every visit; 1 a countdown of visits, after which the
// entity leaves (or, networked, turns periodic); 2 periodic, every 5000 ms of the
// millisecond clock. An index from each entity to its newest node makes removal cost
// the same however long the chains grow (a level's teardown removes every entity). Main
// thread only.

#include <cstdint>

#include "engine/core/containers/Kovan_IdIndex.h"

class Kovan_ServerEntity;

inline constexpr uint32_t kKovanSlicedChains = 32;
inline constexpr uint32_t kKovanSlicedPeriodMs = 5000;

enum Kovan_UpdateMode : int32_t {
  kKovanUpdateEveryCycle = 0,
  kKovanUpdateCountdown = 1,
  kKovanUpdatePeriodic = 2,
};

class Kovan_SlicedUpdateList {
 public:
  struct Node {
    Kovan_ServerEntity* m_pxEntity;
    uint32_t m_uCountdown;
    int32_t m_iMode;
    Node* m_pxNext;
    Node* m_pxPrev;
    Node* m_pxOlderOfEntity;  // an earlier node of the same entity, or null
  };

  Kovan_SlicedUpdateList() = default;
  Kovan_SlicedUpdateList(const Kovan_SlicedUpdateList&) = delete;
  Kovan_SlicedUpdateList& operator=(const Kovan_SlicedUpdateList&) = delete;

  // A new node {entity, countdown 0, mode 0} at the head of its chain; null when memory
  // runs out. No check for an existing node.
  Node* Add(Kovan_ServerEntity* entity);
  Node* FindNode(uint32_t guid) const;
  Kovan_ServerEntity* FindEntity(uint32_t guid, bool liveOnly) const;
  // Unlinks and frees the entity's node; the walk's resume point moves past it.
  bool Remove(const Kovan_ServerEntity* entity);

  // round-half-even(count / (rate x 0.1)) in 32-bit floats.
  static uint32_t ComputeBudget(uint32_t count, float framesPerSecond);
  // One slice at the clock's frame rate, or at the rate given.
  void RunSlice();
  void RunSlice(float framesPerSecond);
  void RunRest();
  // Drops every chain without freeing (the end of a level, after every entity is gone).
  void Clear();
  // Frees every node, then clears (program exit and tests).
  void FreeAll();

  uint32_t EntryCount() const { return m_uEntryCount; }
  uint32_t Cursor() const { return m_uCursor; }
  uint32_t Budget() const { return m_uBudget; }

 private:
  using EntityIndex = Kovan_IdIndex<Node, uintptr_t>;

  void Run(uint32_t allowance);
  void Visit(Node* node);
  void Unlink(Node* node);

  Node* m_apxChains[kKovanSlicedChains] = {};
  uint32_t m_uCursor = 0;
  Node* m_pxResume = nullptr;
  uint32_t m_uBudget = 0;
  uint32_t m_uEntryCount = 0;
  EntityIndex m_xByEntity;
};
