/*
 * Walks the numbered attachment keys of a resource and hangs one model on the skin for each valid
 * entry. The number gives both the key that is looked up and the tag the attachment carries, and
 * that tag is how a later call recognises what is already there.
 */
#include "game/characters/BH_SkinAttachmentReader.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"

namespace {

constexpr uint32_t kHierarchyKey = 0x0e875596;
constexpr uint32_t kDefaultAnimKey = 0xe5fa8fd2;
constexpr uint32_t kDefaultAnimFlags = 0x8000;
constexpr int32_t kFirstTag = 0x5a00;
constexpr int32_t kMostEntries = 99;

// Entry 1 gives "SkinAttachment01", 16 characters and the terminator, which fits the buffer; the
// limit of 99 keeps the number at two digits.
uint32_t EntryKey(int32_t number) {
  char key[32];
  std::snprintf(key, sizeof(key), "SkinAttachment%02d", number);
  return Kovan_Hash_NameNoCase(key);
}

bool AttachEntry(const Kovan_PropertySet& entry, Kovan_Animation_HierarchyInstance& skin, int32_t tag) {
  const uint32_t hierarchy = entry.GetHash(kHierarchyKey, 0);
  const uint32_t point = entry.GetHash(Kovan_Hash_NameNoCase("Skin"), 0);
  if (hierarchy == 0 || point == 0) return false;
  auto* model = new (std::nothrow) Kovan_Animation_HierarchyInstance(hierarchy);
  if (model == nullptr) return false;
  if (const uint32_t animation = entry.GetHash(kDefaultAnimKey, 0)) {
    model->StartPlayer(kBHSkinAttachmentPlayer, kDefaultAnimFlags, 0, animation,
                       std::make_unique<Kovan_Animation_Transition>(1.0f), nullptr);
  }
  // The skin's instance owns the model from here; a failed attach deletes it.
  if (!skin.AttachInstance(model, point, true, tag)) return false;
  // Done only after a successful attach, since a failed one has already deleted the model.
  model->m_uOwnerEntity = skin.m_uOwnerEntity;
  return true;
}

}  // namespace

// Entry 3 carries tag 0x5a03, and the whole range ends at 0x5a63 for entry 99.
int32_t BH_SkinAttachments_Tag(int32_t entryNumber) { return kFirstTag + entryNumber; }

int32_t BH_SkinAttachments_Attach(const Kovan_PropertySet& resource,
                                  Kovan_Animation_HierarchyInstance& skin) {
  int32_t attached = 0;
  for (int32_t n = 1; n <= kMostEntries; ++n) {
    // The first gap ends the walk: with keys 01, 02 and 04, the fourth is not reached. An entry
    // that is present but unusable is only skipped, and the walk goes on.
    if (resource.FindEntry(EntryKey(n), true) == nullptr) break;
    if (skin.FindAttachmentByTag(BH_SkinAttachments_Tag(n)) != nullptr) continue;
    const Kovan_PropertySet* entry =
        Kovan_PropertySet_Find(kBHAttachmentsCategory, resource.GetHash(EntryKey(n), 0));
    if (entry != nullptr && AttachEntry(*entry, skin, BH_SkinAttachments_Tag(n))) ++attached;
  }
  // Counts new attachments only, so a second call on a fully built skin returns 0.
  return attached;
}
