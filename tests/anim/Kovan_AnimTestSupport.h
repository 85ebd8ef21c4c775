#pragma once
// Fixtures of the animation tests: a two-bone skeleton and one motion built in code,
// and a direct chunk feeder that hands every chunk of a written stream to the
// animation loaders and collects their answers.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_AnimationLoadLog.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/core/Kovan_Hash.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"

// Bone 1 stands one unit above bone 0.
inline Kovan_ToolSkeleton Kovan_Test_TwoBoneSkeleton(const char* name = "Rig") {
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = name;
  skeleton.m_aiParents = {-1, 0};
  skeleton.m_axBindPose = {Kovan_Transform{}, Kovan_Transform{{0, 1, 0}, {}}};
  return skeleton;
}

inline Kovan_Quaternion Kovan_Test_AxisAngle(float angle, Kovan_Vector3 axis) {
  Kovan_Quaternion q;
  q.SetAxisAngle(angle, axis);
  return q;
}

// A motion over `tracks` bones and a root track: bone n turns about y by up to n + 1
// radians over five keys and rises by n + 1; the root moves two units along x.
inline Kovan_Animation_Template Kovan_Test_Motion(const char* name, int32_t tracks = 2) {
  Kovan_Animation_Template motion;
  motion.m_xName.Assign(name);
  motion.m_uNameHash = Kovan_Hash_NameNoCase(name);
  motion.m_iTrackCount = tracks;
  motion.m_fLength = 2.0f;
  motion.m_bHasRootTrack = true;
  motion.m_axTracks.resize(static_cast<size_t>(tracks) + 1);
  const float times[] = {0.0f, 0.2f, 0.45f, 0.7f, 1.0f};
  for (int32_t n = 0; n <= tracks; ++n) {
    Kovan_Animation_Track& track = motion.m_axTracks[static_cast<size_t>(n)];
    for (float t : times) {
      const bool root = n == tracks;
      track.m_axKeys.push_back({Kovan_Test_AxisAngle(root ? 0.5f * t : (n + 1) * t, {0, 1, 0}), t});
      track.m_axPositions.push_back(root ? Kovan_Vector3{2 * t, 0, 0} : Kovan_Vector3{0, (n + 1) * t, 0});
    }
  }
  return motion;
}

inline Kovan_Animation_Template Kovan_Test_Packed(Kovan_Animation_Template motion) {
  EXPECT_TRUE(motion.PackTracks());
  return motion;
}

// Every chunk of the stream through Kovan_Animation_LoadChunkBody, in order.
inline std::vector<bool> Kovan_Test_FeedChunks(const Kovan_ChunkWriter& chunks) {
  const Kovan_Bytes bytes = chunks.Finish();
  std::vector<bool> answers;
  size_t offset = 0;
  while (offset + 8 <= bytes.size()) {
    uint32_t type = 0;
    uint32_t size = 0;
    std::memcpy(&type, &bytes[offset], 4);
    std::memcpy(&size, &bytes[offset + 4], 4);
    if (type == 0) break;
    const Kovan_ChunkType* entry = Kovan_ChunkTypeTable_Find(type);
    const uint32_t headerLength = entry->m_uHeaderLength;
    Kovan_ChunkHeader header;
    std::memcpy(header.m_auWords, &bytes[offset], headerLength);
    answers.push_back(
        Kovan_Animation_LoadChunkBody(header, bytes.data() + offset + headerLength, size - headerLength));
    offset += size;
  }
  return answers;
}

class Kovan_AnimRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Animation_SetLoadLogQuiet(true);
    Kovan_Animation_ResetLoadLogCount();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Animation_GetUvAnimations().Clear();
  }
  void TearDown() override {
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Animation_GetUvAnimations().Clear();
    Kovan_Animation_SetLoadLogQuiet(false);
  }
  static Kovan_Animation_Registry& Registry() { return Kovan_Animation_GetRegistry(); }
  static Kovan_Animation_Template* Template(const char* name) {
    return Registry().FindTemplate(Kovan_Hash_NameNoCase(name));
  }
};

inline void Kovan_Test_ExpectSameRotation(const Kovan_Quaternion& a, const Kovan_Quaternion& b, float tolerance) {
  const float sign = a.Dot(b) < 0.0f ? -1.0f : 1.0f;
  EXPECT_NEAR(a.x, sign * b.x, tolerance);
  EXPECT_NEAR(a.y, sign * b.y, tolerance);
  EXPECT_NEAR(a.z, sign * b.z, tolerance);
  EXPECT_NEAR(a.w, sign * b.w, tolerance);
}

// A template of one bone track holding a constant rotation and position.
inline Kovan_Animation_Template Kovan_Test_Still(const char* name, int32_t tracks, const Kovan_Quaternion& rotation,
                                                 const Kovan_Vector3& position, bool additive = false) {
  Kovan_Animation_Template still;
  still.m_xName.Assign(name);
  still.m_iTrackCount = tracks;
  still.m_fLength = 1.0f;
  still.m_uFlags = additive ? kKovanTemplateAdditive : 0u;
  still.m_axTracks.resize(static_cast<size_t>(tracks));
  for (Kovan_Animation_Track& track : still.m_axTracks) {
    track.m_bSinglePosition = true;
    track.m_axKeys = {{rotation, 0.0f}, {rotation, 1.0f}};
    track.m_axPositions = {position};
  }
  return still;
}

// The two-bone skeleton "Rig" and the given templates, loaded through the chunk readers.
inline void Kovan_Test_LoadRigAnd(std::initializer_list<Kovan_Animation_Template> templates) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton());
  for (const Kovan_Animation_Template& t : templates) Kovan_AnimWriter_AddHanm(chunks, t);
  for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
}
