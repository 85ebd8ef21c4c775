#pragma once
// Writers of the AI navigation records (nodes, oriented, selector and switch nodes,
// paths, timed paths, gamescene links, facing points and gamescene nodes) at every
// version their readers take. Padding that follows the stream position is counted from
// `m_uStartOffset`, where the record will sit in the stream that reads it.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

// The node flags' link count is set from the links.
struct Kovan_NodeRecordDesc {
  int32_t m_iVersion = 3;
  Kovan_EntityRecordDesc m_xServer;
  uint32_t m_uFlags = 0x2001;
  Kovan_Vector3 m_xPosition;
  std::vector<uint32_t> m_auLinks;
};

// Version 1: the compressed orientation; 0: the Euler angles.
struct Kovan_OrientedNodeRecordDesc {
  int32_t m_iVersion = 1;
  Kovan_NodeRecordDesc m_xNode;
  Kovan_Quaternion m_xOrientation;
  float m_afEuler[3] = {};
};

struct Kovan_SwitchNodeRecordDesc {
  int32_t m_iVersion = 0;
  Kovan_OrientedNodeRecordDesc m_xOriented;
  uint32_t m_uSwitch = 0;
};

struct Kovan_SelectorNodeRecordDesc {
  int32_t m_iVersion = 2;
  Kovan_NodeRecordDesc m_xNode;
  std::vector<uint32_t> m_auCandidates;
  float m_fSetting = 5.0f;
  bool m_bBoxList = false;
  std::vector<std::vector<float>> m_axBoxes;  // 10 floats each
};

struct Kovan_PathMarkerDesc {
  float m_fDistance = 0.0f;
  uint16_t m_uEventId = 0xFFFF;
  uint32_t m_uFlags = 0;
};

// A straight spline through the points when no spline bytes are given.
struct Kovan_PathRecordDesc {
  int32_t m_iVersion = 6;
  Kovan_NodeRecordDesc m_xNode;
  uint32_t m_uStartNode = 999;
  uint32_t m_uEndNode = 999;
  std::vector<Kovan_Vector3> m_axPoints;
  Kovan_Bytes m_xSpline;
  std::vector<Kovan_PathMarkerDesc> m_axMarkers;
};

// A constant speed curve of `m_fSpeed` (one sample, as the engine writes it) unless
// curve bytes are given.
struct Kovan_PathTimingDesc {
  uint32_t m_uFlags = 0;
  float m_fSpeed = 1.75f;
  Kovan_Bytes m_xCurve;
  float m_fDuration = 0.0f;
  float m_fSecondDuration = 0.0f;
  uint32_t m_uOldPairs = 0;
};

struct Kovan_TimedPathRecordDesc {
  int32_t m_iVersion = 2;
  Kovan_PathRecordDesc m_xPath;
  Kovan_PathTimingDesc m_xTiming;
};

// Parameters empty: the "no block" of the version's form.
struct Kovan_GamesceneLinkRecordDesc {
  int32_t m_iVersion = 3;
  Kovan_PathRecordDesc m_xPath;
  Kovan_PathTimingDesc m_xTiming;
  std::vector<uint32_t> m_auActors;
  int32_t m_iSetting = 0;
  Kovan_Bytes m_xParams;
};

struct Kovan_FacingExtraDesc {
  uint8_t m_uFlags = 1;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xVector;
};

// The flags' count is written as given; one flag byte and point per entry.
struct Kovan_FacingPointRecordDesc {
  int32_t m_iVersion = 7;
  Kovan_OrientedNodeRecordDesc m_xOriented;
  float m_fConeAngle = 90.0f;
  float m_fMinimumRadius = 0.0f;
  float m_fRadius = 40.0f;
  uint32_t m_uFacingFlags = 0xFFFF0000u;
  std::vector<Kovan_FacingExtraDesc> m_axExtra;
};

