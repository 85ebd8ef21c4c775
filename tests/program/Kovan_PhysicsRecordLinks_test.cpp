// The physics entities' network record as the entity dispatcher registers it for the
// engine's physics types: the record's fields in order with their packing, registered
// once, nothing for another message, and the registrar taken back with the links.

#include <gtest/gtest.h>

#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/program/Kovan_PhysicsRecordLinks.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world_types/Kovan_PathMover.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"

namespace {

class Kovan_PhysicsRecordLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_NetReplication_DestroyLists();
    Kovan_PhysicsRecordLinks_Install();
  }
  void TearDown() override {
    Kovan_PhysicsRecordLinks_Remove();
    Kovan_NetReplication_DestroyLists();
  }
};

TEST_F(Kovan_PhysicsRecordLinksTest, BothPhysicsTypesGetTheRecordsFourteenFieldsOnce) {
  for (uint16_t type : {kKovanTypeRigidBody, kKovanTypePathMover}) {
    ASSERT_TRUE(Kovan_EntityTypeRegistry_RegisterNetMessage(kKovanMsgNetRecord, type)) << type;
    const Kovan_NetReplication_FieldList* list = Kovan_NetReplication_FindList(kKovanMsgNetRecord, type);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->UnpackedLength(), kKovanNetRecordBytes);
    ASSERT_EQ(list->FieldCount(), kKovanNetRecordFieldCount);
    // Rotation first, the texture animation's byte last; health packed into 8 bits over 0..255.
    EXPECT_EQ(list->Field(0).type, 15);
    EXPECT_EQ(list->Field(0).storageBits, 128);
    EXPECT_EQ(list->Field(2).offset, 28);
    EXPECT_EQ(list->Field(2).packedBits, 8);
    EXPECT_FLOAT_EQ(list->Field(2).rangeMax, 255.0f);
    EXPECT_EQ(list->Field(13).offset, 70);
    EXPECT_EQ(list->Field(13).storageBits, 8);
    EXPECT_TRUE(Kovan_EntityTypeRegistry_RegisterNetMessage(kKovanMsgNetRecord, type));
    EXPECT_EQ(Kovan_NetReplication_FindList(kKovanMsgNetRecord, type), list);
  }
}

TEST_F(Kovan_PhysicsRecordLinksTest, OtherMessagesGetNoListAndRemovingTheLinksTakesTheRegistrarBack) {
  EXPECT_FALSE(Kovan_EntityTypeRegistry_RegisterNetMessage(123, kKovanTypeRigidBody));
  EXPECT_EQ(Kovan_NetReplication_FindList(123, kKovanTypeRigidBody), nullptr);
  EXPECT_TRUE(Kovan_EntityTypeRegistry_HasNetFields(kKovanTypePathMover));
  Kovan_PhysicsRecordLinks_Remove();
  EXPECT_FALSE(Kovan_EntityTypeRegistry_HasNetFields(kKovanTypePathMover));
  EXPECT_FALSE(Kovan_EntityTypeRegistry_HasNetFields(kKovanTypeRigidBody));
}

}  // namespace
