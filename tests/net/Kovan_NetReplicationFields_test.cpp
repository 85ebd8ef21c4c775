// Replication field encodings: a row per field type, the change tests, list sizes,
// the compact form and the position and direction helpers.
#include "engine/net/Kovan_NetReplicationFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"

namespace {

constexpr uint16_t kRecordBytes = 64;

// Stands in for a message payload: 64 zeroed bytes addressed by offset. Put and Get go through
// memcpy, so an offset needs no alignment, but at + sizeof(T) must stay within kRecordBytes
// because nothing checks it.
struct Record {
  uint8_t bytes[kRecordBytes] = {};
  template <typename T>
  void Put(size_t at, T value) {
    std::memcpy(bytes + at, &value, sizeof(T));
  }
  template <typename T>
  T Get(size_t at) const {
    T value{};
    std::memcpy(&value, bytes + at, sizeof(T));
    return value;
  }
};

// Lists and the position quantisation are global, so each test starts by clearing both. TearDown
// drops only the lists; a changed quantisation stays until the next SetUp resets it. A list
// pointer must not be used after Kovan_NetReplication_DestroyLists.
class NetReplicationFields : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_NetReplication_DestroyLists();
    Kovan_NetReplication_ResetPositionQuantisation();
  }
  void TearDown() override { Kovan_NetReplication_DestroyLists(); }

  // Writes field 0 of `list` from `in`, reads it into `out`; answers the bits written.
  static uint64_t RoundTrip(const Kovan_NetReplication_FieldList& list, const Record& in, Record* out,
                            std::vector<uint8_t>* wire = nullptr) {
    Kovan_BitWriter writer;
    writer.Create(256);
    // WriteField can send one field to several writers at once, hence the array, here with a
    // single entry.
    Kovan_BitWriter* writers[1] = {&writer};
    const Kovan_NetReplication_Field& field = list.Field(0);
    // The two directions take different addresses: writing wants the field's own bytes, so the
    // offset is added here, while ReadField below gets the start of the record and applies the
    // offset itself.
    Kovan_NetReplication_WriteField(field, in.bytes + field.offset, writers, 1);
    size_t used = 0;
    const uint8_t* data = writer.GetData(&used);
    if (wire != nullptr) wire->assign(data, data + used);
    Kovan_BitReader reader;
    reader.Init(data, used);
    Kovan_NetReplication_ReadField(field, out->bytes, reader);
    return writer.GetBitPosition();
  }
};

// One row of the round trip: add puts a single field in a fresh list, fill sets the sender's
// record, bits is the exact wire cost, and check looks at the receiver's record.
struct TypeRow {
  const char* name;
  std::function<void(Kovan_NetReplication_FieldList&)> add;
  std::function<void(Record&)> fill;
  uint64_t bits;
  std::function<void(const Record&)> check;
};

Kovan_Quaternion YawOnly(float radians) {
  // A rotation about y has zero x and z, and its other parts use half the angle: 1.0 radian gives
  // y = sin(0.5), about 0.479, and w = cos(0.5), about 0.878.
  return {0.0f, std::sin(radians * 0.5f), 0.0f, std::cos(radians * 0.5f)};
}

