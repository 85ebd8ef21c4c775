/*
 * Keeps the marks that marking volumes put on actors up to date, and answers the trigger test for
 * the other volumes. Condition is where both paths start: it renews the marks if this frame has
 * not had its renewal, then either marks the actors inside and reports their number or looks for a
 * subject of the mask. The volumes share one table, which the renewal walks, and the number of the
 * frame last renewed. Stop and deletion renew the marks directly, whatever that frame number says.
 */
#include "game/objects/BH_AIFlagVolume.h"

#include <cstdio>
#include <new>
#include <optional>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_ActorTriggerVolume.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Squad.h"

namespace {

constexpr int32_t kRecordVersion = 3;
constexpr uint32_t kOldMaskBits = kBHFlagSubjectGuid | kBHFlagSubjectAgents | kBHFlagSubjectActors;
constexpr uint32_t kMarkBits = kBHBehaviourFlagVolume | kBHBehaviourZoneVolume;
constexpr int32_t kSideOne = 1;
constexpr int32_t kSideTwo = 2;

BH_GuidTable<BH_AIFlagVolume> g_xVolumes;
// Empty until the first renewal, so a frame count of 0 is not mistaken for a frame already done.
std::optional<uint32_t> g_oMarkedFrame;

// Looks at the kind alone, while Marks also asks for parameter A and the running state. A stopped
// volume must still pass here, or Stop would leave its marks behind.
bool IsMarkingKind(int32_t kind) { return kind == kBHFlagVolumeFlags || kind == kBHFlagVolumeAssigns; }

// Clears every actor before any volume marks: volumes only ever set bits, so an actor that has
// walked out loses its mark here.
void RenewMarks() {
  for (BH_Actor* actor : BH_ServerActor_All()) {
    actor->SetBehaviourFlag(kMarkBits, false);
    actor->SetZoneGuid(kKovanGuidNone);
  }
  g_xVolumes.Walk([](BH_AIFlagVolume& volume) {
    volume.MarkActorsInside();
    return false;
  });
}

void RenewMarksOncePerFrame() {
  const uint32_t frame = Kovan_Time_GetClock().frameCount;
  // With three marking volumes tested in frame 120, the first renews the marks for all of them and
  // the other two return here.
  if (g_oMarkedFrame == frame) return;
  g_oMarkedFrame = frame;
  RenewMarks();
}

// The bits are alternatives, not a filter: mask 0x30 accepts an actor of side 1 even when a player
// controls it. The guid and squad bits are left to AnySubjectInside, which looks those subjects up
// directly.
bool PickedByGroup(uint32_t mask, const BH_Actor& actor) {
  const int32_t side = actor.GetAllegiance();
  return (mask & kBHFlagSubjectActors) != 0 ||
         ((mask & kBHFlagSubjectAgents) != 0 && actor.GetAgent() != nullptr) ||
         ((mask & kBHFlagSubjectNonPlayers) != 0 && !actor.IsPlayerControlled()) ||
         ((mask & kBHFlagSubjectSideOne) != 0 && side == kSideOne) ||
         ((mask & kBHFlagSubjectSideTwo) != 0 && side == kSideTwo);
}

}  // namespace

BH_AIFlagVolume::BH_AIFlagVolume(uint32_t guid) : Kovan_ShapeTriggerEntity(guid) { g_xVolumes.Insert(this); }

BH_AIFlagVolume::~BH_AIFlagVolume() { g_xVolumes.Remove(this); }

BH_AIFlagVolume* BH_AIFlagVolume_Find(uint32_t guid) { return g_xVolumes.Find(guid); }

void BH_AIFlagVolume::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_ShapeTriggerEntity::Read(stream);
  stream.ReadUInt32(m_uSubjectMask);
  if (version > 0) stream.ReadInt32(m_iKind);
  // Bits are added, none removed: a version 1 mask of 0x10 becomes 0x17.
  if (version < 2) m_uSubjectMask |= kOldMaskBits;
  if (version > 2 && m_iKind == kBHFlagVolumeAssigns) {
    stream.ReadUInt32(m_uParameterA).ReadFloat(m_fParameterB).ReadInt32(m_iParameterC);
  }
}

void BH_AIFlagVolume::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Kovan_ShapeTriggerEntity::Write(stream);
  stream.WriteUInt32(m_uSubjectMask).WriteInt32(m_iKind);
  // Must stay the same condition as in Read, or the two would disagree on the record's length.
  if (m_iKind == kBHFlagVolumeAssigns) {
    stream.WriteUInt32(m_uParameterA).WriteFloat(m_fParameterB).WriteInt32(m_iParameterC);
  }
}

