/*
 * Checks that navigation entities read the records made by the writers, across several record
 * versions, and then behave as those records say. A test fills a description, turns it into bytes
 * and either passes them to Create for a live entity or reads them into a local entity through
 * ReadAt, which also tells how many bytes were used. Messages reach entities by guid, and results
 * are read from the entity, from the lookup tables or by writing the entity out again and
 * comparing bytes. The tables and the list of messages heard by actors are shared, so entities
 * alive together need different guids and the list is cleared between phases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "tests/world/Kovan_NavDataTestSupport.h"
#include "tools/curves/Kovan_CurveWriter.h"
#include "tools/nav/Kovan_ParamsWriter.h"

namespace {

// Reads the record into the entity from `offset` bytes into a buffer; the bytes read.
int64_t ReadAt(Kovan_ServerEntity& entity, const Kovan_Bytes& record, size_t offset = 0) {
  // Nonzero filler in front, so that a read which started too early would pick up wrong values and
  // not harmless zeros.
  Kovan_Bytes buffer(offset, 0xAB);
  buffer.insert(buffer.end(), record.begin(), record.end());
  Kovan_BufferStream stream(buffer.data(), buffer.size());
  stream.SkipBytes(offset);
  entity.Read(stream);
  EXPECT_FALSE(stream.IsInError());
  // The offset is taken off again, so callers can compare the result with the record's size
  // directly.
  return stream.Tell() - static_cast<int64_t>(offset);
}

// Two header words, 0 and the count, then 12 bytes per entry: the apply byte, three zero bytes,
// the guid and the weight. The count is a parameter of its own so that a test can claim more than
// it carries: one entry with a count of 2 gives 20 bytes where 32 would be needed.
Kovan_Bytes WeightsPayload(std::vector<std::tuple<uint8_t, uint32_t, float>> entries, uint32_t count) {
  Kovan_ByteWriter out;
  out.U32(0).U32(count);
  for (const auto& [apply, guid, weight] : entries) out.U8(apply).Zeros(3).U32(guid).F32(weight);
  return out.Bytes();
}

class Kovan_NodeRecordTest : public Kovan_NavDataTest {};

TEST_F(Kovan_NodeRecordTest, VersionDecidesWhereTheFlagsAreAndWhoEnablesTheNode) {
  Kovan_NodeRecordDesc old;
  old.m_iVersion = 0;
  // The single link shows as 0x10 in the flags the entity reports: 0x2001 becomes 0x2011 here, and
  // 0x2000 becomes 0x2010 in the cases below.
  old.m_uFlags = 0x2001;
  old.m_xPosition = {1, 2, 3};
  old.m_auLinks = {700};
  auto* first = Create<Kovan_NodeEntity>(&Kovan_NodeEntity_Create, 300001, Kovan_NodeRecord_Bytes(old));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNodeFlags(), 0x2011u) << "the flags follow the version word at once";
  EXPECT_EQ(first->GetLinks(), std::vector<uint32_t>{700});
  EXPECT_FLOAT_EQ(first->GetPosition().z, 3.0f);

  struct Case {
    int32_t version;
    bool enabledAfterPostLoad;
  };
  // Both versions report the same flags after reading; the difference shows only after PostLoad,
  // which leaves version 1 disabled and version 3 enabled.
  const Case cases[] = {{1, false}, {3, true}};
  uint32_t guid = 300010;
  for (const Case& c : cases) {
    Kovan_NodeRecordDesc desc;
    desc.m_iVersion = c.version;
    desc.m_uFlags = 0x2000;
    desc.m_auLinks = {701};
    auto* node = Create<Kovan_NodeEntity>(&Kovan_NodeEntity_Create, ++guid, Kovan_NodeRecord_Bytes(desc));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetNodeFlags(), 0x2010u);
    node->PostLoad();
    EXPECT_EQ(node->IsEnabled(), c.enabledAfterPostLoad) << "version " << c.version;
    EXPECT_EQ(node->IsAvailable(), c.enabledAfterPostLoad) << "a disabled node is not available";
  }
  first->SetOccupied(true);
  EXPECT_FALSE(first->IsAvailable()) << "an occupied node is not available";
  EXPECT_TRUE(first->IsKindOf(kKovanTypeNode));
  EXPECT_FALSE(first->IsKindOf(kKovanTypeOrientedNode));
}

TEST_F(Kovan_NodeRecordTest, LinkCountBeyondTheRecordIsRefused) {
  Kovan_ByteWriter out;
  // Written by hand because the count must disagree with the contents: the record claims 5 links
  // and ends right there. The flags word arrives as 0x2FF1, and its link bits must be cleared too,
  // or the flags would still speak of links that the empty list does not hold.
  out.I32(2).Raw(Kovan_EntityRecord_Write({})).U32(0x2FF1).F32(0).F32(0).F32(0).U32(5);
  auto* node = Create<Kovan_NodeEntity>(&Kovan_NodeEntity_Create, 300001, out.Bytes());
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->GetLinks().empty());
  EXPECT_EQ(node->GetNodeFlags() & kKovanNodeLinkMask, 0u);
}

TEST_F(Kovan_NodeRecordTest, SwitchNodeMessagesAndLaterVersions) {
  auto* node = Create<Kovan_SwitchNodeEntity>(&Kovan_SwitchNodeEntity_Create, 300001,
                                              Kovan_SwitchNodeRecord_Bytes({}));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(Kovan_SwitchNodeTable().Find(300001), node);
  EXPECT_TRUE(node->IsKindOf(kKovanTypeOrientedNode) && node->IsKindOf(kKovanTypeNode));
  // The steps share one node, so their order matters. Payloads 3 and 2 each arrive while the word
  // is 1 and must bring it to 0; the 1 between them sets it again, since otherwise 2 would be
  // tried on a word that is 0 already.
  const std::pair<uint32_t, uint32_t> steps[] = {{1, 1}, {3, 0}, {1, 1}, {2, 0}, {0, 0}};
  for (const auto& [payload, expected] : steps) {
    Send(300001, kKovanMsgSwitch, {payload});
    EXPECT_EQ(node->GetSwitchWord(), expected) << "payload " << payload;
  }
  Kovan_SwitchNodeRecordDesc later;
  later.m_iVersion = 1;
  // Read into a local entity because the number of bytes used is the point here: the reader must
  // stop after the version word and leave the stream without an error.
  Kovan_SwitchNodeEntity other(300002);
  EXPECT_EQ(ReadAt(other, Kovan_SwitchNodeRecord_Bytes(later)), 4) << "only the version word";
}

TEST_F(Kovan_NodeRecordTest, SelectorPicksOnlyAvailableCandidates) {
  Kovan_NodeRecordDesc plain;
  for (uint32_t guid : {300002u, 300003u})
    Create<Kovan_NodeEntity>(&Kovan_NodeEntity_Create, guid, Kovan_NodeRecord_Bytes(plain));
  Kovan_SelectorNodeRecordDesc desc;
  // No node is placed for 300004, so the selector has to pass over a candidate that cannot be
  // found as well as one that is occupied.
  desc.m_auCandidates = {300002, 300003, 300004};
  desc.m_bBoxList = true;
  desc.m_axBoxes = {std::vector<float>(10, 1.0f)};
  auto* selector = Create<Kovan_SelectorNodeEntity>(&Kovan_SelectorNodeEntity_Create, 300001,
                                                    Kovan_SelectorNodeRecord_Bytes(desc));
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->GetBoxes().size(), 1u);
  Kovan_NodeTable().Find(300002)->SetOccupied(true);
  // The choice is random and a single draw could hit 300003 by luck, so it is repeated.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(selector->PickRandomAvailable(), Kovan_NodeTable().Find(300003));
  Kovan_NodeTable().Find(300003)->SetOccupied(true);
  EXPECT_EQ(selector->PickRandomAvailable(), nullptr);
  // Occupancy was changed on the candidates, not on the selector, so its own record must come out
  // unchanged byte for byte.
  EXPECT_EQ(Written(*selector), Kovan_SelectorNodeRecord_Bytes(desc)) << "the writer and the entity agree";
}

class Kovan_PathTest : public Kovan_NavDataTest {
 protected:
  // The fraction at t of a timed path or link along Straight with the timing; -1 when
  // it was not made.
  template <typename Entity, typename Desc>
  static float FractionAt(Kovan_EntityCreator creator, Kovan_Bytes (*write)(const Desc&, size_t),
                          uint32_t guid, const Kovan_PathTimingDesc& timing, float t) {
    Desc desc;
    desc.m_xPath = Straight(6);
    desc.m_xTiming = timing;
    // A call through a function pointer has no default arguments, so the writer's offset is given
    // as 0. The entity is live after this, so each call needs a fresh guid.
    const auto* entity = Create<Entity>(creator, guid, write(desc, 0));
    // No fraction expected by the tests is negative, so -1 fails the comparison and a null entity
    // is not dereferenced.
    return entity != nullptr ? entity->GetFractionAtTime(t) : -1.0f;
  }
};

TEST_F(Kovan_PathTest, RecordsThreeToSixReadTheirPaddingWhereverTheyStart) {
  // The spline of 5 points ends 3 bytes past a word; each marker's text is one word.
  struct Case {
    int32_t version;
    size_t markers;
    bool padded;
  };
  // Straight describes two markers whatever the version, but versions 3 and 4 must come back with
  // none. Version 3 also ends without padding, so its end is off a word boundary at both offsets.
  const Case cases[] = {{3, 0, false}, {4, 0, true}, {5, 2, true}, {6, 2, true}};
  // Padding goes by the position in the stream, not in the record. Were it counted from the
  // record's start, the size would be a multiple of 4 and the end at offset 2 would fall 2 bytes
  // past a word.
  for (size_t offset : {0u, 2u}) {
    for (const Case& c : cases) {
      const Kovan_Bytes record = Kovan_PathRecord_Bytes(Straight(c.version), offset);
      Kovan_PathEntity path(300100 + c.version);
      EXPECT_EQ(ReadAt(path, record, offset), static_cast<int64_t>(record.size())) << "version " << c.version;
      EXPECT_EQ((offset + record.size()) % 4 == 0, c.padded) << "version " << c.version << " at " << offset;
      EXPECT_EQ(path.GetPathNodes().size(), c.markers);
      EXPECT_EQ(path.GetEndNode(), 300002u);
      EXPECT_FLOAT_EQ(path.GetLength(), 10.0f);
    }
  }
  // The last value of a marker in Straight is 0 for the first and 1 for the second, so only index
  // 1 is reversed.
  Kovan_PathEntity reversed(300200);
  ReadAt(reversed, Kovan_PathRecord_Bytes(Straight(6)));
  EXPECT_TRUE(reversed.IsNodeReverse(1));
  EXPECT_FALSE(reversed.IsNodeReverse(0));
  EXPECT_EQ(Written(reversed), Kovan_PathRecord_Bytes(Straight(6)));
}

TEST_F(Kovan_PathTest, MarkerCountBeyondTheRecordIsRefused) {
  Kovan_PathRecordDesc desc = Straight(6);
  desc.m_axMarkers.clear();
  Kovan_Bytes record = Kovan_PathRecord_Bytes(desc);
  // With the markers cleared, the count is the last word of the record and can be overwritten in
  // place. Four times 0x40000000 is 0 in 32 bits, so a size check that multiplied in 32 bits would
  // let this count through.
  const size_t countAt = record.size() - 4;
  Kovan_StoreLittleEndian32(0x40000000u, record.data() + countAt);
  Kovan_PathEntity path(300001);
  // ReadAt also expects a stream without an error, so refusing the list must not fail the whole
  // read.
  ReadAt(path, record);
  EXPECT_TRUE(path.GetPathNodes().empty());
}

TEST_F(Kovan_PathTest, EvaluateClampsToTheCurve) {
  Kovan_PathEntity path(300001);
  ReadAt(path, Kovan_PathRecord_Bytes(Straight(6)));
  // Distance asked for, distance returned and x reached. The path is 10 long, so -5 is held to 0
  // and 15 to 10, and the return value tells the caller which distance was really used.
  const std::tuple<float, float, float> cases[] = {
      {-5.0f, 0.0f, 0.0f}, {5.0f, 5.0f, 5.0f}, {15.0f, 10.0f, 10.0f}};
  for (const auto& [distance, clamped, x] : cases) {
    Kovan_Vector3 position;
    Kovan_Quaternion orientation;
    EXPECT_FLOAT_EQ(path.Evaluate(distance, &position, &orientation), clamped);
    EXPECT_NEAR(position.x, x, 1e-4f) << distance;
    EXPECT_NEAR(orientation.w, 1.0f, 1e-5f);
  }
  // The path counts as incoming by its end node's guid alone: it was filled by ReadAt, and this
  // test places no node 300002.
  EXPECT_EQ(Kovan_Node_CountIncomingPaths(300002), 1);
}

TEST_F(Kovan_PathTest, NetworkWalkVisitsEveryConnectedNodeAndPathOnce) {
  // 1 -> 2 -> 3 along paths 10 and 11, 4 -> 2 along 12; node 5 stands apart.
  const std::pair<uint32_t, std::vector<uint32_t>> nodes[] = {
      {300001, {300010}}, {300002, {300011}}, {300003, {}}, {300004, {300012}}, {300005, {}}};
  for (const auto& [guid, links] : nodes) {
    Kovan_NodeRecordDesc node;
    node.m_auLinks = links;
    Create<Kovan_NodeEntity>(&Kovan_NodeEntity_Create, guid, Kovan_NodeRecord_Bytes(node));
  }
  const std::tuple<uint32_t, uint32_t, uint32_t> paths[] = {
      {300010, 300001, 300002}, {300011, 300002, 300003}, {300012, 300004, 300002}};
  for (const auto& [guid, start, end] : paths) {
    Kovan_PathRecordDesc desc = Straight(6);
    desc.m_uStartNode = start;
    desc.m_uEndNode = end;
    Create<Kovan_PathEntity>(&Kovan_PathEntity_Create, guid, Kovan_PathRecord_Bytes(desc));
  }
  std::vector<uint32_t> visited;
  // The walk may begin at a path, in which case it starts from that path's start node, here
  // 300002. Paths are nodes too, so the same callback receives both kinds.
  Kovan_NodeEntity_WalkNetwork(
      300011,
      [](Kovan_NodeEntity& entity, void* user) {
        static_cast<std::vector<uint32_t>*>(user)->push_back(entity.GetGuid());
      },
      &visited);
  // The order is breadth first: 300002, then its own link 300011, then the incoming 300010 and
  // 300012, and after them the far ends of those three paths in the same order. Paths are
  // therefore followed against their direction as well, or 300001 and 300004 would not be reached.
  EXPECT_EQ(visited, (std::vector<uint32_t>{300002, 300011, 300010, 300012, 300003, 300001, 300004}))
      << "from the path's start node; node 5 is not connected";
  EXPECT_EQ(Kovan_Node_CountIncomingPaths(300002), 2);
}

TEST_F(Kovan_PathTest, TimedFractionsFollowTheFlags) {
  // Even samples from 0 to 1, so the curve's value equals the share of its time that has passed: 1
  // s of 2 s gives 0.5.
  const float ramp[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  // Without flags, 2 s at 1.75 over 10 gives 0.35, and t is held to the duration, so 8 s of 4
  // gives 0.7; a duration of 0 gives 0. Flag 4 stretches the duration over the second one: 4 s of
  // 8 is read as 2 s of 4, again 0.35. With the ramp, the second duration is the curve's time, and
  // a t of 4 stays at its end, 1.
  struct Case {
    bool link;
    uint32_t flags;
    float duration;
    float second;
    float t;
    float fraction;
  };
  // Constant speed 1.75 over a length of 10 unless the ramp gives the fraction directly.
  const Case cases[] = {
      {false, 0, 4.0f, 0.0f, 2.0f, 0.35f},   {false, 0, 0.0f, 2.0f, 2.0f, 0.0f},
      {false, 0x10, 4.0f, 2.0f, 1.0f, 0.5f}, {false, 0x10, 4.0f, 2.0f, 4.0f, 1.0f},
      {true, 8, 4.0f, 2.0f, 4.0f, 1.0f},     {true, 8, 4.0f, 2.0f, 1.0f, 0.5f},
      {true, 0, 4.0f, 0.0f, 8.0f, 0.7f},     {false, 4, 4.0f, 8.0f, 4.0f, 0.35f},
  };
  uint32_t guid = 300100;
  for (const Case& c : cases) {
    Kovan_PathTimingDesc timing;
    timing.m_uFlags = c.flags;
    timing.m_fDuration = c.duration;
    timing.m_fSecondDuration = c.second;
    // The flag that turns on the ramp depends on the type: 0x10 for a timed path, 8 for a link.
    // Other cases go without a curve.
    if (c.flags == 0x10 || (c.link && c.flags == 8)) {
      timing.m_xCurve = Kovan_CurveWriter_SampleTable(ramp, 5, 1, 10003, 0);
    }
    const float fraction =
        c.link ? FractionAt<Kovan_GamesceneLinkEntity, Kovan_GamesceneLinkRecordDesc>(
                     &Kovan_GamesceneLinkEntity_Create, &Kovan_GamesceneLinkRecord_Bytes, ++guid, timing, c.t)
               : FractionAt<Kovan_TimedPathEntity, Kovan_TimedPathRecordDesc>(
                     &Kovan_TimedPathEntity_Create, &Kovan_TimedPathRecord_Bytes, ++guid, timing, c.t);
    EXPECT_NEAR(fraction, c.fraction, 1e-4f) << "link " << c.link << " flags " << c.flags << " t " << c.t;
  }
}

TEST_F(Kovan_PathTest, TimeBeyondTheDurationIsReportedAndOldRecordsDropTheDirectFlag) {
  Kovan_TimedPathRecordDesc desc = TimedPath(300001, 300002, {{0, 0, 0}, {10, 0, 0}}, 4.0f);
  desc.m_xTiming.m_fSpeed = 2.5f;
  auto* path =
      Create<Kovan_TimedPathEntity>(&Kovan_TimedPathEntity_Create, 300010, Kovan_TimedPathRecord_Bytes(desc));
  ASSERT_NE(path, nullptr);
  Kovan_Vector3 position;
  // The return value is the time left over past the end, 4.25 - 4 = 0.25, while the position stays
  // at the end of the path. Within the duration it is 0. A null orientation is accepted.
  EXPECT_FLOAT_EQ(path->EvaluateAtTime(4.25f, &position, nullptr), 0.25f);
  EXPECT_NEAR(position.x, 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(path->EvaluateAtTime(2.0f, &position, nullptr), 0.0f);
  EXPECT_NEAR(position.x, 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(path->GetAverageSpeed(), 2.5f);
  EXPECT_EQ(Kovan_TimedPathTable().Find(300010), path);
  EXPECT_TRUE(path->IsKindOf(kKovanTypePath) && path->IsKindOf(kKovanTypeNode));
  EXPECT_EQ(Written(*path), Kovan_TimedPathRecord_Bytes(desc));

  // The description is reused with its duration and speed; only the version, the flags and the old
  // pairs change.
  for (int32_t version : {0, 1}) {
    desc.m_iVersion = version;
    // Of 0x14 only 4 may survive, since 0x10 is dropped for these versions. The size check below
    // shows that the old pairs are still read past, although the newer form has other contents.
    desc.m_xTiming.m_uFlags = 0x14;
    desc.m_xTiming.m_uOldPairs = 3;
    Kovan_TimedPathEntity old(300020 + version);
    const Kovan_Bytes record = Kovan_TimedPathRecord_Bytes(desc);
    EXPECT_EQ(ReadAt(old, record), static_cast<int64_t>(record.size()));
    EXPECT_EQ(old.GetTiming().m_uFlags, 4u) << "version " << version;
  }
}

class Kovan_GamesceneTest : public Kovan_NavDataTest {
 protected:
  // Two actors; the first leaves its node or link as soon as it hears anything.
  void PlaceActors(const std::function<void(uint32_t)>& leave) {
    auto* first = new Kovan_TestActor(400001);
    new Kovan_TestActor(400002);
    // The function is captured by copy because the actor calls it long after the argument of
    // PlaceActors has gone.
    first->m_pfnOnMessage = [leave] { leave(400001); };
  }
};

TEST_F(Kovan_GamesceneTest, ExitReachesEveryActorEvenWhenTheFirstLeaves) {
  Kovan_GamesceneLinkRecordDesc linkDesc;
  linkDesc.m_xPath = Straight(6);
  auto* link = Create<Kovan_GamesceneLinkEntity>(&Kovan_GamesceneLinkEntity_Create, 300010,
                                                 Kovan_GamesceneLinkRecord_Bytes(linkDesc));
  auto* node = Create<Kovan_GamesceneNodeEntity>(&Kovan_GamesceneNodeEntity_Create, 300020,
                                                 Kovan_GamesceneNodeRecord_Bytes({}));
  ASSERT_NE(link, nullptr);
  ASSERT_NE(node, nullptr);
  bool onLink = true;
  // The flag is captured by reference, so changing it later makes the same actor leave the node
  // and not the link.
  PlaceActors([&](uint32_t guid) {
    if (onLink) {
      link->RemoveActor(guid);
    } else {
      node->RemoveActor(guid);
    }
  });
  // The actor that leaves is added second but expected to hear first. It is thus removed while
  // 400002 is still waiting for its message, which would be skipped if the removal disturbed the
  // loop.
  link->AddActor(400002);
  link->AddActor(400001);
  Send(300010, kKovanMsgGamesceneExit);
  using Received = std::vector<std::pair<uint32_t, uint16_t>>;
  EXPECT_EQ(Kovan_TestActor::Received(), (Received{{400001, 101}, {400002, 101}}));
  EXPECT_TRUE(link->IsOccupied()) << "one actor is still on it";

  onLink = false;
  Kovan_TestActor::Received().clear();
  node->AddActor(400002);
  node->AddActor(400001);
  Send(300020, kKovanMsgGamesceneLeaveNode);
  // Actor 400002 is still on the link, so a link that passed this message on would add a second
  // {400002, 100} to the list.
  Send(300010, kKovanMsgGamesceneLeaveNode);
  EXPECT_EQ(Kovan_TestActor::Received(), (Received{{400001, 100}, {400002, 100}}))
      << "links keep 100 to themselves";
}

TEST_F(Kovan_GamesceneTest, LinkWeightsTakeOnlyAppliedEntriesOfOwnLinks) {
  Kovan_GamesceneNodeRecordDesc desc;
  desc.m_xOriented.m_xNode.m_auLinks = {500, 501};
  desc.m_afWeights = {1.0f, 1.0f};
  auto* node = Create<Kovan_GamesceneNodeEntity>(&Kovan_GamesceneNodeEntity_Create, 300001,
                                                 Kovan_GamesceneNodeRecord_Bytes(desc));
  auto* bare = Create<Kovan_GamesceneNodeEntity>(&Kovan_GamesceneNodeEntity_Create, 300002,
                                                 Kovan_GamesceneNodeRecord_Bytes({}));
  ASSERT_NE(node, nullptr);
  ASSERT_NE(bare, nullptr);
  // Only the middle entry may take effect: 777 is not a link of the node, and the entry for 501
  // has an apply byte of 0. The weights go from {1, 1} to {2.5, 1}.
  const auto entries = WeightsPayload({{1, 777, 4.0f}, {1, 500, 2.5f}, {0, 501, 9.0f}}, 3);
  // The refused payload goes first, while the changed flag is still clear; after an accepted one
  // the flag could no longer show that nothing happened.
  SendPayload(300001, kKovanMsgSetLinkWeights, WeightsPayload({{1, 500, 7.0f}}, 2));
  EXPECT_EQ(node->GetGamesceneFlags() & kKovanGamesceneWeightsChanged, 0u)
      << "two entries do not fit: refused";
  EXPECT_EQ(node->GetLinkWeights(), (std::vector<float>{1.0f, 1.0f}));
  SendPayload(300001, kKovanMsgSetLinkWeights, entries);
  EXPECT_EQ(node->GetLinkWeights(), (std::vector<float>{2.5f, 1.0f}));
  EXPECT_NE(node->GetGamesceneFlags() & kKovanGamesceneWeightsChanged, 0u);
  SendPayload(300002, kKovanMsgSetLinkWeights, entries);
  EXPECT_NE(bare->GetGamesceneFlags() & kKovanGamesceneWeightsChanged, 0u) << "no links, still marked";
  // Only sizes are compared, as the weight of link 500 now differs from the description.
  EXPECT_EQ(Written(*node).size(), Kovan_GamesceneNodeRecord_Bytes(desc).size());
}

TEST_F(Kovan_GamesceneTest, RecordsKeepTheirParameterBlocks) {
  Kovan_ToolParams params;
  params.m_iKind = 2;
  params.m_iType = 7;
  params.m_bWait = true;
  Kovan_ByteWriter tree;
  Kovan_ParamsWriter_Tree(tree, &params);
  Kovan_GamesceneNodeRecordDesc desc;
  desc.m_xParams = tree.Bytes();
  // Actors are kept as guids, so the list can name one that this test never places.
  desc.m_auActors = {400001};
  desc.m_iSettingA = 3;
  auto* node = Create<Kovan_GamesceneNodeEntity>(&Kovan_GamesceneNodeEntity_Create, 300001,
                                                 Kovan_GamesceneNodeRecord_Bytes(desc));
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->GetParams().IsPresent());
  EXPECT_EQ(node->GetActors().Guids(), std::vector<uint32_t>{400001});
  // The block must come back byte for byte, which also covers the setting and the actor list
  // around it.
  EXPECT_EQ(Written(*node), Kovan_GamesceneNodeRecord_Bytes(desc));
  EXPECT_TRUE(node->IsKindOf(kKovanTypeOrientedNode));
  EXPECT_EQ(Kovan_GamesceneNodeTable().Find(300001), node);
}

TEST_F(Kovan_GamesceneTest, ABrokenParameterBlockIsNotKept) {
  Kovan_GamesceneNodeRecordDesc desc;
  desc.m_iVersion = 5;
  Kovan_ByteWriter cut;
  cut.I32(2).I32(1);  // an older-form node block whose own record is missing
  desc.m_xParams = cut.Bytes();
  auto* node = Create<Kovan_GamesceneNodeEntity>(&Kovan_GamesceneNodeEntity_Create, 300001,
                                                 Kovan_GamesceneNodeRecord_Bytes(desc));
  // A block that cannot be read costs only the block: the node itself must still be made.
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->GetParams().IsPresent());
}

class Kovan_FacingPointTest : public Kovan_NavDataTest {
 protected:
  // Writes the description as a record and creates the point from it. The result may be null, so
  // callers that use it check first.
  static Kovan_FacingPointEntity* Place(uint32_t guid, const Kovan_FacingPointRecordDesc& desc) {
    return Create<Kovan_FacingPointEntity>(&Kovan_FacingPointEntity_Create, guid,
                                           Kovan_FacingPointRecord_Bytes(desc));
  }
};

TEST_F(Kovan_FacingPointTest, ConeTableForAPointFacingZ) {
  Kovan_FacingPointRecordDesc near;
  near.m_fMinimumRadius = 2.0f;
  Kovan_FacingPointEntity* plain = Place(300001, {});
  Kovan_FacingPointEntity* ringed = Place(300002, near);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(ringed, nullptr);
  struct Case {
    Kovan_Vector3 position;
    bool inside;
    bool insideRinged;
  };
  // Seen from the origin, (5, 0, 10) is about 27 degrees off z and inside, (10, 0, 9) about 48
  // degrees and outside. The ringed point has a minimum radius of 2, so it also refuses the
  // position 1 away and its own position, which the plain one accepts.
  const Case cases[] = {{{0, 0, 10}, true, true},    {{5, 0, 10}, true, true}, {{10, 0, 9}, false, false},
                        {{0, 0, -10}, false, false}, {{0, 0, 1}, true, false}, {{0, 0, 0}, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(plain->IsInFacingCone(c.position), c.inside) << c.position.x << "," << c.position.z;
    EXPECT_EQ(ringed->IsInFacingCone(c.position), c.insideRinged) << c.position.x << "," << c.position.z;
  }
  const Kovan_Vector3 both[] = {{0, 0, 10}, {10, 0, 9}};
  // The count limits how many positions are looked at: with 1 the outside position is not reached,
  // with 2 it fails the whole set.
  EXPECT_TRUE(plain->AreAllInFacingCone(1, both));
  EXPECT_FALSE(plain->AreAllInFacingCone(2, both));
}

TEST_F(Kovan_FacingPointTest, VersionsCountsAndTheTable) {
  struct Case {
    int32_t version;
    float minimumRadius;
    float vectorX;
  };
  // The same values are described each time, but the minimum radius of 3 is only read from version
  // 6 on and the vectors' 9 from version 7 on; before that both stay 0.
  const Case cases[] = {{5, 0.0f, 0.0f}, {6, 3.0f, 0.0f}, {7, 3.0f, 9.0f}};
  uint32_t guid = 300010;
  for (const Case& c : cases) {
    Kovan_FacingPointRecordDesc desc;
    desc.m_iVersion = c.version;
    desc.m_fMinimumRadius = 3.0f;
    desc.m_fConeAngle = 60.0f;
    desc.m_uFacingFlags = 3u << 1;
    desc.m_axExtra = {{1, {1, 0, 0}, {9, 0, 0}}, {1, {2, 0, 0}, {9, 0, 0}}, {1, {3, 0, 0}, {9, 0, 0}}};
    Kovan_FacingPointEntity point(++guid);
    const Kovan_Bytes record = Kovan_FacingPointRecord_Bytes(desc);
    EXPECT_EQ(ReadAt(point, record), static_cast<int64_t>(record.size())) << "a third point is read past";
    EXPECT_FLOAT_EQ(point.GetMinimumRadius(), c.minimumRadius) << "version " << c.version;
    // The angle in the record is the full opening, so the cosine kept is that of half of it: 60
    // degrees gives cos 30. The factor turns degrees into radians.
    EXPECT_NEAR(point.GetConeCosine(), std::cos(30.0f * 0.017453292f), 1e-6f);
    EXPECT_EQ(point.GetExtraPointCount(), 2) << "two are kept";
    EXPECT_FLOAT_EQ(point.GetExtraPoint(1).x, 2.0f);
    EXPECT_FLOAT_EQ(point.GetExtraPointVector(1).x, c.vectorX);
    EXPECT_FLOAT_EQ(point.GetExtraPoint(2).x, 0.0f) << "beyond the storage: the origin";
    // Writing past the two kept points must do nothing, so the next read still gives the origin.
    point.SetExtraPoint(2, {5, 5, 5});
    EXPECT_FLOAT_EQ(point.GetExtraPoint(2).x, 0.0f);
  }
  Kovan_FacingPointRecordDesc unlisted;
  // Replaces the default flags, which include bit 13 (0x2000). The point drops out of the facing
  // point table only and can still be found as a node.
  unlisted.m_xOriented.m_xNode.m_uFlags = 0x0001;
  Place(300001, unlisted);
  Place(300002, {});
  EXPECT_EQ(Kovan_FacingPointTable().Find(300001), nullptr) << "without bit 13 it is not listed";
  EXPECT_NE(Kovan_FacingPointTable().Find(300002), nullptr);
  EXPECT_NE(Kovan_NodeTable().Find(300001), nullptr);
}

}  // namespace