TEST_F(NetReplicationFields, EveryFieldTypeRoundTrips) {
  // Some encodings lose precision. The 8-bit ranged float scales 5.0 to 127.5 and drops the half,
  // so it comes back as 127 / 255 * 10, about 4.98, rather than 5.
  const TypeRow rows[] = {
      {"0 signed 8", [](auto& l) { l.AddField("a", 0, 0, 8, 1, 1, 0.0f); },
       [](Record& r) { r.Put<int8_t>(0, -5); }, 8, [](const Record& r) { EXPECT_EQ(r.Get<int8_t>(0), -5); }},
      {"1 unsigned 8", [](auto& l) { l.AddField("a", 1, 0, 8, 1, 1, 0.0f); },
       [](Record& r) { r.Put<uint8_t>(0, 200); }, 8,
       [](const Record& r) { EXPECT_EQ(r.Get<uint8_t>(0), 200); }},
      {"2 signed 16", [](auto& l) { l.AddField("a", 2, 0, 16, 1, 1, 0.0f); },
       [](Record& r) { r.Put<int16_t>(0, -1234); }, 16,
       [](const Record& r) { EXPECT_EQ(r.Get<int16_t>(0), -1234); }},
      {"3 unsigned 16", [](auto& l) { l.AddField("a", 3, 0, 16, 1, 1, 0.0f); },
       [](Record& r) { r.Put<uint16_t>(0, 60000); }, 16,
       [](const Record& r) { EXPECT_EQ(r.Get<uint16_t>(0), 60000); }},
      {"4 signed 32", [](auto& l) { l.AddField("a", 4, 0, 32, 1, 1, 0.0f); },
       [](Record& r) { r.Put<int32_t>(0, -7); }, 32,
       [](const Record& r) { EXPECT_EQ(r.Get<int32_t>(0), -7); }},
      {"5 unsigned 32", [](auto& l) { l.AddField("a", 5, 0, 32, 1, 1, 0.0f); },
       [](Record& r) { r.Put<uint32_t>(0, 0xDEADBEEF); }, 32,
       [](const Record& r) { EXPECT_EQ(r.Get<uint32_t>(0), 0xDEADBEEFu); }},
      {"6 float", [](auto& l) { l.AddField("a", 6, 0, 32, 1, 1, 0.0f); },
       [](Record& r) { r.Put<float>(0, 3.25f); }, 32,
       [](const Record& r) { EXPECT_EQ(r.Get<float>(0), 3.25f); }},
      {"7 vector", [](auto& l) { l.AddField("a", 7, 0, 96, 1, 1, 0.0f); },
       [](Record& r) {
         r.Put<float>(0, 1.0f);
         r.Put<float>(4, -2.0f);
         // A large value shows that type 7 sends raw floats; type 12 below would clamp it.
         r.Put<float>(8, 1e6f);
       },
       96, [](const Record& r) { EXPECT_EQ(r.Get<float>(8), 1e6f); }},
      {"8 two floats", [](auto& l) { l.AddField("a", 8, 0, 64, 1, 1, 0.0f); },
       [](Record& r) {
         r.Put<float>(0, 1.5f);
         r.Put<float>(4, -2.0f);
       },
       64, [](const Record& r) { EXPECT_EQ(r.Get<float>(4), -2.0f); }},
      {"9 vector by axis", [](auto& l) { l.AddField("a", 9, 0, 96, 1, 2, 0.5f); },
       [](Record& r) { r.Put<float>(4, 7.5f); }, 96,
       [](const Record& r) { EXPECT_EQ(r.Get<float>(4), 7.5f); }},
      {"10 quaternion", [](auto& l) { l.AddField("a", 10, 0, 128, 1, 1, 0.0f); },
       [](Record& r) { r.Put<float>(12, 0.5f); }, 128,
       [](const Record& r) { EXPECT_EQ(r.Get<float>(12), 0.5f); }},
      {"11 yaw only", [](auto& l) { l.AddField("a", 11, 0, 128, 1, 1, 0.0f); },
       [](Record& r) { r.Put<Kovan_Quaternion>(0, YawOnly(1.0f)); }, 16,
       [](const Record& r) {
         const Kovan_Quaternion q = r.Get<Kovan_Quaternion>(0);
         EXPECT_NEAR(q.y, std::sin(0.5f), 1e-3f);
         EXPECT_NEAR(q.w, std::cos(0.5f), 1e-3f);
       }},
      {"11 yaw only keeps the sign of y", [](auto& l) { l.AddField("a", 11, 0, 128, 1, 1, 0.0f); },
       [](Record& r) {
         Kovan_Quaternion q = YawOnly(1.0f);
         // Negating every part leaves the same rotation, yet the signs of y and w must survive the
         // trip, so 16 bits have to carry more than the bare angle.
         q.y = -q.y;
         q.w = -q.w;
         r.Put<Kovan_Quaternion>(0, q);
       },
       16,
       [](const Record& r) {
         const Kovan_Quaternion q = r.Get<Kovan_Quaternion>(0);
         EXPECT_NEAR(q.y, -std::sin(0.5f), 1e-3f);
         EXPECT_NEAR(q.w, -std::cos(0.5f), 1e-3f);
       }},
      {"12 position, 600 clamped", [](auto& l) { l.AddField("a", 12, 0, 96, 1, 1, 0.0f); },
       [](Record& r) {
         // Each component is whole bits + 6 fraction bits + 1 sign: x and z have 9 whole bits and
         // y has 5, so 16 + 12 + 16 = 44. The values 1.5 and -2.25 are multiples of 1/64 and
         // return exactly, while 600 is above the 9-bit limit and becomes 511.
         r.Put<float>(0, 1.5f);
         r.Put<float>(4, -2.25f);
         r.Put<float>(8, 600.0f);
       },
       44,
       [](const Record& r) {
         EXPECT_EQ(r.Get<float>(0), 1.5f);
         EXPECT_EQ(r.Get<float>(4), -2.25f);
         EXPECT_EQ(r.Get<float>(8), 511.0f);
       }},
      {"13 ranged float", [](auto& l) { l.AddRangedField("a", 13, 0, 32, 8, 0.0f, 10.0f, 1, 1, 0.0f); },
       [](Record& r) { r.Put<float>(0, 5.0f); }, 8,
       [](const Record& r) { EXPECT_NEAR(r.Get<float>(0), 127.0f / 255.0f * 10.0f, 1e-5f); }},
      {"14 packed integer, 8-bit storage", [](auto& l) { l.AddIntField("a", 14, 0, 8, 5, 1, 1); },
       [](Record& r) { r.Put<uint8_t>(0, 23); }, 5,
       [](const Record& r) { EXPECT_EQ(r.Get<uint8_t>(0), 23); }},
      {"14 packed integer, 32-bit storage", [](auto& l) { l.AddIntField("a", 14, 0, 32, 12, 1, 1); },
       [](Record& r) { r.Put<uint32_t>(0, 4000); }, 12,
       [](const Record& r) { EXPECT_EQ(r.Get<uint32_t>(0), 4000u); }},
      {"15 compressed quaternion", [](auto& l) { l.AddField("a", 15, 0, 32, 1, 1, 0.0f); },
       [](Record& r) { r.Put<Kovan_Quaternion>(0, YawOnly(0.5f)); }, 32,
       [](const Record& r) { EXPECT_NEAR(r.Get<Kovan_Quaternion>(0).y, std::sin(0.25f), 2e-3f); }},
      {"16 bit group of 7 single bits", [](auto& l) { l.AddBitGroup("a", 0, 0, 32, 7, 3, 1, nullptr); },
       [](Record& r) { r.Put<uint32_t>(0, 0x3F8u); }, 7,
       [](const Record& r) { EXPECT_EQ(r.Get<uint32_t>(0), 0xF0000007u | 0x3F8u) << "bits outside stay"; }},
      {"17 three ASCII characters", [](auto& l) { l.AddField("a", 17, 0, 16, 1, 1, 0.0f); },
       [](Record& r) {
         // The cost is 7 bits of length, 2 bits for the character width, then 7 bits for each
         // ASCII character, 30 in total.
         r.Put<char16_t>(0, u'a');
         r.Put<char16_t>(2, u'b');
         r.Put<char16_t>(4, u'c');
       },
       7 + 2 + 21,
       [](const Record& r) {
         // Reading up to the terminator also checks that a zero follows the third character.
         EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(r.bytes)), u"abc");
       }},
      {"17 a character above 255 widens all", [](auto& l) { l.AddField("a", 17, 0, 16, 1, 1, 0.0f); },
       [](Record& r) {
         r.Put<char16_t>(0, u'a');
         // One wide character sets the width for the whole string, so 'a' and 'c' cost 16 bits as
         // well.
         r.Put<char16_t>(2, u'\u0100');
         r.Put<char16_t>(4, u'c');
       },
       7 + 2 + 48, [](const Record& r) { EXPECT_EQ(r.Get<char16_t>(2), u'\u0100'); }},
      {"18 packed unsigned", [](auto& l) { l.AddField("a", 18, 0, 32, 1, 1, 0.0f); },
       [](Record& r) { r.Put<uint32_t>(0, 1000); }, 14,
       [](const Record& r) { EXPECT_EQ(r.Get<uint32_t>(0), 1000u); }},
  };
  for (const TypeRow& row : rows) {
    // A key can hold only one list, so the list of the previous row has to go before 200 is
    // created again.
    Kovan_NetReplication_DestroyLists();
    Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(200, 0, 4, kRecordBytes);
    row.add(*list);
    ASSERT_EQ(list->FieldCount(), 1) << row.name;
    Record in;
    row.fill(in);
    Record out;
    // The bit group covers bits 3 to 9 only. Bits 0 to 2 and 28 to 31 are set in advance to prove
    // that reading merges into the word: the result is 0xF00003FF, not 0x3F8.
    out.Put<uint32_t>(0, 0xF0000000u | 0x7u);  // a receiver's word for the bit group row
    EXPECT_EQ(RoundTrip(*list, in, &out), row.bits) << row.name;
    row.check(out);
  }
}