struct Kovan_GamesceneNodeRecordDesc {
  int32_t m_iVersion = 6;
  Kovan_OrientedNodeRecordDesc m_xOriented;
  uint32_t m_uFlags = 1;
  std::vector<uint32_t> m_auActors;
  int32_t m_iSettingA = 0;
  int32_t m_iSettingB = 0;
  Kovan_Bytes m_xParams;
  std::vector<float> m_afWeights;  // one per link
};

void Kovan_NodeRecord_Write(Kovan_ByteWriter& out, const Kovan_NodeRecordDesc& record);
void Kovan_OrientedNodeRecord_Write(Kovan_ByteWriter& out, const Kovan_OrientedNodeRecordDesc& record);
void Kovan_PathRecord_Write(Kovan_ByteWriter& out, const Kovan_PathRecordDesc& record, size_t startOffset);

Kovan_Bytes Kovan_NodeRecord_Bytes(const Kovan_NodeRecordDesc& record);
Kovan_Bytes Kovan_OrientedNodeRecord_Bytes(const Kovan_OrientedNodeRecordDesc& record);
Kovan_Bytes Kovan_SwitchNodeRecord_Bytes(const Kovan_SwitchNodeRecordDesc& record);
Kovan_Bytes Kovan_SelectorNodeRecord_Bytes(const Kovan_SelectorNodeRecordDesc& record);
Kovan_Bytes Kovan_PathRecord_Bytes(const Kovan_PathRecordDesc& record, size_t startOffset = 0);
Kovan_Bytes Kovan_TimedPathRecord_Bytes(const Kovan_TimedPathRecordDesc& record, size_t startOffset = 0);
Kovan_Bytes Kovan_GamesceneLinkRecord_Bytes(const Kovan_GamesceneLinkRecordDesc& record,
                                            size_t startOffset = 0);
Kovan_Bytes Kovan_FacingPointRecord_Bytes(const Kovan_FacingPointRecordDesc& record);
Kovan_Bytes Kovan_GamesceneNodeRecord_Bytes(const Kovan_GamesceneNodeRecordDesc& record);

// The path mover's own record (engine type 21): versions 2 to 4 carry the fields, 3 and
// 4 the sounds; any other version is the word alone.
struct Kovan_PathMoverRecordDesc {
  uint32_t m_uVersion = 4;
  uint32_t m_uFlags = 0;
  float m_fPosition = 0.0f;
  uint32_t m_uPath = 999;
  uint32_t m_uTargetNode = 999;
  int32_t m_iShapeMode = 0;
  uint32_t m_uStartSound = 0;
  uint32_t m_uStopSound = 0;
};
Kovan_Bytes Kovan_PathMoverRecord_Bytes(const Kovan_PathMoverRecordDesc& record);

// The game's AI records built on them.
struct Kovan_PatrolNodeRecordDesc {
  int32_t m_iVersion = 2;
  Kovan_OrientedNodeRecordDesc m_xOriented;
  uint32_t m_uValueA = 1;
  uint32_t m_uOrder = 1;
  float m_fValueB = 10.0f;
  float m_fValueC = 5.0f;
  uint32_t m_uNodeBits = 0;
  uint32_t m_uValueD = 0;
};
Kovan_Bytes Kovan_PatrolNodeRecord_Bytes(const Kovan_PatrolNodeRecordDesc& record);

struct Kovan_PatrolRouteRecordDesc {
  Kovan_SelectorNodeRecordDesc m_xSelector;
  uint32_t m_uValueE = 0;
};
Kovan_Bytes Kovan_PatrolRouteRecord_Bytes(const Kovan_PatrolRouteRecordDesc& record);

// Version 0 writes the shapes' boxes (and their count as the value); 1 and 2 the shape
// list (`m_xShapes`, written by the shape list writer).
struct Kovan_AIZoneRecordDesc {
  uint32_t m_uVersion = 2;
  Kovan_EntityRecordDesc m_xServer;
  Kovan_Vector3 m_xPosition;
  int32_t m_iValue = 0;
  std::vector<std::vector<float>> m_axBoxes;  // version 0: 10 floats each
  Kovan_Bytes m_xShapes;
  std::vector<uint32_t> m_auLinks;
  uint32_t m_uAreaKind = 4;
  uint32_t m_uContentMask = 0;
};
Kovan_Bytes Kovan_AIZoneRecord_Bytes(const Kovan_AIZoneRecordDesc& record);

