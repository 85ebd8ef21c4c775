#pragma once
// The rigid-body pool and the motion lists. Bodies live in blocks of 8; a block's first
// handle is the lowest multiple of 8 that no block uses yet, and each block hands out
// its most recently freed slot first. Handles stay below 65536, since contact keys pack
// two of them into 32 bits. A body sits in exactly one of the world's three lists.

#include <cstdint>

struct Kovan_Physics_RigidBody;

inline constexpr int32_t kKovanBodiesPerBlock = 8;
inline constexpr int32_t kKovanMostBodies = 65536;

void Kovan_Physics_InitBodyLists();
// A new body at the head of its list, initialised with its handle; -1 (logged) when the
// pool cannot grow. The static variant sets bit 4 and the static-changed flag, the
// kinematic variant bit 5.
int32_t Kovan_Physics_CreateBody();
int32_t Kovan_Physics_CreateStaticBody();
int32_t Kovan_Physics_CreateKinematicBody();
// -1 and handles that name no body are ignored.
void Kovan_Physics_DestroyBody(int32_t handle);
// The body of a handle through the one-entry cache; null for -1 or a free handle.
Kovan_Physics_RigidBody* Kovan_Physics_GetBody(int32_t handle);
// Frees every block (with each body's shape and clusters) and both record pools.
void Kovan_Physics_ReleaseBodies();
void Kovan_Physics_ClearAllContacts();
int32_t Kovan_Physics_GetBodyCount();

// Motion lists: put the body at the head of a list, or take it out in constant time.
void Kovan_Physics_LinkBody(Kovan_Physics_RigidBody** head, Kovan_Physics_RigidBody* body);
void Kovan_Physics_UnlinkBody(Kovan_Physics_RigidBody* body);
