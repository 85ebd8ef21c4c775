// The placed markers and the grenade dispenser from their level records: the oriented
// point's versions (1 dropping a float after the position, 2 leaving guid B at 999, 3
// reading it), the replicated marker's client made from its announcement and updated
// (a short one making none), and a dispenser throwing on message 5 (with template 0 the
// grenade takes every default and goes quietly when its fuse ends).
#include "game/objects/BH_PlacedMarkers.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_Pickup.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 360000;

Kovan_PlacedTransformDesc Place(float x) {
  Kovan_PlacedTransformDesc place;
  place.m_xPosition = {x, -1.0f, 2.0f};
  return place;
}

class PlacedMarkersTest : public BH_ObjectsTest {
 protected:
  // Templates are not part of any entity, so they are cleared here as well; one registered by a
  // test would otherwise still be there for the next.
  void TearDown() override {
    BH_ThrownObjectTemplate_Clear();
    BH_ObjectsTest::TearDown();
  }
  static void LoadOne(uint16_t type, const Kovan_Bytes& record) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kGuid, type, record);
    Load(chunks.Finish());
  }
};

struct PointCase {
  uint32_t m_uVersion;
  uint32_t m_uGuidB;
};

TEST_F(PlacedMarkersTest, TheOrientedPointReadsItsVersions) {
  for (const PointCase& c : {PointCase{1, 999}, PointCase{2, 999}, PointCase{3, 77}}) {
    Kovan_PlacedTransformDesc place = Place(4.0f);
    // Flat index 1 has to come back as m[0][1], which pins the order of the nine values. A reader
    // that kept version 1's extra float would shift what follows the position, and this value
    // would land elsewhere.
    place.m_afOrientation[1] = 0.5f;
    const Kovan_Bytes record = Kovan_OrientedPointRecord_Write(place, c.m_uVersion, 55, 77);
    const BH_OrientedPoint* point = Make<BH_OrientedPoint>(kGuid, record);
    EXPECT_FLOAT_EQ(point->GetTransform().m_xPosition.x, 4.0f) << c.m_uVersion;
    EXPECT_EQ(point->GetGuidA(), 55u) << c.m_uVersion;
    EXPECT_EQ(point->GetGuidB(), c.m_uGuidB) << c.m_uVersion;
    EXPECT_FLOAT_EQ(point->GetTransform().m_xOrientation.m[0][1], 0.5f) << c.m_uVersion;
    // Version 1 loses a float in reading, so its bytes could not be rebuilt; version 3 keeps what
    // it reads and must write the same bytes again.
    if (c.m_uVersion == 3) {
      Kovan_BufferStream out;
      point->Write(out);
      EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), record);
    }
    // The next version is made under the same kGuid, so the point has to go first.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PlacedMarkersTest, AMarkersClientComesFromItsAnnouncement) {
  LoadOne(kBHTypeReplicatedMarker, Kovan_ReplicatedMarkerRecord_Write(Place(3.0f), 9));
  const BH_ReplicatedMarker* marker = BH_ReplicatedMarker_Find(kGuid);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetValue(), 9u);
  uint8_t record[kBHMarkerAnnounceBytes];
  marker->FillAnnouncement(record);
  Kovan_Message* announcement =
      Kovan_Message_Alloc(kBHMsgAnnounce, kBHMarkerAnnounceBytes, kBHTypeReplicatedMarker, nullptr);
  std::memcpy(announcement->m_pPayload, record, sizeof(record));
  Kovan_Entity* made = BH_ReplicatedMarkerClient_Create(announcement);
  // The client is examined after its message is freed, so it must have taken the position out of
  // the payload while it was being made.
  Kovan_Message_Free(announcement);
  auto* client = dynamic_cast<BH_ReplicatedMarkerClient*>(made);
  ASSERT_NE(client, nullptr);
  Kovan_Vector3 at;
  ASSERT_TRUE(client->GetPosition(&at));
  EXPECT_FLOAT_EQ(at.x, 3.0f);
  EXPECT_FLOAT_EQ(at.z, 2.0f);
  Kovan_Message* shortOne = Kovan_Message_Alloc(kBHMsgAnnounce, 51, kBHTypeReplicatedMarker, nullptr);
  EXPECT_EQ(BH_ReplicatedMarkerClient_Create(shortOne), nullptr);
  Kovan_Message_Free(shortOne);
}

TEST_F(PlacedMarkersTest, ADispenserThrowsOnFiveAndATemplatelessGrenadeGoesQuietly) {
  // The record's 6 and 2 come back below as the grenade's velocity along z and its fuse.
  LoadOne(kBHTypeGrenadeDispenser, Kovan_GrenadeDispenserRecord_Write(Place(1.0f), 6.0f, 2.0f, 0));
  BH_GrenadeDispenser* dispenser = BH_GrenadeDispenser_Find(kGuid);
  ASSERT_NE(dispenser, nullptr);
  const uint32_t guid = dispenser->Launch();
  BH_Grenade* grenade = static_cast<BH_Grenade*>(BH_ThrownObject_Find(guid));
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->GetOwner(), kGuid);
  EXPECT_FLOAT_EQ(grenade->GetFuse(), 2.0f);
  EXPECT_NEAR(grenade->GetVelocity().z, 6.0f, 1e-4f);
  EXPECT_FLOAT_EQ(grenade->GetPosition().x, 1.0f);
  // One step of the whole fuse, 2.0, ends it at exactly zero: the grenade is deleted but does not
  // count as detonated.
  grenade->UpdateFuse(2.0f);
  EXPECT_TRUE(grenade->IsDeleted());
  EXPECT_FALSE(grenade->HasDetonated());
  // The count of 2 is the grenade from Launch, marked deleted but still counted, plus the one this
  // message throws.
  Send(5, kGuid, 999, 0, {});
  EXPECT_EQ(BH_ThrownObject_Count(), 2);
}

}  // namespace
