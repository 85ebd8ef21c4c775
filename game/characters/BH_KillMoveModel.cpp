#include "game/characters/BH_KillMoveModel.h"

#include <new>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/Kovan_Hash.h"

namespace {

constexpr uint32_t kPriority = 7;
// The group holds its pose when it is switched off (the node bit that, on a player, plays
// its animation backwards).
constexpr uint32_t kGroupFlags = kKovanNodeEnabled | kKovanNodeReversed;
// The rig's animation plays forward: the camera path is tested forward before the move
// starts, and the blood's spray event is authored on the forward clock.
constexpr uint32_t kPlayerFlags = kKovanNodeEnabled;

}  // namespace

std::unique_ptr<Kovan_Animation_HierarchyInstance> BH_KillMoveModel_Make(const char* hierarchy, const char* group,
                                                                         const char* layer, uint32_t animation) {
  std::unique_ptr<Kovan_Animation_HierarchyInstance> model(new (std::nothrow)
                                                               Kovan_Animation_HierarchyInstance(hierarchy));
  if (model == nullptr || model->GetHierarchy() == nullptr) return nullptr;
  Kovan_Animation_BlendNode* node = model->AddBlendNode(Kovan_Hash_NameNoCase(group), kGroupFlags, kPriority,
                                                        std::make_unique<Kovan_Animation_Transition>(1.0f), nullptr);
  Kovan_Animation_Player* player =
      node != nullptr ? model->StartPlayer(Kovan_Hash_NameNoCase(layer), kPlayerFlags, kPriority, animation,
                                           std::make_unique<Kovan_Animation_Transition>(1.0f), node)
                      : nullptr;
  if (player == nullptr) return nullptr;
  player->RequestPlay();
  return model;
}

void BH_KillMoveModel_Step(Kovan_Animation_HierarchyInstance& model, const Kovan_Vector3& at,
                           const Kovan_Matrix33& turn, float dt) {
  // The model is its move's own, stepped once a frame by it alone.
  model.Advance(dt, true);
  model.PlaceAt(at, turn, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
}