struct Kovan_InvestigationPointRecordDesc {
  uint32_t m_uVersion = 3;
  Kovan_EntityRecordDesc m_xServer;
  Kovan_Vector3 m_xPosition;
  float m_fProximity = 100.0f;
  float m_fAttraction = 0.0f;
  float m_fDecay = 1.0f;
  float m_fThreshold = 25.0f;
  float m_fClaimCost = 50.0f;
  float m_afKept[5] = {0.0f, 0.0f, 1.0f, 2.0f, 1.5f};
  float m_fAlertClaimCost = 30.0f;
};
Kovan_Bytes Kovan_InvestigationPointRecord_Bytes(const Kovan_InvestigationPointRecordDesc& record);

struct Kovan_ObjectivePointRecordDesc {
  int32_t m_iVersion = 11;
  Kovan_FacingPointRecordDesc m_xFacing;
  uint32_t m_uValueA = 0;
  uint32_t m_auLinked[3] = {999, 999, 999};
  int32_t m_iMode = 0;
  bool m_bFlagA = false;
  float m_fRadius = 30.0f;
  bool m_bFlagB = false;
  bool m_bFlagC = false;
};
Kovan_Bytes Kovan_ObjectivePointRecord_Bytes(const Kovan_ObjectivePointRecordDesc& record);

// Version word 0, the node record, the linked guid (a plain marker has none).
Kovan_Bytes Kovan_MarkerPointRecord_Bytes(const Kovan_NodeRecordDesc& node, uint32_t linkedGuid);
Kovan_Bytes Kovan_PlainMarkerRecord_Bytes(const Kovan_NodeRecordDesc& node);

struct Kovan_EventPointRecordDesc {
  uint32_t m_uVersion = 3;
  Kovan_GamesceneNodeRecordDesc m_xNode;
  uint16_t m_uEventId = 0xFFFF;
  bool m_bFlag = false;
};
Kovan_Bytes Kovan_EventPointRecord_Bytes(const Kovan_EventPointRecordDesc& record);
// A word 0, the attractor's record as given, the event point's version and fields.
Kovan_Bytes Kovan_EventAttractorRecord_Bytes(const Kovan_Bytes& attractor, const Kovan_EventPointRecordDesc& event);

struct Kovan_ListZoneRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_NodeRecordDesc m_xNode;
  Kovan_Bytes m_xShapes;
  Kovan_Vector3 m_xTarget;
  std::vector<uint32_t> m_auGuids;
  bool m_bFlag = false;
  uint32_t m_uWord = 0;
};
Kovan_Bytes Kovan_ListZoneRecord_Bytes(const Kovan_ListZoneRecordDesc& record);

struct Kovan_GamescenePropRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_EntityRecordDesc m_xServer;
  Kovan_Vector3 m_xPosition;
  uint8_t m_uSecondModelFlag = 0;
  uint32_t m_uFirstModel = 0;
  uint32_t m_uSecondModel = 0;
  std::vector<uint32_t> m_auNodes;
};
Kovan_Bytes Kovan_GamescenePropRecord_Bytes(const Kovan_GamescenePropRecordDesc& record);

// The zone fields (linked guid, value B, value, shapes) are written in the zone record
// and, for versions 1 to 3, again after the target.
struct Kovan_OrderZoneRecordDesc {
  uint32_t m_uVersion = 4;
  Kovan_NodeRecordDesc m_xNode;
  uint32_t m_uLinked = 999;
  int32_t m_iValue = 0;
  Kovan_Bytes m_xShapes;
  Kovan_Vector3 m_xTarget;
  std::vector<uint32_t> m_auListA;
  std::vector<uint32_t> m_auListB;
};
Kovan_Bytes Kovan_OrderZoneRecord_Bytes(const Kovan_OrderZoneRecordDesc& record);
