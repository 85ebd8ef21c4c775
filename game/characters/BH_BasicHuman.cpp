/*
 * Adds a variant number to the human and carries it through the level record and the state record.
 * The variant is written after the human's own data in both, so reading, writing and capturing
 * must keep the same order. Live objects are found by guid through a table that the constructor
 * and destructor keep up to date.
 */
#include "game/characters/BH_BasicHuman.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/objects/BH_GuidTable.h"

namespace {

BH_GuidTable<BH_BasicHuman> g_xBasicHumans;

constexpr uint32_t kVersionWithoutVariant = 1000;

}  // namespace

BH_BasicHuman* BH_BasicHuman_Find(uint32_t guid) { return g_xBasicHumans.Find(guid); }
int32_t BH_BasicHuman_Count() { return g_xBasicHumans.Count(); }

// The server entity is a virtual base, so the most derived class has to pass it the guid itself.
BH_BasicHuman::BH_BasicHuman(uint32_t guid) : Kovan_ServerEntity(guid), BH_Human(guid, kBHTypeBasicHuman) {
  g_xBasicHumans.Insert(this);
}

BH_BasicHuman::~BH_BasicHuman() { g_xBasicHumans.Remove(this); }

void BH_BasicHuman::OnKilled(const BH_DamageEvent& event) {
  BH_Human::OnKilled(event);
  FireEventLinks(kBHConditionBasicHumanKilled);
}

// The graph is ready before the human's post-load settles its posture.
void BH_BasicHuman::PostLoad() {
  PrepareStanceGraph();
  BH_Human::PostLoad();
}

std::unique_ptr<BH_StanceGraph> BH_BasicHuman::NewStanceGraph(BH_HumanStanceOwner* owner) const {
  return std::unique_ptr<BH_StanceGraph>(new (std::nothrow) BH_TypedStanceGraph(owner));
}

void BH_BasicHuman::Read(Kovan_Stream& stream) {
  // The derived version stands before the human's data and has to be taken off the stream first.
  const uint32_t version = ReadDerivedVersion(stream);
  BH_Human::Read(stream);
  if (version == kVersionWithoutVariant) m_uVariant = kBHBasicHumanNoVariant;
  // Version 1000 ends here with variant 999, and a record with neither derived version keeps the
  // variant it had. After an error in the human's part, nothing more is read.
  if (version != kBHBasicHumanRecordVersion || stream.IsInError()) return;
  stream.ReadUInt32(m_uVariant);
  if (stream.IsInError())
    Kovan_Console_PrintfA("Basic human %u: level record version %u ends early\n", GetGuid(), version);
}

void BH_BasicHuman::Write(Kovan_Stream& stream) const {
  // Mirrors Read: version 1001, the human's record, then the variant.
  stream.WriteUInt32(kBHBasicHumanRecordVersion);
  BH_Human::Write(stream);
  stream.WriteUInt32(m_uVariant);
}

void BH_BasicHuman::CaptureStateExtras(uint8_t* record) const {
  // Fills bytes 284 to 287, so the buffer must have the full 288 bytes that GetStateRecordBytes
  // reports.
  Kovan_StoreLittleEndian32(m_uVariant, record + kBHBasicHumanVariantOffset);
}

BH_BasicHuman* BH_BasicHuman_Create(uint32_t guid) { return new (std::nothrow) BH_BasicHuman(guid); }

void BH_BasicHuman_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_Human_ReadFromLevel(BH_BasicHuman_Create(guid), record, "basic human");
}

Kovan_EntityAgent* BH_BasicHuman::CreateAgent() { return BH_AIAgent_Make(kBHAgentKindBasic, GetGuid()); }
