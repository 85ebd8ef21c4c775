#pragma once
// Writers of the skeleton, animation and texture-coordinate animation chunks, field by
// field as the loaders read them. Animations are described by the engine's own template
// record: HANM writes its uncompressed tracks, HCAN its packed form (made with
// Kovan_Animation_Template::PackTracks, or filled in by hand for broken files).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_Template.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_ToolSkeleton {
  std::string m_sName;
  std::vector<int32_t> m_aiParents;
  std::vector<Kovan_Transform> m_axBindPose;
  std::vector<int32_t> m_aiMirrorMap;            // written from version 7 (identity when empty)
  std::optional<Kovan_Bounds> m_xCollisionBox;  // flag 0x02
  uint32_t m_uPartRecordCount = 0;              // records written as zeros unless flag 0x40
  uint32_t m_uExtraFlags = 0x40;
  // Collision meshes in their stream form (written by the physics tools): one optional
  // blob per bone (flag 0x01 when any entry is given) and one for the whole skeleton
  // (flag 0x04 when not empty).
  std::vector<std::optional<Kovan_Bytes>> m_axBoneMeshes;
  Kovan_Bytes m_xMesh;
};

struct Kovan_ToolMarker {
  std::string m_sName;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xRotation;
  int32_t m_iBone = -1;
};

struct Kovan_ToolSoundEntry {
  Kovan_Animation_AnimEvent m_xValues;  // the sample key is written as m_sSample
  std::string m_sSample;
};

void Kovan_AnimWriter_AddHskn(Kovan_ChunkWriter& chunks, const Kovan_ToolSkeleton& skeleton, int32_t version = 10);
void Kovan_AnimWriter_AddHskl(Kovan_ChunkWriter& chunks, const std::string& baseName, const std::string& variantName,
                              uint32_t partRecordCount, float switchDistance);
void Kovan_AnimWriter_AddHsbb(Kovan_ChunkWriter& chunks, const std::string& skeletonName,
                              const std::vector<Kovan_Animation_BoneBox>& boxes);
void Kovan_AnimWriter_AddHmpt(Kovan_ChunkWriter& chunks, const std::string& skeletonName,
                              const std::vector<Kovan_ToolMarker>& markers);
void Kovan_AnimWriter_AddHsnd(Kovan_ChunkWriter& chunks, const std::string& ownerName, bool ownerIsAnimation,
                              const std::vector<Kovan_ToolSoundEntry>& entries, int32_t version = 5);
// The template's uncompressed tracks, flags and tables.
void Kovan_AnimWriter_AddHanm(Kovan_ChunkWriter& chunks, const Kovan_Animation_Template& animation,
                              int32_t version = 17);
// The template's packed form as it stands; with `wideHeaders` the track headers take
// 16 bytes each (four 32-bit values) instead of 8.
void Kovan_AnimWriter_AddHcan(Kovan_ChunkWriter& chunks, const Kovan_Animation_Template& packed, int32_t version = 7,
                              bool wideHeaders = false);
void Kovan_AnimWriter_AddTxan(Kovan_ChunkWriter& chunks, const std::string& name,
                              const std::vector<Kovan_Animation_UvState>& states, int32_t version = 2);
