#pragma once
// How rigid bodies meet the static level geometry: contacts grouped by plane into the
// body's clusters, ground classification, the game's touch records, the push-out of
// character bodies and the velocity resolution against a body's own clusters.
//
// The level side (the environment cache of nearby triangles, edges and corners) is
// reached through the four cache functions below. Until the level collision is linked
// into the step the cache holds nothing: bodies then meet other bodies only (a floor is
// a static body).

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_RigidBody;

void Kovan_Physics_ClearEnvironmentCache(Kovan_Physics_RigidBody& body);
void Kovan_Physics_RefreshEnvironmentCache(Kovan_Physics_RigidBody& body, const Kovan_Bounds& box);
// Free distance of the body's sphere set along the unit direction, at most `distance`.
float Kovan_Physics_SweepBodyThroughEnvironment(Kovan_Physics_RigidBody& body, const Kovan_Vector4& direction,
                                                float distance);
// Refreshes the cache for the world box and fills the body's clusters from it.
void Kovan_Physics_GenerateEnvironmentContacts(Kovan_Physics_RigidBody& body);
// The polyhedron's vertex, face and edge contacts against the current cache, from the
// current world vertices (the rotating character's finish).
void Kovan_Physics_GeneratePolyhedronContacts(Kovan_Physics_RigidBody& body);

// Sets bits 25, 26 and 28 for a normal against gravity (ground), else bit 26.
void Kovan_Physics_ClassifyContactNormal(Kovan_Physics_RigidBody& body, const Kovan_Vector4& normal);
void Kovan_Physics_AddEnvironmentContact(Kovan_Physics_RigidBody& body, const Kovan_Vector4& point,
                                         const Kovan_Vector4& normal, float depth);
// Bit 26; the frame's first environment impact report (bit 17); a touch record per
// triangle id (bit 15).
void Kovan_Physics_RecordEnvironmentContact(Kovan_Physics_RigidBody& body, uint32_t triangleId,
                                            const Kovan_Vector4& normal, const Kovan_Vector4& point);
// Moves the body out of its clusters: up to 9 iterations of half the depth.
void Kovan_Physics_PushOut(Kovan_Physics_RigidBody& body);
void Kovan_Physics_PushOutMove(Kovan_Physics_RigidBody& body, const Kovan_Vector4& displacement,
                               const Kovan_Vector4* points, uint32_t count);
// Sequential velocity resolution against the body's own cluster points (at most 50).
void Kovan_Physics_ResolveContactVelocities(Kovan_Physics_RigidBody& body, bool noBounce);
