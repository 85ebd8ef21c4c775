#pragma once
// Overflow notices of the physics pools and grids. When a fixed pool runs out the
// physics keeps its documented behaviour (the record is left out), and the first loss
// of each kind in a frame is written to standard error with the pool's name, so that an
// overfull scene is never silent. Tests read the notices back.

#include <string>
#include <vector>

enum Kovan_Physics_PoolKind : int {
  kKovanPoolBodies,
  kKovanPoolStep,
  kKovanPoolStaticGrid,
  kKovanPoolMovingGrid,
  kKovanPoolContacts,
  kKovanPoolClusters,
  kKovanPoolSolverScratch,
  kKovanPoolContactRecords,
  kKovanPoolImpactReports,
  kKovanPoolBodyList,
  kKovanPoolKindCount
};

// Notes a loss in the named pool; logs only the first of its kind since the last
// Kovan_Physics_PoolLog_NewFrame.
void Kovan_Physics_PoolLog_Loss(Kovan_Physics_PoolKind kind);
// A new physics frame: every kind may log once again.
void Kovan_Physics_PoolLog_NewFrame();
// The lines logged so far (each "Physics: pool \"<name>\" is full; records are dropped").
const std::vector<std::string>& Kovan_Physics_PoolLog_Lines();
void Kovan_Physics_PoolLog_Clear();
const char* Kovan_Physics_PoolLog_Name(Kovan_Physics_PoolKind kind);