TEST_F(NetReplicationFields, PositionCodesMatchTheStartLayout) {
  // The sign sits in the lowest bit, below the magnitude in 64ths: 1.5 * 64 = 96, shifted left by
  // one is 192, and -1.5 adds the sign for 193. Shifting by 7 drops sign and fraction, leaving the
  // whole part.
  EXPECT_EQ(Kovan_NetReplication_QuantiseComponent(1.5f, 9, 6), 192u);
  EXPECT_EQ(Kovan_NetReplication_QuantiseComponent(-1.5f, 9, 6), 193u);
  EXPECT_EQ(Kovan_NetReplication_QuantiseComponent(600.0f, 9, 6) >> 7, 511u);
  Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(201, 0, 1, kRecordBytes);
  list->AddField("p", 12, 0, 96, 1, 1, 0.0f);
  Record in, out;
  in.Put<float>(0, 1.5f);
  std::vector<uint8_t> wire;
  RoundTrip(*list, in, &out, &wire);
  EXPECT_EQ(wire[0], 0x00);
  EXPECT_EQ(wire[1], 192) << "x is the first 16 bits";
  // A refused setting must leave the old one in place, which the next line checks through xBits.
  EXPECT_FALSE(Kovan_NetReplication_SetPositionQuantisation(30, 5, 9, 6)) << "30 + 6 + 1 bits";
  EXPECT_EQ(Kovan_NetReplication_GetPositionQuantisation().xBits, 9);
  EXPECT_TRUE(Kovan_NetReplication_SetPositionQuantisation(10, 10, 10, 4));
}

