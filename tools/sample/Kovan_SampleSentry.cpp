/*
 * Makes the separate pieces of a sentry gun: the event action that sends a soldier onto it, the
 * hierarchy with its markers, and the property set that describes it. The pieces share no state
 * and meet through the header's constants alone. The model's name goes into the chunks as text and
 * into the set as a hash, so both have to come from the same constant.
 */
#include "tools/sample/Kovan_SampleSentry.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"
#include "tools/sample/Kovan_SampleHumanTables.h"

namespace {

constexpr uint32_t kActorCategory = 0x766161D2;
// The key a plain character skin (the gun's turret skin) reads its model from.
constexpr uint32_t kModelKey = 0xbe7b9f98;

uint32_t H(const char* text) { return Kovan_Hash_NameNoCase(text); }

}  // namespace

std::vector<Kovan_EventActionDesc> Kovan_SampleSentry_ManActions() {
  constexpr uint16_t kUseSentryGun = 0x8046;
  constexpr uint32_t kStayWhenEmpty = 0;
  // The order is two little-endian words, the gun's guid at byte 0 and the stay word at byte 4.
  // Guid 101250 is 0x18B82, stored as 82 8B 01 00.
  Kovan_Bytes order(8);
  Kovan_StoreLittleEndian32(kKovanSampleSentryGunGuid, order.data());
  Kovan_StoreLittleEndian32(kStayWhenEmpty, order.data() + 4);
  return {Kovan_EventActionDesc{kUseSentryGun, kKovanSampleSentryGunner, 0.0f, 1.0f, 0, order}};
}

void Kovan_SampleSentry_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = kKovanSampleSentryModel;
  // Parent -1 makes the one bone a root. Parents and bind poses run in parallel, so another bone
  // needs an entry in both.
  skeleton.m_aiParents = {-1};
  skeleton.m_axBindPose = {{{0, 0, 0}, {}}};
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  // The gun looks along its +z: a character on it stands behind, facing the same way.
  Kovan_AnimWriter_AddHmpt(chunks, kKovanSampleSentryModel,
                           {{"characterstart", {0.0f, 0.0f, -kKovanSampleSentryStartBehind}, {}, 0},
                            {"characterattach", {0.0f, 0.0f, -kKovanSampleSentryAttachBehind}, {}, 0}});
}

void Kovan_SampleSentry_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = H(kKovanSampleSentrySet);
  set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kModelKey, Kovan_PropertyVariant::FromHash(H(kKovanSampleSentryModel))));
  set.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(H("Weapon01"), Kovan_PropertyVariant::FromHash(H(kKovanSampleWeapon))));
  Kovan_PropertyCategories_Add(categories, kActorCategory, set);
}