// A volume that stops being tested takes its marks away at once: once the last marking
// volume stops, no test of a later frame would clear them.
void BH_AIFlagVolume::Stop() {
  // The base goes first because the renewal walks this volume too, and must find it stopped to
  // leave its actors unmarked.
  Kovan_ShapeTriggerEntity::Stop();
  if (IsMarkingKind(m_iKind)) RenewMarks();
}

void BH_AIFlagVolume::OnDeleteMessage() {
  // The volume stays in the table until its destructor runs, so the renewal still meets it and
  // relies on Marks to pass it over.
  Kovan_ShapeTriggerEntity::OnDeleteMessage();
  if (IsMarkingKind(m_iKind)) RenewMarks();
}

bool BH_AIFlagVolume::Marks() const {
  const bool marking =
      m_iKind == kBHFlagVolumeFlags || (m_iKind == kBHFlagVolumeAssigns && m_uParameterA != 0);
  return marking && IsStarted() && !IsGone();
}

bool BH_AIFlagVolume::Inside(const BH_Actor* actor) const {
  // The subject check comes before the position is read, since callers pass lookup results on
  // without testing them.
  return BH_ActorSubject_Counts(actor) && ContainsPoint(actor->GetPosition());
}

// The result counts the actors inside, including those that already carried the mark, so repeated
// calls in a frame give the same number while nobody moves.
int32_t BH_AIFlagVolume::MarkActorsInside() {
  if (!Marks()) return 0;
  int32_t marked = 0;
  for (BH_Actor* actor : BH_ServerActor_All()) {
    if (!Inside(actor)) continue;
    ++marked;
    if (m_iKind == kBHFlagVolumeFlags) {
      actor->SetBehaviourFlag(kBHBehaviourFlagVolume, true);
      continue;
    }
    actor->SetBehaviourFlag(kBHBehaviourZoneVolume, true);
    actor->SetZoneGuid(GetGuid());
  }
  return marked;
}

bool BH_AIFlagVolume::SquadInside() const {
  const BH_Squad* squad = BH_Squad_Find(BH_Population_CurrentSquad());
  if (squad == nullptr) return false;
  // The leader is tested by his own guid, so the answer does not depend on his being in the member
  // list.
  if (Inside(BH_ServerActor_Find(squad->GetLeader()))) return true;
  for (const BH_GroupMember& member : squad->GetMembers()) {
    if (Inside(BH_ServerActor_Find(member.m_uGuid))) return true;
  }
  return false;
}

bool BH_AIFlagVolume::AnySubjectInside() const {
  // The two direct lookups come before the walk over all actors, which is needed only when neither
  // finds a subject inside.
  if ((m_uSubjectMask & kBHFlagSubjectGuid) != 0 && Inside(BH_ActorSubject_Find(GetSubjectGuid())))
    return true;
  if ((m_uSubjectMask & kBHFlagSubjectSquad) != 0 && SquadInside()) return true;
  for (const BH_Actor* actor : BH_ServerActor_All()) {
    if (PickedByGroup(m_uSubjectMask, *actor) && Inside(actor)) return true;
  }
  return false;
}

bool BH_AIFlagVolume::Condition() {
  if (IsMarkingKind(m_iKind)) RenewMarksOncePerFrame();
  // An assigning volume whose parameter A is 0 gets here after the renewal and is then tested like
  // an ordinary volume.
  if (!Marks()) return AnySubjectInside();
  Report(MarkActorsInside());
  return false;
}

// The run's output says when the number of actors a volume marks changes.
void BH_AIFlagVolume::Report(int32_t marked) {
  // The last count starts at 0, so a volume nobody has entered prints nothing. Counts of 0, 3, 3,
  // 2 over four frames print two lines.
  if (marked == m_iReported) return;
  m_iReported = marked;
  std::printf("ai flags: volume %u %s %d actors\n", GetGuid(),
              m_iKind == kBHFlagVolumeFlags ? "flags" : "assigns", marked);
}

void BH_AIFlagVolume_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // The pointer is not stored here; the constructor has already entered the volume in the table,
  // where BH_AIFlagVolume_Find can reach it.
  auto* volume = new (std::nothrow) BH_AIFlagVolume(guid);
  if (volume != nullptr) volume->Read(record);
}
