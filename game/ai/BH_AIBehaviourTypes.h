#pragma once
// The type ids of every game behaviour, and which agent kind makes each. The soldier's
// agent (kind 3) makes 2500, 3000 to 3006, 3008 to 3012 and 3014 to 3026; the ambient
// characters' (kind 2) 2500 and 5000 to 5004; the sentry gun's (kind 4) 8000 and 8001;
// each passes every other id to the game agent base (kind 1), which makes the gamescene
// framework's 6 to 9 and 7000. The group agent (kind 7) makes 9000 alone and the zone's
// coordinating agent (kind 5) nothing. No class exists for 3007, 3013 and 3020.

#include <cstdint>

inline constexpr int32_t kBHBehaviourMoveTo = 2500;
inline constexpr int32_t kBHBehaviourCombat = 3000;
inline constexpr int32_t kBHBehaviourNavigate = 3001;
inline constexpr int32_t kBHBehaviourShoot = 3002;
inline constexpr int32_t kBHBehaviourSearch = 3003;
inline constexpr int32_t kBHBehaviourCoverCombat = 3004;
inline constexpr int32_t kBHBehaviourSquadLeader = 3005;
inline constexpr int32_t kBHBehaviourSquadMember = 3006;
inline constexpr int32_t kBHBehaviourHoldCover = 3008;
inline constexpr int32_t kBHBehaviourFightFromCover = 3009;
inline constexpr int32_t kBHBehaviourPathPatrol = 3010;
inline constexpr int32_t kBHBehaviourInvestigate = 3011;
// Accepted by the soldier's factory though nothing asks for it: it finishes at once.
inline constexpr int32_t kBHBehaviourFinishAtOnce = 3012;
inline constexpr int32_t kBHBehaviourAtNode = 3014;
inline constexpr int32_t kBHBehaviourNodeWatch = 3015;
inline constexpr int32_t kBHBehaviourSquadOrder = 3016;
inline constexpr int32_t kBHBehaviourIncapacitated = 3017;
inline constexpr int32_t kBHBehaviourMountSentryGun = 3018;
inline constexpr int32_t kBHBehaviourUseSentryGun = 3019;
inline constexpr int32_t kBHBehaviourHalt = 3021;
inline constexpr int32_t kBHBehaviourDowned = 3022;
inline constexpr int32_t kBHBehaviourBreach = 3023;
inline constexpr int32_t kBHBehaviourPanic = 3024;
inline constexpr int32_t kBHBehaviourPatrolLink = 3025;
inline constexpr int32_t kBHBehaviourCombatLink = 3026;
inline constexpr int32_t kBHBehaviourAmbientRoot = 5000;
inline constexpr int32_t kBHBehaviourWatchDisturbance = 5001;
inline constexpr int32_t kBHBehaviourFollowPath = 5002;
inline constexpr int32_t kBHBehaviourAvoidThreat = 5003;
inline constexpr int32_t kBHBehaviourWander = 5004;
inline constexpr int32_t kBHBehaviourSentryControl = 8000;
inline constexpr int32_t kBHBehaviourSentryGun = 8001;
inline constexpr int32_t kBHBehaviourGroupWatch = 9000;

// The parameter block kinds of the game's gamescene behaviours.
inline constexpr int32_t kBHParamsAtNode = 1000;
inline constexpr int32_t kBHParamsNodeWatch = 1001;
inline constexpr int32_t kBHParamsPatrolLink = 1002;
inline constexpr int32_t kBHParamsCombatLink = 1003;
