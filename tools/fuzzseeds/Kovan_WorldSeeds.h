#pragma once
// The seed corpora of the world's fuzz targets (entity and body records, event banks,
// level snapshots, shape lists, network payloads) and of the ragdoll, IK template and
// particle template readers, made with the writers the tests use.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_WorldSeeds_EntityRecord();
// The level-logic records, each led by the byte that picks its type.
Kovan_SeedFiles Kovan_WorldSeeds_LogicRecords();
// The navigation records, each led by the byte that picks its type.
Kovan_SeedFiles Kovan_WorldSeeds_NavRecords();
Kovan_SeedFiles Kovan_WorldSeeds_Smsg();
Kovan_SeedFiles Kovan_WorldSeeds_Smgm();
Kovan_SeedFiles Kovan_WorldSeeds_LevelRestore();
Kovan_SeedFiles Kovan_WorldSeeds_Ragd();
Kovan_SeedFiles Kovan_WorldSeeds_Iktm();
Kovan_SeedFiles Kovan_WorldSeeds_ShapeList();
Kovan_SeedFiles Kovan_WorldSeeds_ShapeVolumes();
Kovan_SeedFiles Kovan_WorldSeeds_RigidBodyRecord();
Kovan_SeedFiles Kovan_WorldSeeds_PathMoverRecord();
Kovan_SeedFiles Kovan_WorldSeeds_WorldPayloads();
Kovan_SeedFiles Kovan_WorldSeeds_PfxTemplates();
Kovan_SeedFiles Kovan_WorldSeeds_PfxSpawnVolume();
