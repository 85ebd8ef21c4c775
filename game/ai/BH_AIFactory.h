#pragma once
// The factories that make the game's behaviours by type id, one per agent kind, in
// elements of the behaviour pool. Each takes an element first: an empty pool makes
// nothing; a type id the factory does not handle, or one whose class the game does not
// have yet, gives the element straight back, so the pool's count is as it was and the
// caller sees null.
//
//   base (kind 1):    the gamescene framework's 6 to 9 and 7000
//   soldier (kind 3): 2500, 3000 to 3006, 3008 to 3012, 3014 to 3026
//   ambient (kind 2): 2500, 5000 to 5004
//   sentry (kind 4):  8000, 8001
//   group (kind 7):   9000

#include <cstddef>
#include <cstdint>

class BH_AIAgent;
class Zell_Behaviour;

Zell_Behaviour* BH_AIFactory_CreateBaseBehaviour(int32_t type, BH_AIAgent* agent);
// Whether the soldier's factory is the one for the type (else the base's).
bool BH_AIFactory_IsHumanType(int32_t type);
Zell_Behaviour* BH_AIFactory_CreateHumanBehaviour(int32_t type, BH_AIAgent* agent);
bool BH_AIFactory_IsAmbientType(int32_t type);
Zell_Behaviour* BH_AIFactory_CreateBehaviour5000(int32_t type, BH_AIAgent* agent);
bool BH_AIFactory_IsSentryType(int32_t type);
Zell_Behaviour* BH_AIFactory_CreateBehaviour8000(int32_t type, BH_AIAgent* agent);
bool BH_AIFactory_IsGroupType(int32_t type);
Zell_Behaviour* BH_AIFactory_CreateBehaviour9000(int32_t type, BH_AIAgent* agent);

// The size of the largest behaviour the factories make: the pool's element size.
size_t BH_AIFactory_GetLargestBehaviourSize();
