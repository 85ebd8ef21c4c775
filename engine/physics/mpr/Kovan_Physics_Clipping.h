#pragma once
// Contact points by feature clipping. Given the separating normal of two touching
// shapes (pointing from the second shape toward the first), each side reduces to its
// supporting feature along the normal (vertex, edge or face) and the pair of features
// gives point pairs: one for vertex cases and edge against edge, several for an edge or
// a face clipped by a face's side planes and projected onto the face's plane. Pure
// functions over fixed buffers of at most 8 points.

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_RigidBody;

inline constexpr int kKovanClipMostPoints = 8;

// Keeps the side where n . p + o >= 0. Returns the output count (at most count + 1...
// callers size the output for kKovanClipMostPoints + 1 entries).
int Kovan_Physics_ClipPolygonByPlane(const Kovan_Vector4& n, const Kovan_Vector4* points, float o, int count,
                                     Kovan_Vector4* out);
// 0, or 2 with the segment cut to the kept side.
int Kovan_Physics_ClipSegmentByPlane(const Kovan_Vector4 (&segment)[2], Kovan_Vector4 (&out)[2], float o,
                                     const Kovan_Vector4& n);
// The incident polygon clipped by the side planes of the reference face (3 or 4 points).
int Kovan_Physics_ClipPolygonByFace(Kovan_Vector4* out, int incidentCount, const Kovan_Vector4* face,
                                    int faceCount, const Kovan_Vector4* incident);
int Kovan_Physics_ClipSegmentByFace(Kovan_Vector4 (&out)[2], const Kovan_Vector4* face, int faceCount,
                                    const Kovan_Vector4 (&segment)[2]);
int Kovan_Physics_EdgeFaceContacts(const Kovan_Vector4 (&edge)[2], int faceCount, const Kovan_Vector4* face,
                                   Kovan_Vector4* edgeSide, Kovan_Vector4* faceSide);
int Kovan_Physics_FaceFaceContacts(const Kovan_Vector4* incident, int referenceCount,
                                   const Kovan_Vector4* reference, Kovan_Vector4* referenceSide,
                                   Kovan_Vector4* incidentSide, int incidentCount);
// The triangle's feature farthest against d: 3 the whole triangle, 2 an edge, 1 a vertex.
int Kovan_Physics_TriangleFeature(const Kovan_Vector4 (&triangle)[3], Kovan_Vector4 (&out)[3],
                                  const Kovan_Vector4& d);
// Point pairs of two bodies along the normal (from B toward A); outputs hold 8 points.
int Kovan_Physics_BodyBodyContactPoints(Kovan_Vector4* onA, Kovan_Vector4* onB,
                                        const Kovan_Physics_RigidBody& a, const Kovan_Physics_RigidBody& b,
                                        const Kovan_Vector4& normal);
// Point pairs of a body and a triangle along the normal (from the triangle toward the body).
int Kovan_Physics_BodyTriangleContactPoints(Kovan_Vector4* onBody, Kovan_Vector4* onTriangle,
                                            const Kovan_Physics_RigidBody& body,
                                            const Kovan_Vector4 (&triangle)[3], const Kovan_Vector4& normal);
