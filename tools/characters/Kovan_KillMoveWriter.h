#pragma once
// The finishing moves' definitions as the game reads them: one property category
// (0x4bb30f80) holding the six category sets and each definition derived from one of
// them, with its side, animations, camera paths ("CameraPath1".."5" and their count),
// weapon class and "Priority".

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

struct Kovan_KillMoveDesc {
  std::string m_sName;  // the set's name (its hash is the definition's)
  int32_t m_iCategory = 0;
  uint32_t m_uMoveType = 0;  // 0 standard, 1 in front, 2 behind, 3 left, 4 right
  uint32_t m_uAttackerAnimation = 0;
  uint32_t m_uTargetAnimation = 0;
  std::vector<uint32_t> m_auCameraPaths;
  int32_t m_iPriority = 0;
  bool m_bHasPriority = false;
  std::string m_sWeaponClass;  // empty: no key (reads as "None")
  uint32_t m_uBloodAnimation = 0;
  uint32_t m_uBloodEffect = 0;  // written with a blood animation only
};

uint32_t Kovan_KillMoveWriter_DefinitionHash(const Kovan_KillMoveDesc& move);
Kovan_PropertyCategoryDesc Kovan_KillMoveWriter_Category(const std::vector<Kovan_KillMoveDesc>& moves);

// The finishing move's request (0x80B0, 40 bytes) and its start (0x80AF, 64 bytes), for the
// tests and fuzz seeds.
struct Kovan_KillMoveRequestDesc {
  uint32_t m_uTarget = 0;
  uint32_t m_uMoveType = 2;
  uint32_t m_uCategory = 0;
  float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
Kovan_Bytes Kovan_KillMoveRequest_Write(const Kovan_KillMoveRequestDesc& request);

struct Kovan_KillMoveStartDesc {
  uint32_t m_uMove = 0xd8fdaafd;  // the victim's; 0x6c9eac2a the attacker's
  uint16_t m_uFlags = 0;
  uint32_t m_uAnimation = 0;
  uint32_t m_uCameraPath = 0;
  uint32_t m_uBloodAnimation = 0;
  uint32_t m_uBloodEffect = 0;
  float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t m_uAttacker = 0;
  uint32_t m_uExtraHash = 0;
  uint32_t m_uExtraInteger = 0;
};
Kovan_Bytes Kovan_KillMoveStart_Write(const Kovan_KillMoveStartDesc& start);
