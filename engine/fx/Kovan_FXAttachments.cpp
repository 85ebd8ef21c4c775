/*
 * Holds a list of attached bodies per effect guid in one static table, with a single counter that
 * moves on changes to any list. Attach and Detach leave the counter alone when nothing changed, so
 * owners comparing it do not recount for nothing. The composite countdown flag shares the table
 * but has no part in the counting.
 */
#include "engine/fx/Kovan_FXAttachments.h"

#include <algorithm>
#include <unordered_map>

#include "engine/physics/world/Kovan_Physics_Object.h"

namespace {

struct AttachmentTable {
  std::unordered_map<uint32_t, std::vector<Kovan_FXAttachedObject>> m_xLists;
  uint32_t m_uChanges = 0;
  bool m_bCountdownMode = false;
};

AttachmentTable& Table() {
  static AttachmentTable table;
  return table;
}

}  // namespace

void Kovan_FXAttachments_Attach(uint32_t guid, const Kovan_Physics_Object* body, int32_t path) {
  // Returning before the lookup matters: indexing the map would create an empty list for the guid.
  if (body == nullptr) return;
  std::vector<Kovan_FXAttachedObject>& list = Table().m_xLists[guid];
  auto found = std::find_if(list.begin(), list.end(), [body](const auto& item) { return item.m_pxBody == body; });
  if (found == list.end()) {
    list.push_back({body, path});
  } else if (found->m_iPath != path) {
    found->m_iPath = path;
  } else {
    return;
  }
  ++Table().m_uChanges;
}

bool Kovan_FXAttachments_Detach(uint32_t guid, const Kovan_Physics_Object* body) {
  auto list = Table().m_xLists.find(guid);
  if (list == Table().m_xLists.end()) return false;
  const auto removed = std::erase_if(list->second, [body](const auto& item) { return item.m_pxBody == body; });
  if (removed == 0) return false;
  // Dropping the emptied list keeps the map to guids that have something attached. The iterator is
  // not used after this.
  if (list->second.empty()) Table().m_xLists.erase(list);
  ++Table().m_uChanges;
  return true;
}

const std::vector<Kovan_FXAttachedObject>& Kovan_FXAttachments_Of(uint32_t guid) {
  static const std::vector<Kovan_FXAttachedObject> kNone;
  const auto list = Table().m_xLists.find(guid);
  return list != Table().m_xLists.end() ? list->second : kNone;
}

uint32_t Kovan_FXAttachments_ChangeCount() { return Table().m_uChanges; }

void Kovan_FXAttachments_Clear() {
  Table().m_xLists.clear();
  // Counts as a change even when the table was already empty; the countdown flag is left as it
  // was.
  ++Table().m_uChanges;
}

bool Kovan_FXAttachments_IsMoving(const Kovan_Physics_Object* body) {
  // Null is ruled out first, as the later tests call through the pointer.
  if (body == nullptr || body->GetMotionType() == kKovanMotionStatic || body->IsAsleep()) return false;
  // A body driven by its velocity moves before its first step; a placed one by its last step.
  const Kovan_Vector4& driven = body->GetBody()->m_xVelocity;
  const Kovan_Vector3* stepped = body->GetVelocity();
  return driven.x != 0.0f || driven.y != 0.0f || driven.z != 0.0f || stepped->x != 0.0f || stepped->y != 0.0f ||
         stepped->z != 0.0f;
}

void Kovan_FXComposite_SetCountdownMode(bool on) { Table().m_bCountdownMode = on; }

bool Kovan_FXComposite_IsCountdownMode() { return Table().m_bCountdownMode; }
