/*
 * Drives an attractor that offers itself to rigid bodies by pulse messages, and checks who hears
 * it, who claims it and when it falls silent. Claimants log each pulse or cancel into one shared
 * list, and an accepting one claims the attractor from inside its message handler, while the pulse
 * is still walking the bodies. The fixture clears that list and installs the parameter link before
 * each test. Attractors are built from record bytes with the node disabled, so a test pulses by
 * hand or enables the attractor and steps the clock.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world_types/Kovan_AttractorEntity.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "zell/params/Zell_ParamsEngineLink.h"

namespace {

constexpr uint32_t kAttractorGuid = 300001;

// A live body that records the attractor messages it receives and may accept a pulse.
class Kovan_TestClaimant : public Kovan_RigidBodyEntity {
 public:
  // The server entity is a virtual base, so this most derived class has to construct it itself.
  Kovan_TestClaimant(uint32_t guid, const Kovan_Vector3& position, bool accepts)
      : Kovan_ServerEntity(guid), Kovan_RigidBodyEntity(guid) {
    SetBodyMotionType(kKovanMotionDynamic, false);
    SetHealth(10.0f);
    SetPosition(position);
    m_bAccepts = accepts;
  }
  bool HandleMessage(Kovan_Message* message) override {
    if (message->m_uId != kKovanMsgAttractorPulse && message->m_uId != kKovanMsgAttractorCancel) {
      return Kovan_RigidBodyEntity::HandleMessage(message);
    }
    Heard().push_back({GetGuid(), message->m_uId});
    if (message->m_uId == kKovanMsgAttractorPulse) {
      EXPECT_EQ(message->m_uLength, kKovanAttractorPulseBytes);
      // Bytes 4 to 7 of the payload carry the sending attractor's guid, little-endian; that is how
      // a claimant finds whom to answer.
      EXPECT_EQ(Kovan_LoadLittleEndian32(message->m_pPayload + 4), kAttractorGuid);
      auto* attractor = Kovan_AttractorTable().Find(Kovan_LoadLittleEndian32(message->m_pPayload + 4));
      // Claiming happens during the send, so the attractor can see it before it moves on to the
      // next body.
      if (m_bAccepts && attractor != nullptr) attractor->SetAttracted(GetGuid());
    }
    return true;
  }
  // One list for all claimants, so it keeps the order of messages across bodies. It outlives a
  // test and must be cleared between them.
  static std::vector<std::pair<uint32_t, uint16_t>>& Heard() {
    static std::vector<std::pair<uint32_t, uint16_t>> heard;
    return heard;
  }
  bool m_bAccepts;
};

class Kovan_AttractorTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Zell_Params_InstallEngineLink();
    Kovan_TestClaimant::Heard().clear();
  }
  void TearDown() override {
    // The base teardown runs first, while the link is still installed.
    Kovan_WorldTypesTest::TearDown();
    Zell_Params_RemoveEngineLink();
  }
  // An attractor of the record's version 3 (the node record's server part disabled, so
  // activation is the test's to make).
  static Kovan_AttractorEntity* Place(float radius, bool specific, uint32_t target) {
    // The fields are written in the order the reader expects, with the version first; moving one
    // shifts all that follow.
    Kovan_ByteWriter out;
    Kovan_GamesceneNodeRecordDesc node;
    node.m_xOriented.m_xNode.m_xServer.m_bEnabled = false;
    out.U32(3)
        .Raw(Kovan_GamesceneNodeRecord_Bytes(node))
        .F32(radius)
        .I32(specific ? 1 : 0)
        .U32(target)
        .U32(999);
    out.I32(0).U32(0).U32(0).U32(0);
    const Kovan_Bytes record = out.Bytes();
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    Kovan_AttractorEntity_Create(kAttractorGuid, stream);
    Kovan_AttractorEntity* attractor = Kovan_AttractorTable().Find(kAttractorGuid);
    if (attractor != nullptr) attractor->PostLoad();
    return attractor;
  }
};

TEST_F(Kovan_AttractorTest, PulsesWalkTheQuartersAndTakeTheFirstOfEach) {
  // The low two bits of a guid choose its quarter. 500000 divides by four, so these eight guids
  // put two bodies in each quarter.
  for (uint32_t guid = 500000; guid < 500008; ++guid) new Kovan_TestClaimant(guid, {100.0f, 0, 0}, false);
  Kovan_AttractorEntity* attractor = Place(0.0f, false, 999);
  ASSERT_NE(attractor, nullptr);
  std::vector<uint32_t> quarters;
  for (int i = 0; i < 4; ++i) {
    attractor->Pulse();
    quarters.push_back(attractor->GetQuarter());
  }
  // The quarter advances before the pulse is sent, so the first pulse goes to quarter 1 and the
  // fourth wraps to 0.
  EXPECT_EQ(quarters, (std::vector<uint32_t>{1, 2, 3, 0}));
  std::vector<uint32_t> covered;
  for (const auto& [guid, id] : Kovan_TestClaimant::Heard()) covered.push_back(guid & 3);
  EXPECT_EQ(covered, (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 0, 0})) << "radius 0 reaches every distance";
}

TEST_F(Kovan_AttractorTest, AnAcceptingClaimantEndsTheWalkAndDeactivationCancelsIt) {
  new Kovan_TestClaimant(500001, {1, 0, 0}, true);
  // 500001 and 500005 both have low bits 1, the quarter that the first pulse visits, so only the
  // claim keeps the second from hearing it.
  new Kovan_TestClaimant(500005, {1, 0, 0}, true);
  Kovan_AttractorEntity* attractor = Place(5.0f, false, 999);
  ASSERT_NE(attractor, nullptr);
  attractor->SetEnabled(true);
  EXPECT_EQ(attractor->GetAttracted(), 500001u) << "activation pulses at once";
  EXPECT_EQ(Kovan_TestClaimant::Heard().size(), 1u) << "the walk stopped at the one that accepted";
  attractor->SetEnabled(false);
  EXPECT_EQ(Kovan_TestClaimant::Heard().back(),
            (std::pair<uint32_t, uint16_t>{500001, kKovanMsgAttractorCancel}));
  // 999 stands for no claimant.
  EXPECT_EQ(attractor->GetAttracted(), 999u);
}

TEST_F(Kovan_AttractorTest, SpecificTargetsAndRadius) {
  new Kovan_TestClaimant(500001, {3, 0, 0}, false);
  struct Case {
    float radius;
    uint32_t target;
    size_t pulses;
  };
  // The claimant is 3 units away: radius 2 misses it, 4 reaches it and 0 sets no limit. Target 999
  // names nobody, so nothing is sent.
  for (const Case& c :
       {Case{0.0f, 999, 0}, Case{0.0f, 500001, 1}, Case{2.0f, 500001, 0}, Case{4.0f, 500001, 1}}) {
    Kovan_TestClaimant::Heard().clear();
    Kovan_AttractorEntity* attractor = Place(c.radius, true, c.target);
    ASSERT_NE(attractor, nullptr);
    attractor->Pulse();
    EXPECT_EQ(Kovan_TestClaimant::Heard().size(), c.pulses)
        << "radius " << c.radius << " target " << c.target;
    // Frees the guid, which the next case's attractor uses again.
    delete attractor;
  }
}

TEST_F(Kovan_AttractorTest, FramesPulseOnlyWhileUnclaimed) {
  new Kovan_TestClaimant(500002, {1, 0, 0}, false);
  Kovan_AttractorEntity* attractor = Place(0.0f, false, 999);
  attractor->SetEnabled(true);
  Kovan_TestClaimant::Heard().clear();
  // Forty steps of 0.05 s are two seconds, or eight pulses a quarter second apart. Enabling
  // already used quarter 1, so these visit 2, 3, 0, 1, 2, 3, 0, 1, and the body with low bits 2
  // hears two.
  for (int i = 0; i < 40; ++i) {
    StepClock(0.05);
    Kovan_Entity_FrameStep();
  }
  EXPECT_EQ(Kovan_TestClaimant::Heard().size(), 2u)
      << "two seconds: quarter 2 comes round twice in eight pulses";
  // Once claimed, the attractor stays enabled but sends no pulses over the same two seconds.
  attractor->SetAttracted(500002);
  Kovan_TestClaimant::Heard().clear();
  for (int i = 0; i < 40; ++i) {
    StepClock(0.05);
    Kovan_Entity_FrameStep();
  }
  EXPECT_TRUE(Kovan_TestClaimant::Heard().empty());
  attractor->Consume();
  EXPECT_FALSE(attractor->IsEnabled());
}

}  // namespace