TEST_F(NetReplicationFields, RangedFloatJustAboveTheMinimumSendsOne) {
  Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(202, 0, 1, kRecordBytes);
  list->AddRangedField("r", 13, 0, 32, 8, 0.0f, 100.0f, 1, 1, 0.0f);
  std::vector<uint8_t> wire;
  Record in, out;
  // On the 255-step scale this is 0.01 / 100 * 255 = 0.0255, which truncates to 0. The encoder
  // sends 1 instead, so that code 0 is kept for the minimum itself.
  in.Put<float>(0, 0.01f);
  RoundTrip(*list, in, &out, &wire);
  EXPECT_EQ(wire[0], 1);
  in.Put<float>(0, 0.0f);
  RoundTrip(*list, in, &out, &wire);
  EXPECT_EQ(wire[0], 0);
  in.Put<float>(0, 1000.0f);
  RoundTrip(*list, in, &out, &wire);
  EXPECT_EQ(wire[0], 255) << "clamped to the maximum";
}

TEST_F(NetReplicationFields, ChangeTestTable) {
  // Mode 0 never reports a change, 1 reports any difference from last, and 2 reports a difference
  // beyond the tolerance. Mode 3 ignores last: an integer counts as changed when it is non-zero,
  // and a float is compared with the reference held in tolerance, so now = 2.0 against 2.0 is
  // unchanged although last is 9.0.
  const struct {
    const char* name;
    uint8_t type;
    uint8_t mode;
    float tolerance;
    float now, last;
    bool changed;
  } rows[] = {
      {"int differs", 4, 1, 0.0f, 3, 2, true},
      {"int same", 4, 1, 0.0f, 3, 3, false},
      {"int non-zero", 4, 3, 0.0f, 3, 3, true},
      {"int never in deltas", 4, 0, 0.0f, 3, 2, false},
      {"float inside tolerance", 6, 2, 0.5f, 1.4f, 1.0f, false},
      {"float beyond tolerance", 6, 2, 0.5f, 1.6f, 1.0f, true},
      {"float against its reference", 6, 3, 2.0f, 2.0f, 9.0f, false},
      {"vector distance within", 7, 2, 1.0f, 1.9f, 1.0f, false},
      {"vector distance beyond", 7, 2, 1.0f, 2.1f, 1.0f, true},
      {"vector by axis beyond", 9, 2, 0.5f, 1.6f, 1.0f, true},
  };
  for (const auto& row : rows) {
    Kovan_NetReplication_DestroyLists();
    Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(203, 0, 1, kRecordBytes);
    // Types 7 and 9 cover three floats. Only x is set, so its difference is also the whole
    // distance.
    const uint16_t bits = row.type == 7 || row.type == 9 ? 96 : 32;
    ASSERT_TRUE(list->AddField("f", row.type, 0, bits, 1, row.mode, row.tolerance)) << row.name;
    Record now, last;
    if (row.type == 4) {
      now.Put<int32_t>(0, static_cast<int32_t>(row.now));
      last.Put<int32_t>(0, static_cast<int32_t>(row.last));
    } else {
      now.Put<float>(0, row.now);
      last.Put<float>(0, row.last);
    }
    EXPECT_EQ(Kovan_NetReplication_FieldChanged(list->Field(0), now.bytes, last.bytes, true), row.changed)
        << row.name;
    // The final true asks FieldChanged to store the new value in last once a change is found.
    // Comparing 12 bytes suits every row, since unused bytes are zero on both sides.
    if (row.changed) {
      EXPECT_EQ(std::memcmp(now.bytes, last.bytes, 12), 0) << row.name << ": the update copies";
    }
  }
}

