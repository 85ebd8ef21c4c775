/*
 * Walks chains of nodes one slice at a time and calls Update on the entities they hold. m_uCursor
 * and m_pxResume mark where the walk stopped, so RunSlice calls carry on from there until the last
 * chain is done, and further ones visit nothing until RunRest resets the cycle. The entity index
 * and the chains must change together, so Add and Remove update both. Update may itself add or
 * remove nodes, so the walk keeps its next step in m_pxResume, where Remove can correct it.
 */
#include "engine/world/entity/Kovan_SlicedUpdateList.h"

#include <cmath>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

namespace {

// The first periodic update falls 100 to 5000 ms after the countdown ends, as the random remainder
// runs from 0 to 4900. This spreads out entities that were scheduled together.
constexpr uint32_t kFirstDueBaseMs = 100;
constexpr uint32_t kFirstDueSpreadMs = 4901;

// The mask works as a remainder because kKovanSlicedChains is a power of two: guid 35 goes to
// chain 3.
uint32_t ChainOf(uint32_t guid) { return guid & (kKovanSlicedChains - 1); }

uintptr_t KeyOf(const Kovan_ServerEntity* entity) { return reinterpret_cast<uintptr_t>(entity); }

}  // namespace

Kovan_SlicedUpdateList::Node* Kovan_SlicedUpdateList::Add(Kovan_ServerEntity* entity) {
  Node* node = static_cast<Node*>(Kovan_AlignedAlloc16(sizeof(Node)));
  if (node == nullptr) return nullptr;
  const uintptr_t key = KeyOf(entity);
  Node** head = &m_apxChains[ChainOf(entity->GetGuid())];
  *node = Node{entity, 0, kKovanUpdateEveryCycle, *head, nullptr, m_xByEntity.Find(key)};
  // The node is not linked into its chain yet, so on failure freeing it is all the undoing needed.
  if (!m_xByEntity.Set(key, node)) {
    Kovan_AlignedFree16(node);
    return nullptr;
  }
  if (*head != nullptr) (*head)->m_pxPrev = node;
  *head = node;
  ++m_uEntryCount;
  return node;
}

Kovan_SlicedUpdateList::Node* Kovan_SlicedUpdateList::FindNode(uint32_t guid) const {
  for (Node* node = m_apxChains[ChainOf(guid)]; node != nullptr; node = node->m_pxNext) {
    // New nodes go in at the head, so the newest one with this guid is found first.
    if (node->m_pxEntity->GetGuid() == guid) return node;
  }
  return nullptr;
}

Kovan_ServerEntity* Kovan_SlicedUpdateList::FindEntity(uint32_t guid, bool liveOnly) const {
  if (liveOnly && Kovan_Entity_IsDestroyingAll()) return nullptr;
  const Node* node = FindNode(guid);
  if (node == nullptr || (liveOnly && node->m_pxEntity->IsDeleted())) return nullptr;
  return node->m_pxEntity;
}

void Kovan_SlicedUpdateList::Unlink(Node* node) {
  if (node->m_pxPrev != nullptr) {
    node->m_pxPrev->m_pxNext = node->m_pxNext;
  } else {
    // The head of its chain; looked for among the heads rather than by the guid, which
    // may have changed since the node was made.
    for (Node*& head : m_apxChains) {
      if (head == node) head = node->m_pxNext;
    }
  }
  if (node->m_pxNext != nullptr) node->m_pxNext->m_pxPrev = node->m_pxPrev;
}

bool Kovan_SlicedUpdateList::Remove(const Kovan_ServerEntity* entity) {
  const uintptr_t key = KeyOf(entity);
  Node* node = m_xByEntity.Find(key);
  if (node == nullptr) return false;
  // The index falls back to the entity's earlier node, so a further Remove finds that one. One
  // call takes out one node.
  if (node->m_pxOlderOfEntity != nullptr) {
    m_xByEntity.Set(key, node->m_pxOlderOfEntity);
  } else {
    m_xByEntity.Erase(key);
  }
  // Must come before the free, since the next pointer is read from the node itself. Without it the
  // walk would resume on freed memory.
  if (m_pxResume == node) m_pxResume = node->m_pxNext;
  Unlink(node);
  Kovan_AlignedFree16(node);
  --m_uEntryCount;
  return true;
}

