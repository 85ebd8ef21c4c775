/*
 * Keeps one linked stack of maps per owner id, plus a single global stack, all in the static
 * object behind State(). The push and pop functions change the list first and settle the active
 * flags around it, so that a covered map is switched off and an uncovered one switched on. Owner
 * functions check whether the global stack is empty before they activate anything. The global
 * functions switch the owners' maps off when their stack gets its first map and the owners' tops
 * on when it loses its last. The frame update then visits all stacked maps, whatever their flag.
 */
#include "engine/app/input/Kovan_InputActionStacks.h"

#include "engine/app/input/Kovan_InputAlloc.h"
#include "engine/core/containers/Kovan_TreeMap.h"

namespace {

struct StackNode {
  Kovan_Input_ActionMap* map = nullptr;
  StackNode* previous = nullptr;  // toward the top
  StackNode* next = nullptr;      // toward the bottom
};

// A stack of maps: head is the top.
struct MapStack {
  StackNode* head = nullptr;
  StackNode* tail = nullptr;
  int32_t count = 0;

  MapStack() = default;
  // A copy would share the nodes, and both destructors would then free them.
  MapStack(const MapStack&) = delete;
  MapStack& operator=(const MapStack&) = delete;
  ~MapStack() { Clear(); }

  Kovan_Input_ActionMap* Top() const { return head != nullptr ? head->map : nullptr; }
  bool IsEmpty() const { return head == nullptr; }

  // Nothing checks for duplicates: a map pushed twice gets two nodes and is evaluated once for
  // each. When the node cannot be allocated the stack is left as it was.
  bool Push(Kovan_Input_ActionMap* map) {
    StackNode* node = Kovan_Input_New<StackNode>();
    if (node == nullptr) return false;
    node->map = map;
    node->next = head;
    if (head != nullptr) head->previous = node;
    head = node;
    if (tail == nullptr) tail = node;
    ++count;
    return true;
  }

  // A missing neighbour means the node is at an end, so head or tail is rewritten in its place;
  // removing the sole node sets both to null. The node is freed here, so callers must take what
  // they need from it first. The map is not touched.
  void Unlink(StackNode* node) {
    (node->previous != nullptr ? node->previous->next : head) = node->next;
    (node->next != nullptr ? node->next->previous : tail) = node->previous;
    --count;
    Kovan_Input_Delete(node);
  }

  StackNode* Find(const Kovan_Input_ActionMap* map) const {
    for (StackNode* node = head; node != nullptr; node = node->next) {
      if (node->map == map) return node;
    }
    return nullptr;
  }

  template <typename Visit>
  void ForEachMap(Visit visit) const {
    // The next link is read after the visit, so a visitor must not unlink the node it is being
    // shown.
    for (StackNode* node = head; node != nullptr; node = node->next) visit(node->map);
  }

  void Clear() {
    while (head != nullptr) Unlink(head);
  }
};

struct Stacks {
  Kovan_TreeMap<MapStack> owners;
  MapStack global;
  uint32_t nextAutoOwner = 1;
};

Stacks& State() {
  static Stacks stacks;
  return stacks;
}

// The else branch is needed because a newly built map starts out active; without it, a map pushed
// under a global map would be live at once.
void ActivateUnlessGlobal(Kovan_Input_ActionMap* map) {
  if (State().global.IsEmpty()) {
    map->Activate();
  } else {
    map->Deactivate();
  }
}

template <typename Visit>
void ForEachOwnerStack(Visit visit) {
  State().owners.ForEach([&visit](uint32_t, MapStack* stack) {
    visit(*stack);
    return true;
  });
}

template <typename Visit>
void ForEachOwnerMap(Visit visit) {
  ForEachOwnerStack([&visit](MapStack& stack) { stack.ForEachMap(visit); });
}

// Global maps first (top first), then every owner's maps.
template <typename Visit>
void ForEachStackedMap(Visit visit) {
  State().global.ForEachMap(visit);
  ForEachOwnerMap(visit);
}

// With the global stack empty again, each owner's top takes over.
void ActivateOwnerTops() {
  ForEachOwnerStack([](MapStack& stack) {
    if (Kovan_Input_ActionMap* top = stack.Top()) top->Activate();
  });
}

// Covers whole stacks, not just the tops; for maps further down, already inactive, the call
// changes nothing.
void DeactivateOwnerMaps() {
  ForEachOwnerMap([](Kovan_Input_ActionMap* map) { map->Deactivate(); });
}

// After the global top changed: the new top, or the owners when none is left.
void ActivateAfterGlobalChange() {
  if (Kovan_Input_ActionMap* top = State().global.Top()) {
    top->Activate();
  } else {
    ActivateOwnerTops();
  }
}

}  // namespace

bool Kovan_Input_CreateOwner(uint32_t owner, Kovan_Input_ActionMap* map) {
  if (map == nullptr) return false;
  MapStack* stack = State().owners.Insert(owner);
  if (stack == nullptr) return false;
  if (!stack->Push(map)) {
    // Takes the new entry out again, so that a failed creation leaves no owner with an empty stack
    // and the id can be used later.
    State().owners.Erase(owner);
    return false;
  }
  map->Reset();
  ActivateUnlessGlobal(map);
  return true;
}