TEST_F(NetReplicationFields, ListsCountTheirPackedSizeAndRefuseFieldsOutsideTheRecord) {
  Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(204, 0x8012, 8, 40);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Kovan_NetReplication_CreateList(204, 0x8012, 8, 40), nullptr) << "one list per key";
  EXPECT_TRUE(list->AddField("position", 12, 0, 96, 1, 2, 0.1f));  // 44 bits
  EXPECT_TRUE(list->AddField("yaw", 11, 12, 128, 1, 2, 0.01f));    // 2 bytes
  // A count of 2 makes two fields with a code each, one byte apart. That is why the list holds 4
  // fields after three accepted calls; the refused one below takes no code.
  EXPECT_TRUE(list->AddIntField("flags", 14, 28, 8, 3, 2, 1));     // 3 bits, at 28 and 29
  EXPECT_FALSE(list->AddField("outside", 4, 38, 32, 1, 1, 0.0f));  // 38 + 4 > 40
  list->Finalise();
  EXPECT_EQ(list->FieldCount(), 4);
  // Yaw is counted apart as 2 whole bytes. The rest is 44 + 2 * 3 = 50 bits, rounded up to 7
  // bytes, so the total is 9.
  EXPECT_EQ(list->PackedSize(), 2 + (44 + 6 + 7) / 8);
  EXPECT_EQ(Kovan_NetReplication_FindList(204, 0x8012), list);
  EXPECT_EQ(Kovan_NetReplication_FindList(204, 0x8013), nullptr);
  EXPECT_EQ(Kovan_NetReplication_FindDescriptorFallback(204, 0x8013), nullptr) << "no other source of lists";
  // Lookup falls back to the list made for type 0 when the exact type has none. Message 204 had no
  // such list, so 0x8013 found nothing there.
  Kovan_NetReplication_FieldList* any = Kovan_NetReplication_CreateList(205, 0, 1, 4);
  EXPECT_EQ(Kovan_NetReplication_FindList(205, 0x8013), any) << "type 0 serves every type";
}

const uint8_t kCompactAB[6] = {0x12, 0x34, 0x3F, 0xC0, 0x00, 0x00};  // 0x1234, then 1.5f

