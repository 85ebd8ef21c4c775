/*
 * Checks the box, sphere and cylinder volumes singly, then the list that holds them. Single shapes
 * are asked for point containment, box overlap, bounds, closest point and distance, with expected
 * answers worked out by hand. List records are built by Kovan_ShapeList_Write from shape
 * descriptions and read back through ReadList, which covers empty slots, refused records and the
 * optional tree. The last test puts the same random queries to a list with a tree and to one
 * without, since the tree may change the speed of an answer but not the answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "engine/world/volume/Kovan_VolumeShape.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

// A quaternion holds the sine and cosine of half the angle: for 90 degrees both are those of 45
// degrees, sqrt(0.5).
const Kovan_Quaternion kQuarterTurnY{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};

// Points at a shape that the test holds as a local; the case does not own it.
struct PointCase {
  const char* m_pName;
  const Kovan_VolumeShape* m_pxShape;
  Kovan_Vector3 m_xPoint;
  bool m_bInside;
};

class VolumeShapeTest : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_Console_Init(); }
  void TearDown() override { Kovan_Console_Shutdown(); }

  // Reads the whole buffer as one list record. The list is not cleared here, so a test that reads
  // twice into the same list also checks what Read does with the earlier contents.
  static Kovan_ShapeListRead ReadList(const Kovan_Bytes& bytes, Kovan_VolumeShapeList& list) {
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    return list.Read(stream, static_cast<int64_t>(bytes.size()), 1234);
  }
};

// A box includes its faces and corners, while a sphere and the side of a cylinder leave out points
// at exactly the radius. A cylinder's position is the centre of its top and the body hangs below
// it: top 5 and height 2 cover y from 3 to 5, so 5.5 and 2.9 are both outside.
TEST_F(VolumeShapeTest, PointContainmentFollowsEachKindsBoundaryRule) {
  const Kovan_VolumeOrientedBox box(Kovan_Bounds{0.0f, 2.0f, 0.0f, 2.0f, 0.0f, 2.0f}, Kovan_Quaternion{});
  const Kovan_VolumeSphere sphere({0.0f, 0.0f, 0.0f}, 1.0f);
  const Kovan_VolumeCylinder cylinder({0.0f, 5.0f, 0.0f}, 1.0f, 2.0f);
  // Long in x, short in z: a quarter turn about y swaps them.
  const Kovan_VolumeOrientedBox turned(Kovan_Bounds{-3.0f, 3.0f, -1.0f, 1.0f, -0.5f, 0.5f}, kQuarterTurnY);
  const PointCase cases[] = {
      {"box face", &box, {2.0f, 1.0f, 1.0f}, true},
      {"box corner", &box, {0.0f, 0.0f, 0.0f}, true},
      {"beyond box", &box, {2.001f, 1.0f, 1.0f}, false},
      {"sphere surface", &sphere, {1.0f, 0.0f, 0.0f}, false},
      {"sphere inside", &sphere, {0.0f, 0.99f, 0.0f}, true},
      {"cylinder body", &cylinder, {0.5f, 4.0f, 0.0f}, true},
      {"above cylinder top", &cylinder, {0.0f, 5.5f, 0.0f}, false},
      {"below cylinder bottom", &cylinder, {0.0f, 2.9f, 0.0f}, false},
      {"cylinder rim", &cylinder, {1.0f, 4.0f, 0.0f}, false},
      {"turned box along z", &turned, {0.0f, 0.0f, 2.5f}, true},
      {"turned box along x", &turned, {2.5f, 0.0f, 0.0f}, false},
  };
  for (const PointCase& c : cases) EXPECT_EQ(c.m_pxShape->ContainsPoint(c.m_xPoint), c.m_bInside) << c.m_pName;
}

TEST_F(VolumeShapeTest, BoxOverlapOfEachKind) {
  const Kovan_VolumeSphere sphere({0.0f, 0.0f, 0.0f}, 1.0f);
  // The nearest point of this box is (1, 0, 0), at exactly the radius: touching counts as overlap,
  // though ContainsPoint leaves the same point out.
  EXPECT_TRUE(sphere.OverlapsBox({1.0f, 2.0f, -1.0f, 1.0f, -1.0f, 1.0f}));
  // The nearest point is (0.8, 0.8, 0), about 1.13 from the centre. The box reaches into the
  // sphere's bounds but not into the sphere, so a test of bounds alone would answer wrongly.
  EXPECT_FALSE(sphere.OverlapsBox({0.8f, 2.0f, 0.8f, 2.0f, -1.0f, 1.0f}));
  const Kovan_VolumeOrientedBox box(Kovan_Bounds{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}, Kovan_Quaternion{});
  EXPECT_TRUE(box.OverlapsBox({1.0f, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f}));
  Kovan_VolumeCylinder tipped({0.0f, 0.0f, 0.0f}, 0.5f, 4.0f);
  // Tipped over about z: the cylinder now runs along +x from its top centre.
  tipped.m_xOrientation = {0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
  EXPECT_TRUE(tipped.ContainsPoint({3.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(tipped.OverlapsBox({2.5f, 3.5f, -0.1f, 0.1f, -0.1f, 0.1f}));
  // This box lies around y = -3, where the cylinder would hang if its orientation were ignored.
  EXPECT_FALSE(tipped.OverlapsBox({-0.1f, 0.1f, -3.5f, -2.5f, -0.1f, 0.1f}));
  Kovan_Bounds bounds;
  tipped.GetBounds(&bounds);
  EXPECT_NEAR(bounds.maxX, 4.0f, 1e-4f);
  EXPECT_NEAR(bounds.minX, 0.0f, 1e-4f);
}

// The query points are turned with the same quaternion as the box, so each can be read in the
// box's unturned frame: centre (5, 0, 0), half sizes 1, 1 and 0.5.
TEST_F(VolumeShapeTest, RotateAboutMovesTheCentreAndTurnsTheShape) {
  Kovan_VolumeOrientedBox box(Kovan_Bounds{4.0f, 6.0f, -1.0f, 1.0f, -0.5f, 0.5f}, Kovan_Quaternion{});
  box.RotateAbout({0.0f, 0.0f, 0.0f}, kQuarterTurnY.ToMatrix33());
  EXPECT_TRUE(box.ContainsPoint(kQuarterTurnY.RotateVector({5.0f, 0.0f, 0.0f})));
  EXPECT_TRUE(box.ContainsPoint(kQuarterTurnY.RotateVector({5.0f, 0.0f, 0.45f})));
  // Fails if only the centre moves. The turn carries the offset of 0.6 from z onto x, where a box
  // that had not turned would still reach 1 and hold the point.
  EXPECT_FALSE(box.ContainsPoint(kQuarterTurnY.RotateVector({5.0f, 0.0f, 0.6f})));
  Kovan_Vector3 closest;
  // A turn about y leaves heights alone: the point at y = 3 is 2 above the top face at y = 1.
  box.ClosestPoint(kQuarterTurnY.RotateVector({5.0f, 3.0f, 0.0f}), &closest);
  EXPECT_NEAR(closest.y, 1.0f, 1e-4f);
  EXPECT_NEAR(box.DistanceToPoint(kQuarterTurnY.RotateVector({5.0f, 3.0f, 0.0f})), 2.0f, 1e-4f);
}

TEST_F(VolumeShapeTest, ListRecordRoundTripsEmptySlotsAndTheTree) {
  Kovan_ShapeDesc sphere;
  sphere.m_uKind = kKovanVolumeShapeSphere;
  sphere.m_xPosition = {3.0f, 0.0f, 0.0f};
  Kovan_ShapeDesc empty;
  empty.m_uKind = kKovanVolumeShapeEmpty;
  Kovan_VolumeShapeList list;
  ASSERT_EQ(ReadList(Kovan_ShapeList_Write({Kovan_ShapeDesc{}, empty, sphere}, 1, true), list),
            Kovan_ShapeListRead::kRead);
  ASSERT_EQ(list.GetCount(), 3u);
  // An empty slot keeps its place and counts towards the size, so the sphere stays at index 2.
  // Callers must expect null from both getters here.
  EXPECT_EQ(list.GetShape(1), nullptr);
  EXPECT_EQ(list.GetOrientationOf(1), nullptr);
  EXPECT_TRUE(list.HasTree());
  EXPECT_TRUE(list.ContainsPoint({3.5f, 0.0f, 0.0f}));

  Kovan_BufferStream out;
  list.Write(out);
  // Tell gives the number of bytes written, which is where the record ends.
  Kovan_Bytes written(out.GetData(), out.GetData() + out.Tell());
  Kovan_VolumeShapeList again;
  ASSERT_EQ(ReadList(written, again), Kovan_ShapeListRead::kRead);
  EXPECT_EQ(again.GetCount(), 3u);
  EXPECT_EQ(again.GetShape(1), nullptr);
  EXPECT_TRUE(again.HasTree());
  // The list and the writer tool must produce the same bytes, tree included; a change to the
  // layout has to be made in both.
  EXPECT_EQ(written, Kovan_ShapeList_Write({Kovan_ShapeDesc{}, empty, sphere}, 1, true));
}

TEST_F(VolumeShapeTest, RefusedRecordsKeepWhatTheyMust) {
  Kovan_ShapeDesc sphere;
  sphere.m_uKind = kKovanVolumeShapeSphere;
  Kovan_ShapeDesc strange;
  strange.m_uKind = 4;
  Kovan_ShapeDesc newer;
  newer.m_uVersion = 1;
  Kovan_VolumeShapeList list;

  // Version 0: no flags word and never a tree.
  EXPECT_EQ(ReadList(Kovan_ShapeList_Write({sphere}, 0, true), list), Kovan_ShapeListRead::kRead);
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_FALSE(list.HasTree());

  // The list still holds the shape of the read before; a record of an unknown version empties it
  // instead of leaving the old contents.
  EXPECT_EQ(ReadList(Kovan_ShapeList_Write({sphere}, 2, false), list), Kovan_ShapeListRead::kVersionUnknown);
  EXPECT_EQ(list.GetCount(), 0u);

  EXPECT_EQ(ReadList(Kovan_ShapeList_Write({sphere, strange, sphere}, 1, false), list),
            Kovan_ShapeListRead::kKindUnknown);
  // An unknown kind stops the read at that shape: what came before it stays in the list, and the
  // valid sphere after it is not read.
  EXPECT_NE(list.GetShape(0), nullptr);
  EXPECT_EQ(list.GetShape(2), nullptr);

  // The record claims 0x40000000 shapes but carries one. The count is refused and the list is left
  // empty.
  EXPECT_EQ(ReadList(Kovan_ShapeList_Write({sphere}, 1, false, 0x40000000), list),
            Kovan_ShapeListRead::kCountTooLarge);
  EXPECT_EQ(list.GetCount(), 0u);

  // A shape of another version keeps its defaults; its fields are not consumed.
  EXPECT_EQ(ReadList(Kovan_ShapeList_Write({newer, sphere}, 1, false), list), Kovan_ShapeListRead::kRead);
  // The cast relies on a default description being an oriented box.
  auto* box = static_cast<Kovan_VolumeOrientedBox*>(list.GetShape(0));
  EXPECT_FLOAT_EQ(box->GetLocalBounds().maxX, 1.5f);
  EXPECT_EQ(list.GetShape(1)->GetKind(), kKovanVolumeShapeSphere);
}

TEST_F(VolumeShapeTest, TreeWithLeavesBeyondTheListIsRefused) {
  std::vector<Kovan_ShapeDesc> four(4);
  Kovan_Bytes bytes = Kovan_ShapeList_Write(four, 1, true);
  // The tree of four leaves after a list that claims two shapes: the count word sits
  // after version and flags, and two shape records (4 + 4 + 40 bytes each) go.
  Kovan_Bytes shortened(bytes.begin(), bytes.begin() + 8);
  shortened.insert(shortened.end(), {2, 0, 0, 0});
  shortened.insert(shortened.end(), bytes.begin() + 12, bytes.begin() + 12 + 2 * 48);
  // Shapes start at byte 12 and take 48 bytes each. Bytes 12 to 107 are kept, 108 to 203 are
  // dropped, and the tree follows from byte 204. Its leaves still speak of four shapes, so the
  // tree is refused while the two shapes stay usable.
  shortened.insert(shortened.end(), bytes.begin() + 12 + 4 * 48, bytes.end());
  Kovan_VolumeShapeList list;
  EXPECT_EQ(ReadList(shortened, list), Kovan_ShapeListRead::kTreeRefused);
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_FALSE(list.HasTree());
}

TEST_F(VolumeShapeTest, AddFillsReservedSlotsButNotClosedGaps) {
  Kovan_VolumeShapeList list;
  // Reserve makes three empty slots that count at once, so the size is 3 before and after the
  // first Add. A second Reserve on the list is refused.
  ASSERT_TRUE(list.Reserve(3));
  EXPECT_FALSE(list.Reserve(2));
  auto* first = new Kovan_VolumeSphere();
  ASSERT_TRUE(list.Add(first));
  EXPECT_EQ(list.GetShape(0), first);
  EXPECT_EQ(list.GetCount(), 3u);

  Kovan_VolumeShapeList packed;
  for (int i = 0; i < 3; ++i) packed.Add(new Kovan_VolumeSphere());
  // Removing closes the gap, so the size falls to 2 and the next Add appends at index 2 instead of
  // filling index 1.
  packed.RemoveAt(1);
  EXPECT_EQ(packed.GetCount(), 2u);
  auto* added = new Kovan_VolumeSphere();
  packed.Add(added);
  EXPECT_EQ(packed.GetCount(), 3u);
  EXPECT_EQ(packed.GetShape(2), added);
  packed.Remove(added);
  EXPECT_EQ(packed.GetCount(), 2u);
}

TEST_F(VolumeShapeTest, TransformAndCopyFollowTheOwner) {
  Kovan_VolumeShapeList list;
  list.Add(new Kovan_VolumeOrientedBox(Kovan_Bounds{1.0f, 3.0f, -0.5f, 0.5f, -0.5f, 0.5f}, Kovan_Quaternion{}));
  Kovan_VolumeShapeList copy;
  copy.CopyFrom(list);
  // The owner moves from the origin to (10, 0, 0) and turns a quarter about y.
  copy.Transform({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, Kovan_Matrix33::Identity(), kQuarterTurnY.ToMatrix33());
  // The box centre is 2 along x from the owner, so it ends at the owner's new position plus that
  // offset turned with it.
  const Kovan_Vector3 moved = Kovan_Vector3{10.0f, 0.0f, 0.0f} + kQuarterTurnY.RotateVector({2.0f, 0.0f, 0.0f});
  EXPECT_TRUE(copy.ContainsPoint(moved));
  EXPECT_FALSE(copy.ContainsPoint({2.0f, 0.0f, 0.0f}));
  // The source list still answers at the old place, so the copy has shapes of its own and does not
  // share them.
  EXPECT_TRUE(list.ContainsPoint({2.0f, 0.0f, 0.0f}));
}

TEST_F(VolumeShapeTest, TreeAndPlainListsAnswerAlike) {
  // The fixed seed gives the same shapes and points in every run, so a failing index can be
  // reproduced. Adding or reordering draws changes everything drawn after them.
  Kovan_Random random;
  random.Seed(77);
  std::vector<Kovan_ShapeDesc> shapes;
  for (int i = 0; i < 60; ++i) {
    Kovan_ShapeDesc shape;
    // Kinds 1 to 3 in turn, 20 shapes of each. The box, radius and height are filled in for all of
    // them, whichever the kind uses.
    shape.m_uKind = 1 + static_cast<uint32_t>(i % 3);
    const Kovan_Vector3 at{random.InRange(-20.0f, 20.0f), random.InRange(-20.0f, 20.0f), random.InRange(-20.0f, 20.0f)};
    shape.m_xPosition = at;
    shape.m_xBox = {at.x - 1.0f, at.x + 1.5f, at.y - 0.5f, at.y + 2.0f, at.z - 1.0f, at.z + 1.0f};
    shape.m_fRadius = random.InRange(0.5f, 2.0f);
    shape.m_fHeight = random.InRange(0.5f, 3.0f);
    Kovan_Vector3 axis{random.InRange(-1.0f, 1.0f), random.InRange(-1.0f, 1.0f), random.InRange(-1.0f, 1.0f)};
    // The axis must have unit length for the quaternion below to be a pure rotation. The angle
    // drawn is half the turn, so shapes turn by up to 3 radians.
    axis.Normalise();
    const float half = random.InRange(0.0f, 1.5f);
    shape.m_xOrientation = {axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half)};
    shapes.push_back(shape);
  }
  Kovan_VolumeShapeList withTree;
  Kovan_VolumeShapeList plain;
  ASSERT_EQ(ReadList(Kovan_ShapeList_Write(shapes, 1, true), withTree), Kovan_ShapeListRead::kRead);
  ASSERT_EQ(ReadList(Kovan_ShapeList_Write(shapes, 1, false), plain), Kovan_ShapeListRead::kRead);
  ASSERT_TRUE(withTree.HasTree());
  int inside = 0;
  for (int i = 0; i < 2000; ++i) {
    // Points reach 2 units past the range of the shape positions, so shapes at the edge are also
    // tested from outside.
    const Kovan_Vector3 p{random.InRange(-22.0f, 22.0f), random.InRange(-22.0f, 22.0f), random.InRange(-22.0f, 22.0f)};
    const bool answer = plain.ContainsPoint(p);
    inside += answer ? 1 : 0;
    ASSERT_EQ(withTree.ContainsPoint(p), answer) << i;
    const Kovan_Bounds box{p.x, p.x + 1.0f, p.y, p.y + 0.5f, p.z, p.z + 1.0f};
    ASSERT_EQ(withTree.OverlapsBox(box), plain.OverlapsBox(box)) << i;
  }
  // Two lists that always answered false would agree as well; this makes sure that enough points
  // really fell inside a shape.
  EXPECT_GT(inside, 10);
}

}  // namespace
