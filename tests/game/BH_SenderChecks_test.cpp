// What the host takes from a client machine for its game objects, as one table of
// (machine, source, message, attacker or target) and whether it is delivered; every
// refusal is counted.
#include "game/objects/BH_SenderChecks.h"

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/objects/BH_ThrowMessages.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

// Runs the sender check in two ways: directly, over a table of messages, and through the full
// message route to a physics object whose health shows whether the damage arrived. Both install
// the same ownership query, by which machine 1 owns one character and no other machine owns any.
// Machine 0 is the host and is accepted without owning the character named. Depending on the
// message, a client is judged by the record's attacker, the destination or the source.
constexpr uint32_t kOwnCharacter = 1001, kOtherCharacter = 1002, kObject = 290000;

// Machine 2 gets false even for the first character, which lets a case send a valid guid from the
// wrong machine.
bool IsCharacterOfMachineOne(int32_t machine, uint32_t guid) { return machine == 1 && guid == kOwnCharacter; }

struct SenderCase {
  const char* m_pszName;
  int32_t m_iMachine;
  uint16_t m_uId;
  uint32_t m_uAttacker;  // the damage record's attacker
  uint32_t m_uDestination;
  bool m_bAccepted;
  // The last two members have defaults so that a row names a length or a source only when its case
  // depends on it.
  uint32_t m_uLength = kBHDamagePayloadBytes;  // each record's own image size
  uint32_t m_uSource = kOwnCharacter;
};

// A passive record's word at 40 names an object on the sending machine; it is set here
// to an address that must never be read.
constexpr uint32_t kForeignAddress = 0xDEADBEEF;

// The objects fixture is already a test class, so the parameter is added through the interface
// alone.
class SenderCheckTable : public BH_ObjectsTest, public ::testing::WithParamInterface<SenderCase> {};

TEST_P(SenderCheckTable, DecidesByTheSendingMachine) {
  const SenderCase& c = GetParam();
  // The query has to be in place before the check, which relies on it to tell whose character a
  // guid is.
  BH_SenderCheck_SetCharacterQuery(IsCharacterOfMachineOne);
  Kovan_DamagePayloadDesc damage;
  damage.m_uAttacker = c.m_uAttacker;
  damage.m_uTarget = c.m_uDestination;
  Kovan_Bytes payload = Kovan_DamageRequestPayload_Write(damage);
  // One damage record stands in for every message: a longer size is filled up with zero bytes, and
  // a shorter one is cut. At 8 bytes the attacker is lost, which is why that row is refused though
  // it names the sender's own character.
  payload.resize(c.m_uLength);
  // Written after the resize, and only where bytes 40 to 43 exist; at 44 bytes they are the
  // record's last word.
  if (c.m_uLength >= 44) Kovan_StoreLittleEndian32(kForeignAddress, payload.data() + 40);
  EXPECT_EQ(BH_SenderCheck_Accepts(c.m_iMachine, c.m_uSource, c.m_uId, payload.data(),
                                   static_cast<uint32_t>(payload.size()), c.m_uDestination),
            c.m_bAccepted);
  // Exactly one refusal per rejected row, and none for an accepted one, so the count has to start
  // from zero in each case.
  EXPECT_EQ(BH_SenderCheck_RefusedCount(), c.m_bAccepted ? 0u : 1u);
}

// Kills carry no attacker here and are decided by the destination; throws carry none either and
// are decided by the source. The row names become test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Senders, SenderCheckTable,
    ::testing::Values(SenderCase{"ThisMachineMayDelete", 0, kKovanMsgDelete, 0, kObject, true},
                      SenderCase{"AClientMayNotDelete", 1, kKovanMsgDelete, 0, kObject, false},
                      SenderCase{"AClientMayNotSetHealth", 1, kBHMsgSetHealth, 0, kObject, false},
                      SenderCase{"AClientDamagesForItsCharacter", 1, kBHMsgDamageRequest, kOwnCharacter, kObject, true},
                      SenderCase{"AClientMayNotDamageForAnother", 1, kBHMsgDamageRequest, kOtherCharacter, kObject,
                                 false},
                      SenderCase{"NorShootForAnother", 2, kBHMsgShotRequest, kOwnCharacter, kObject, false, 124},
                      SenderCase{"AClientShootsForItsCharacter", 1, kBHMsgShotRequest, kOwnCharacter, kObject, true, 124},
                      SenderCase{"ABlastForItsCharacterIsTakenAt52Bytes", 1, kBHMsgBlastRequest, kOwnCharacter, kObject,
                                 true, 52},
                      SenderCase{"NotForAnother", 1, kBHMsgBlastRequest, kOtherCharacter, kObject, false, 52},
                      SenderCase{"APassiveRecordWithItsWordAt40Set", 1, kBHMsgPassiveRequest, kOwnCharacter, kObject,
                                 true, 44},
                      SenderCase{"NotNamingAnother", 1, kBHMsgPassiveRequest, kOtherCharacter, kObject, false, 44},
                      SenderCase{"ARecordWithoutItsAttackerIsRefused", 1, kBHMsgBlastRequest, kOwnCharacter, kObject,
                                 false, 8},
                      SenderCase{"AClientKillsItsOwnCharacter", 1, kBHMsgKill, 0, kOwnCharacter, true},
                      SenderCase{"ButNothingElse", 1, kBHMsgKill, 0, kObject, false},
                      SenderCase{"AClientThrowsAGrenadeForItsCharacter", 1, kBHMsgThrowGrenade, 0, kObject, true,
                                 kBHLaunchPayloadBytes},
                      SenderCase{"ButNotInAnothersName", 1, kBHMsgThrowGrenade, 0, kObject, false,
                                 kBHLaunchPayloadBytes, kOtherCharacter},
                      SenderCase{"NorFromAnotherMachine", 2, kBHMsgThrowProjectile, 0, kObject, false,
                                 kBHLaunchPayloadBytes},
                      SenderCase{"TheHostThrowsForAnyone", 0, kBHMsgThrowProjectile, 0, kObject, true,
                                 kBHLaunchPayloadBytes, kOtherCharacter},
                      SenderCase{"OtherMessagesPass", 1, kKovanMsgEnable, 0, kObject, true}),
    [](const auto& info) { return info.param.m_pszName; });

TEST_F(BH_ObjectsTest, ARefusedMessageNeverReachesTheObject) {
  BH_SenderCheck_SetCharacterQuery(IsCharacterOfMachineOne);
  BH_PhysicsObject* object = Make<BH_PhysicsObject>(kObject, Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(0, 20)));
  Kovan_DamagePayloadDesc damage;
  damage.m_uAttacker = kOtherCharacter;
  damage.m_uTarget = kObject;
  damage.m_fAmount = 5.0f;
  // The source is the sender's own character and only the attacker inside the record is not, so
  // the refusal must come from reading the payload.
  Send(kBHMsgDamageRequest, kObject, kOwnCharacter, 0, Kovan_DamageRequestPayload_Write(damage), 1);
  EXPECT_FLOAT_EQ(object->GetHealth(), 20.0f);
  // Nothing but the attacker changes for the second send, and the health drops from 20 to 15.
  damage.m_uAttacker = kOwnCharacter;
  Send(kBHMsgDamageRequest, kObject, kOwnCharacter, 0, Kovan_DamageRequestPayload_Write(damage), 1);
  EXPECT_FLOAT_EQ(object->GetHealth(), 15.0f);
  // The accepted message must not add to the count left by the first.
  EXPECT_EQ(BH_SenderCheck_RefusedCount(), 1u);
}

}  // namespace
