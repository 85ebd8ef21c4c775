#pragma once
// The rig a finishing move's camera or blood spurt plays: the two-bone skeleton of a
// named model with one marker on its root bone, and the animation it is played with. The
// move's place turns a quarter about the vertical.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/math/Kovan_Quaternion.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

// Feeds the rig and the animation to the registry; a refused chunk fails the test.
inline void BH_Test_LoadOneMarkerRig(const char* model, const char* marker, const Kovan_Vector3& markerAt,
                                     const Kovan_Animation_Template& animation) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton(model));
  Kovan_ToolMarker point;
  point.m_sName = marker;
  point.m_xPosition = markerAt;
  point.m_iBone = 0;
  Kovan_AnimWriter_AddHmpt(chunks, model, {point});
  Kovan_AnimWriter_AddHanm(chunks, animation);
  for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
}

inline Kovan_Matrix33 BH_Test_QuarterTurn() {
  Kovan_Quaternion yaw;
  yaw.SetAxisAngle(1.5707963f, {0.0f, 1.0f, 0.0f});
  return yaw.ToMatrix33();
}
