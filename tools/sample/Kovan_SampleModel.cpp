/*
 * Builds a four-bone figure and a one-second walk for it, then writes them as skeleton, bone box,
 * marker and animation chunks. The skeleton's bone order is the shared index: the boxes, the
 * markers and the animation's tracks all follow it, so a bone added or moved must change in each
 * of them.
 */
#include "tools/sample/Kovan_SampleModel.h"

#include <cmath>

#include "tools/anim/Kovan_AnimChunkWriter.h"

namespace {

constexpr int32_t kBones = 4;  // pelvis, spine, head, arm
constexpr int kKeys = 9;

Kovan_Quaternion Turn(float angle, const Kovan_Vector3& axis) {
  Kovan_Quaternion q;
  q.SetAxisAngle(angle, axis);
  return q;
}

// A one-second sway: the spine leans, the arm swings, the root walks one unit forward.
Kovan_Animation_Template Sway() {
  Kovan_Animation_Template sway;
  sway.m_xName.Assign("Sample_Sway");
  sway.m_iTrackCount = kBones;
  sway.m_fLength = 1.0f;
  sway.m_fRootSpeed = 1.0f;
  sway.m_bHasRootTrack = true;
  // The extra track, at index kBones, is the root's; the tracks before it belong to the bones.
  sway.m_axTracks.resize(kBones + 1);
  const float amplitude[kBones + 1] = {0.0f, 0.2f, 0.1f, 0.8f, 0.0f};
  // The bones keep their bind positions.
  const Kovan_Vector3 places[kBones] = {{0, 1.0f, 0}, {0, 0.4f, 0}, {0, 0.5f, 0}, {0.3f, 0.3f, 0}};
  for (int32_t track = 0; track <= kBones; ++track) {
    Kovan_Animation_Track& keys = sway.m_axTracks[static_cast<size_t>(track)];
    keys.m_bSinglePosition = track != kBones;
    for (int k = 0; k < kKeys; ++k) {
      // Nine keys span 0 to 1 inclusive, so k = 2 gives t = 0.25, the sway's peak, and the last
      // key returns to the first key's pose for a smooth loop.
      const float t = static_cast<float>(k) / (kKeys - 1);
      keys.m_axKeys.push_back({Turn(amplitude[track] * std::sin(6.2831853f * t), {1, 0, 0}), t});
      // A bone stores one position, at its first key, to match m_bSinglePosition; the root stores
      // one per key.
      if (track == kBones || k == 0) {
        keys.m_axPositions.push_back(track == kBones ? Kovan_Vector3{0, 0, t} : places[track]);
      }
    }
  }
  sway.m_axTimedEvents = {{0.5f, 0.5f, 1, 0}};
  sway.PackTracks();
  return sway;
}

}  // namespace

void Kovan_SampleModel_AddChunks(Kovan_ChunkWriter& chunks) {
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = "Sample_Figure";
  // Each entry is the parent's index, -1 for the root; head and arm both hang from the spine.
  skeleton.m_aiParents = {-1, 0, 1, 1};
  skeleton.m_axBindPose = {{{0, 1.0f, 0}, {}}, {{0, 0.4f, 0}, {}}, {{0, 0.5f, 0}, {}}, {{0.3f, 0.3f, 0}, {}}};
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  Kovan_AnimWriter_AddHsbb(chunks, "Sample_Figure",
                           {{{-0.2f, 0.2f, -0.1f, 0.1f, -0.1f, 0.1f}, kKovanBoneBoxValid},
                            {{-0.2f, 0.2f, 0.0f, 0.5f, -0.1f, 0.1f}, kKovanBoneBoxValid},
                            {{-0.1f, 0.1f, 0.0f, 0.25f, -0.1f, 0.1f}, kKovanBoneBoxValid},
                            {{0.0f, 0.5f, -0.05f, 0.05f, -0.05f, 0.05f}, kKovanBoneBoxValid}});
  Kovan_AnimWriter_AddHmpt(chunks, "Sample_Figure",
                           {{"Hand", {0.5f, 0, 0}, {}, 3}, {"Eyes", {0, 0.15f, 0.1f}, {}, 2}});
  Kovan_AnimWriter_AddHcan(chunks, Sway());
}