bool Kovan_Input_CreateOwnerAuto(Kovan_Input_ActionMap* map, uint32_t* outOwner) {
  // A reference, so the search moves the stored counter itself. With owners 1 and 2 present and
  // the counter at 1, the new owner is 3 and the counter ends at 4. The id is used up even if the
  // creation then fails.
  uint32_t& next = State().nextAutoOwner;
  while (State().owners.Find(next) != nullptr) ++next;
  const uint32_t owner = next++;
  if (!Kovan_Input_CreateOwner(owner, map)) return false;
  if (outOwner != nullptr) *outOwner = owner;
  return true;
}

bool Kovan_Input_RemoveOwner(uint32_t owner) { return State().owners.Erase(owner); }

bool Kovan_Input_RemoveOwnerOfMap(const Kovan_Input_ActionMap* map) {
  bool found = false;
  uint32_t owner = 0;
  State().owners.ForEach([&](uint32_t key, MapStack* stack) {
    found = stack->Find(map) != nullptr;
    owner = key;
    // The walk has to end at the first hit, since another visit would overwrite both found and
    // owner. The removal waits until the walk is over.
    return !found;
  });
  return found && Kovan_Input_RemoveOwner(owner);
}

Kovan_Input_ActionMap* Kovan_Input_PushActionMap(uint32_t owner, Kovan_Input_ActionMap* map) {
  MapStack* stack = State().owners.Find(owner);
  if (stack == nullptr || map == nullptr) return nullptr;
  Kovan_Input_ActionMap* previousTop = stack->Top();
  if (!stack->Push(map)) return nullptr;
  // Done only after the push succeeded, so a failed push leaves the old top active. It must also
  // come before the activation below: if the same map is pushed again, the reverse order would
  // leave it inactive.
  if (previousTop != nullptr) previousTop->Deactivate();
  map->Reset();
  ActivateUnlessGlobal(map);
  return map;
}

Kovan_Input_ActionMap* Kovan_Input_PopActionMap(uint32_t owner) {
  MapStack* stack = State().owners.Find(owner);
  if (stack == nullptr || stack->IsEmpty()) return nullptr;
  stack->Top()->Deactivate();
  stack->Unlink(stack->head);
  Kovan_Input_ActionMap* top = stack->Top();
  // The uncovered map is not reset, so it goes on with the state it built up while inactive. It is
  // returned even if a global map keeps it inactive. Popping the last map leaves the owner in
  // place with an empty stack.
  if (top != nullptr && State().global.IsEmpty()) top->Activate();
  return top;
}

Kovan_Input_ActionMap* Kovan_Input_GetTopActionMap(uint32_t owner) {
  if (Kovan_Input_ActionMap* global = State().global.Top()) return global;
  const MapStack* stack = State().owners.Find(owner);
  return stack != nullptr ? stack->Top() : nullptr;
}

Kovan_Input_ActionMap* Kovan_Input_GetGlobalActionMap() { return State().global.Top(); }

void Kovan_Input_PushGlobalActionMap(Kovan_Input_ActionMap* map) {
  if (map == nullptr) return;
  Kovan_Input_ActionMap* previousTop = State().global.Top();
  if (!State().global.Push(map)) return;
  // With a global map already present the owners' maps are inactive, so only the first global push
  // has to walk them.
  if (previousTop != nullptr) {
    previousTop->Deactivate();
  } else {
    DeactivateOwnerMaps();
  }
  map->Reset();
  map->Activate();
}

Kovan_Input_ActionMap* Kovan_Input_PopGlobalActionMap() {
  MapStack& global = State().global;
  if (global.IsEmpty()) return nullptr;
  global.Top()->Deactivate();
  global.Unlink(global.head);
  ActivateAfterGlobalChange();
  return global.Top();
}

bool Kovan_Input_RemoveGlobalActionMap(Kovan_Input_ActionMap* map) {
  MapStack& global = State().global;
  StackNode* node = global.Find(map);
  if (node == nullptr) return false;
  // Must be worked out before Unlink, which moves head and frees the node. Removing a map below
  // the top changes no active flag.
  const bool wasTop = node == global.head;
  global.Unlink(node);
  if (wasTop) ActivateAfterGlobalChange();
  return true;
}

bool Kovan_Input_IsGlobalActionMap(const Kovan_Input_ActionMap* map) {
  return State().global.Find(map) != nullptr;
}

void Kovan_Input_UpdateActionMaps() {
  ForEachStackedMap([](Kovan_Input_ActionMap* map) { map->Evaluate(); });
}

void Kovan_Input_ResetAllActionMaps() {
  ForEachStackedMap([](Kovan_Input_ActionMap* map) { map->Reset(); });
  // The first update after a reset compares the present key levels with a remembered 0, so a held
  // key looks newly pressed. The second compares the level with itself, which uses up that false
  // edge before the next frame.
  Kovan_Input_UpdateActionMaps();
  Kovan_Input_UpdateActionMaps();
}

void Kovan_Input_ClearActionStacks() {
  State().owners.Clear();
  State().global.Clear();
  State().nextAutoOwner = 1;
}