// Message 206's list takes the compact form into a (16 bits at 0) and b (a float at 4).
void ExpectExpandsToAB(uint16_t senderType) {
  // The caller must have created list 206 first. Six compact bytes spread over eight: a fills 0
  // and 1, bytes 2 and 3 are a gap, and b starts at 4.
  uint8_t payload[8] = {};
  ASSERT_TRUE(Kovan_NetReplication_ExpandCompact(206, senderType, payload, sizeof(payload), kCompactAB,
                                                 sizeof(kCompactAB)));
  uint16_t a = 0;
  float b = 0.0f;
  std::memcpy(&a, payload, 2);
  std::memcpy(&b, payload + 4, 4);
  EXPECT_EQ(a, 0x1234);
  EXPECT_EQ(b, 1.5f);
}

TEST_F(NetReplicationFields, CompactFormExpandsIntoThePayload) {
  Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(206, 0, 2, 8);
  list->AddField("a", 3, 0, 16, 1, 1, 0.0f);
  list->AddField("b", 6, 4, 32, 1, 1, 0.0f);
  const uint8_t* compact = kCompactAB;
  uint8_t payload[8] = {};
  ExpectExpandsToAB(0x8001);
  // Expansion needs room for the whole 8-byte record, so 7 is refused, as is message 207, which
  // has no list.
  EXPECT_FALSE(Kovan_NetReplication_ExpandCompact(206, 0, payload, 7, compact, sizeof(kCompactAB)));
  EXPECT_FALSE(Kovan_NetReplication_ExpandCompact(207, 0, payload, 8, compact, sizeof(kCompactAB)));
  EXPECT_TRUE(Kovan_NetReplication_ExpandCompact(206, 0, payload, 8, compact, 1)) << "short data reads as 0";
}

// A type this build does not know (19..255) still takes its field codes, so a peer's
// codes for the fields after it line up, but stores, counts and writes nothing.
TEST_F(NetReplicationFields, AnUnknownTypeKeepsItsCodesAndWritesNothing) {
  for (const uint8_t unknown : {uint8_t{19}, uint8_t{200}, uint8_t{255}}) {
    SCOPED_TRACE(static_cast<int>(unknown));
    Kovan_NetReplication_DestroyLists();
    Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(206, 0, 4, 8);
    ASSERT_TRUE(list->AddField("a", 3, 0, 16, 1, 1, 0.0f));
    // The count of 2 takes codes 1 and 2, so b gets code 3 and the list's four places are full.
    // Two 32-bit values from offset 2 would reach byte 10 of an 8-byte record, yet the call
    // succeeds for a type that stores nothing.
    ASSERT_TRUE(list->AddField("unknown", unknown, 2, 32, 2, 1, 0.0f));
    ASSERT_TRUE(list->AddField("b", 6, 4, 32, 1, 1, 0.0f));
    list->Finalise();
    ASSERT_EQ(list->FieldCount(), 4);
    EXPECT_EQ(list->Field(3).type, 6) << "b keeps the code a peer gives it";
    // Only a and b count: 48 bits are 6 bytes, the size of kCompactAB.
    EXPECT_EQ(list->PackedSize(), (16 + 32 + 7) / 8);
    // The compact form reads every field in order: the unknown ones take no bits.
    ExpectExpandsToAB(0);
    Record record;
    EXPECT_FALSE(Kovan_NetReplication_FieldChanged(list->Field(1), record.bytes, record.bytes + 8, true));
  }
}

TEST_F(NetReplicationFields, DirectionsPackIntoFiveBitsEach) {
  // Each axis has 4 magnitude bits in 16ths and a sign bit above them. 1.0 would be 16 and is
  // clamped to 15, -0.5 is 8 with the sign 0x10, and 0.25 is 4.
  const uint16_t word = Kovan_NetReplication_PackDirection16({1.0f, -0.5f, 0.25f});
  EXPECT_EQ(word & 0x1F, 15);
  EXPECT_EQ((word >> 5) & 0x1F, 0x10 | 8);
  EXPECT_EQ((word >> 10) & 0x1F, 4);
  const Kovan_Vector3 back = Kovan_NetReplication_UnpackDirection16(word);
  // The clamp costs precision at full length: 15 / 16 = 0.9375, while the other two axes return
  // exactly.
  EXPECT_FLOAT_EQ(back.x, 0.9375f);
  EXPECT_FLOAT_EQ(back.y, -0.5f);
  EXPECT_FLOAT_EQ(back.z, 0.25f);
}

}  // namespace