uint32_t Kovan_SlicedUpdateList::ComputeBudget(uint32_t count, float framesPerSecond) {
  const float rate = framesPerSecond < kKovanFrameClockMinimumRate ? kKovanFrameClockMinimumRate : framesPerSecond;
  // 300 entries at 30 frames per second give 300 / 3 = 100 visits per slice, and 5 entries at 20
  // give 2.5, which rounds to 2. A small count can round to 0, leaving its visits to RunRest.
  const float share = static_cast<float>(count) / (rate * 0.1f);
  return static_cast<uint32_t>(std::nearbyint(share));
}

void Kovan_SlicedUpdateList::RunSlice() { RunSlice(Kovan_Time_GetClock().frameRate); }

void Kovan_SlicedUpdateList::RunSlice(float framesPerSecond) {
  // The budget is fixed by the first slice of a cycle that gets a non-zero value, and stays until
  // RunRest clears it.
  if (m_uBudget == 0) m_uBudget = ComputeBudget(m_uEntryCount, framesPerSecond);
  Run(m_uBudget);
}

void Kovan_SlicedUpdateList::RunRest() {
  // The entry count covers whatever is left of the cycle, and also bounds the pass if updates keep
  // adding entities.
  m_uBudget = m_uEntryCount;
  Run(m_uBudget);
  m_uBudget = 0;
  m_uCursor = 0;
  m_pxResume = nullptr;
}

void Kovan_SlicedUpdateList::Visit(Node* node) {
  Kovan_ServerEntity* entity = node->m_pxEntity;
  // The visit still uses up allowance, but a countdown does not advance.
  if (entity->IsDeleted() || Kovan_Entity_IsDestroyingAll()) return;
  switch (node->m_iMode) {
    case kKovanUpdateEveryCycle:
      entity->Update();
      return;
    case kKovanUpdateCountdown: {
      bool leaves = false;
      // The node's new state is written before Update runs, because Update may remove the node and
      // free it.
      if (--node->m_uCountdown == 0) {
        if (Kovan_EntityHooks_IsNetworked()) {
          node->m_iMode = kKovanUpdatePeriodic;
          node->m_uCountdown = Kovan_Time_GetMilliseconds() + kFirstDueBaseMs +
                               Kovan_Random_Global().Next() % kFirstDueSpreadMs;
        } else {
          leaves = true;
        }
      }
      entity->Update();
      // Remove uses the pointer only as a lookup key, so it simply returns false if Update already
      // took the node out.
      if (leaves) Remove(entity);
      return;
    }
    default:
      // Wrap-safe: due once the clock has reached the stored time.
      if (static_cast<int32_t>(Kovan_Time_GetMilliseconds() - node->m_uCountdown) >= 0) {
        // Steps from the due time and not from now, so missed periods are caught up one per visit:
        // due at 10000 with the clock at 21000, three visits update before the due time reaches
        // 25000.
        node->m_uCountdown += kKovanSlicedPeriodMs;
        entity->Update();
      }
      return;
  }
}

void Kovan_SlicedUpdateList::Run(uint32_t allowance) {
  if (m_uCursor >= kKovanSlicedChains) {
    m_pxResume = nullptr;
    return;
  }
  Node* node = m_pxResume != nullptr ? m_pxResume : m_apxChains[m_uCursor];
  m_pxResume = nullptr;
  for (;;) {
    while (node == nullptr) {
      if (++m_uCursor >= kKovanSlicedChains) {
        m_pxResume = nullptr;
        return;
      }
      node = m_apxChains[m_uCursor];
    }
    if (allowance == 0) {
      m_pxResume = node;
      return;
    }
    --allowance;
    // Saved before the visit and read back after it, so if Update removes the following node the
    // walk continues with the one after.
    m_pxResume = node->m_pxNext;
    Visit(node);
    node = m_pxResume;
    m_pxResume = nullptr;
  }
}

void Kovan_SlicedUpdateList::Clear() {
  for (Node*& head : m_apxChains) head = nullptr;
  m_uCursor = 0;
  m_pxResume = nullptr;
  m_uBudget = 0;
  m_uEntryCount = 0;
  m_xByEntity.Clear();
}

void Kovan_SlicedUpdateList::FreeAll() {
  for (Node*& head : m_apxChains) {
    while (head != nullptr) {
      Node* node = head;
      // The next pointer is taken before its node is freed.
      head = node->m_pxNext;
      Kovan_AlignedFree16(node);
    }
  }
  Clear();
}
