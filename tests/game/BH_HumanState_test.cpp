// The human's 284-byte replicated record: its bytes, its field list against a golden
// table of the human fields, and its compact form carrying every human field back.
#include "game/characters/BH_HumanState.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "game/objects/BH_GameHooks.h"

namespace {

// Checks the human record in three forms: the fixed 284-byte layout, the field list that describes
// it, and the bit-packed form written from that list. Sample supplies one state with distinctive
// values; the tests encode it, compare words at known offsets, and send it through the compact
// writer and back through Decode. The field lists sit in a global registry, so the fixture empties
// it around each test, and a test must register a list before it can find or expand one.
constexpr uint16_t kHumanKind = 0x8033;

// Picks values that show misplaced or badly signed fields. The equipment slots run -4, -1, 2 and
// so on up to 17 in the eighth, so the first tests a negative number and no two are alike. The
// character bytes are multiples of 7 that wrap at 256: byte 37 is 259, stored as 3.
BH_HumanState Sample() {
  BH_HumanState state;
  for (uint32_t i = 0; i < kBHCharacterSnapshotBytes; ++i)
    state.m_auCharacter[i] = static_cast<uint8_t>(i * 7);
  state.m_uUseTarget = 100741;
  state.m_uEquipmentSet = 0x1234abcd;
  state.m_iEquipmentMode = 2;
  for (int32_t slot = 0; slot < kBHEquipmentSlots; ++slot) state.m_aiEquipmentSlots[slot] = slot * 3 - 4;
  state.m_uStateBits = kBHHumanBitCrouched | kBHHumanBitRopeNear | kBHHumanBitStateRefresh;
  state.m_uPostureMode = 2;
  state.m_uAllegiance = 3;
  return state;
}

// Lists are destroyed before as well as after a test, so a list registered elsewhere cannot make a
// lookup succeed here.
class HumanStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_NetReplication_DestroyLists(); }
  void TearDown() override { Kovan_NetReplication_DestroyLists(); }
};

TEST_F(HumanStateTest, TheRecordLaysTheHumanFieldsAfterTheCharactersAndDecodesOnlyFromItsExactSize) {
  const BH_HumanState state = Sample();
  uint8_t record[kBHHumanStateBytes];
  state.Encode(record);
  EXPECT_EQ(std::memcmp(record, state.m_auCharacter, kBHCharacterSnapshotBytes), 0);
  struct Word {
    uint32_t offset;
    uint32_t value;
  };
  // Offsets are from the start of the whole record, so the human part begins at 224. The eight
  // slots fill 236 to 264, four bytes apart, which puts the last one's 17 at 264. The three state
  // flags together give 0x111, and the word at 276 is one that Sample leaves at 0.
  const Word words[] = {{224, 100741}, {228, 0x1234abcd}, {232, 2}, {236, static_cast<uint32_t>(-4)},
                        {264, 17},     {268, 0x111},      {272, 2}, {276, 0},
                        {280, 3}};
  for (const Word& w : words) {
    SCOPED_TRACE(w.offset);
    EXPECT_EQ(Kovan_LoadLittleEndian32(record + w.offset), w.value);
  }

  BH_HumanState decoded;
  ASSERT_TRUE(decoded.Decode(record, sizeof(record)));
  uint8_t again[kBHHumanStateBytes];
  // Encoding the decoded state and comparing bytes covers the whole record, including words that
  // no check names.
  decoded.Encode(again);
  EXPECT_EQ(std::memcmp(record, again, sizeof(record)), 0);

  // The lengths are nothing, the character part alone, one byte short, one word too long, and the
  // full 300 bytes of the buffer, so no case reads past its end.
  for (uint32_t length :
       {0u, kBHCharacterSnapshotBytes, kBHHumanStateBytes - 1, kBHHumanStateBytes + 4, 300u}) {
    SCOPED_TRACE(length);
    uint8_t larger[300] = {};
    BH_HumanState untouched;
    EXPECT_FALSE(untouched.Decode(larger, length));
    // The buffer is all zeros, so a decoder that copied before checking the length would show up
    // wherever the default is not zero.
    EXPECT_EQ(untouched.m_uUseTarget, kBHNoUseTarget) << "a refused record changes nothing";
    EXPECT_EQ(untouched.m_uEquipmentSet, kBHDefaultEquipmentSet);
  }
  // The length is right here, so it is the null pointer alone that must be refused.
  EXPECT_FALSE(decoded.Decode(nullptr, kBHHumanStateBytes));
}

TEST_F(HumanStateTest, TheFieldListEndsWithTheHumanFieldsOfTheGoldenTable) {
  Kovan_NetReplication_FieldList list(123, kHumanKind, kKovanNetMaxFields, kBHHumanStateBytes);
  ASSERT_TRUE(BH_HumanState::BuildFieldList(list));
  struct Golden {
    uint16_t offset;
    uint8_t type;
    uint8_t packedBits;
  };
  // One row per field, in record order. The nine state flags share one row at 268, and the last
  // three words need just 2 bits each in compact form though they take four bytes in the record.
  const Golden human[] = {{224, kKovanNetFieldPackedUInt, 32}, {228, kKovanNetFieldUInt32, 32},
                          {232, kKovanNetFieldInt32, 32},      {236, kKovanNetFieldInt32, 32},
                          {240, kKovanNetFieldInt32, 32},      {244, kKovanNetFieldInt32, 32},
                          {248, kKovanNetFieldInt32, 32},      {252, kKovanNetFieldInt32, 32},
                          {256, kKovanNetFieldInt32, 32},      {260, kKovanNetFieldInt32, 32},
                          {264, kKovanNetFieldInt32, 32},      {268, kKovanNetFieldBitGroup, 9},
                          {272, kKovanNetFieldPackedInt, 2},   {276, kKovanNetFieldPackedInt, 2},
                          {280, kKovanNetFieldPackedInt, 2}};
  constexpr int32_t kHumanFields = sizeof(human) / sizeof(human[0]);
  // Strictly greater, because character fields must come before the human ones; it also keeps the
  // first index below from going negative.
  ASSERT_GT(list.FieldCount(), kHumanFields);
  const int32_t first = list.FieldCount() - kHumanFields;
  for (int32_t i = 0; i < kHumanFields; ++i) {
    SCOPED_TRACE(human[i].offset);
    const Kovan_NetReplication_Field& field = list.Field(first + i);
    EXPECT_EQ(field.offset, human[i].offset);
    EXPECT_EQ(field.type, human[i].type);
    EXPECT_EQ(field.packedBits, human[i].packedBits);
  }
  // Index 11 among the human fields is the bit group at 268, after the use target, set, mode and
  // eight slots.
  const Kovan_NetReplication_Field& bits = list.Field(first + 11);
  EXPECT_EQ(bits.widthCount, kBHHumanStateBitCount) << "nine one-bit fields";
  EXPECT_EQ(bits.firstBit, 0);
  // The character's fields lie in record order without overlapping, up to the human's.
  uint32_t next = 0;
  for (int32_t i = 0; i < first; ++i) {
    EXPECT_GE(list.Field(i).offset, next) << "field " << i;
    // Holds the end of the previous field. A gap before the next one is allowed, an overlap is
    // not, and the last character field must end exactly at 224.
    next = list.Field(i).offset + list.Field(i).StorageBytes();
  }
  EXPECT_EQ(next, kBHCharacterSnapshotBytes);
}

TEST_F(HumanStateTest, TheCompactFormCarriesTheHumanFieldsAndCutsWiderValuesToTheirBits) {
  ASSERT_TRUE(BH_HumanState::RegisterFieldLists(kHumanKind));
  // A second registration must report success, so callers need not track whether the type was
  // registered before.
  EXPECT_TRUE(BH_HumanState::RegisterFieldLists(kHumanKind)) << "registered already counts";
  const Kovan_NetReplication_FieldList* list = Kovan_NetReplication_FindList(123, kHumanKind);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(Kovan_NetReplication_FindList(122, kHumanKind), nullptr);

  BH_HumanState state = Sample();
  // Sets bits 9 and 10, turning 0x111 into 0x711. The group carries nine bits, a mask of 0x1FF, so
  // 0x111 should come back.
  state.m_uStateBits |= 0x600;  // beyond the nine bits
  // 6 is 110 in binary; its low two bits are 10, so the value read back is 2.
  state.m_uPostureMode = 6;     // beyond two bits
  uint8_t record[kBHHumanStateBytes];
  state.Encode(record);
  Kovan_BitWriter writer;
  writer.Create(1024);
  Kovan_BitWriter* writers[1] = {&writer};
  // Writes the fields in list order, each from its own offset in the full record, so the compact
  // data follows the list and not the struct.
  for (int32_t i = 0; i < list->FieldCount(); ++i)
    Kovan_NetReplication_WriteField(list->Field(i), record + list->Field(i).offset, writers, 1);
  size_t used = 0;
  const uint8_t* compact = writer.GetData(&used);
  uint8_t expanded[kBHHumanStateBytes] = {};
  // The list is named by message id and type, which is why it had to be registered first. The
  // output has the exact record size that Decode accepts.
  ASSERT_TRUE(Kovan_NetReplication_ExpandCompact(123, kHumanKind, expanded, sizeof(expanded), compact,
                                                 static_cast<uint32_t>(used)));
  BH_HumanState out;
  ASSERT_TRUE(out.Decode(expanded, sizeof(expanded)));
  EXPECT_EQ(out.m_uUseTarget, 100741u);
  EXPECT_EQ(out.m_uEquipmentSet, 0x1234abcdu);
  EXPECT_EQ(out.m_iEquipmentMode, 2);
  for (int32_t slot = 0; slot < kBHEquipmentSlots; ++slot)
    EXPECT_EQ(out.m_aiEquipmentSlots[slot], slot * 3 - 4);
  EXPECT_EQ(out.m_uStateBits, kBHHumanBitCrouched | kBHHumanBitRopeNear | kBHHumanBitStateRefresh);
  EXPECT_EQ(out.m_uPostureMode, 2u);
  EXPECT_EQ(out.m_uAllegiance, 3u);
}

}  // namespace

namespace {

// The lists come from the game's hook here, not from a direct registration, so this checks that
// the hook sorts the types correctly.
TEST_F(HumanStateTest, OnlyHumanSenderTypesGetTheHumansListThroughTheGamesHook) {
  struct Case {
    uint16_t type;
    bool human;
  };
  for (const Case& c : {Case{0x8005, true}, Case{0x8033, true}, Case{0x8032, true}, Case{0x802C, true},
                        Case{0x8010, false}}) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(BH_HumanState_IsHumanType(c.type), c.human);
    BH_Hooks_RegisterNetFields(122, c.type);
    const Kovan_NetReplication_FieldList* list = Kovan_NetReplication_FindList(122, c.type);
    // A list counts as the human's if it carries this very type and unpacks to 284 bytes. For
    // 0x8010 the test therefore passes with no list at all or with one of another size.
    const bool humanList =
        list != nullptr && list->Type() == c.type && list->UnpackedLength() == kBHHumanStateBytes;
    EXPECT_EQ(humanList, c.human) << "a character's 122 is never read as a human's";
  }
}

}  // namespace
