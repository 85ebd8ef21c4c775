#pragma once
// The per-step pool: one 131072-byte block with a cursor, rewound at the start of every
// fixed step. It holds the step's simulation groups and their member and contact nodes.
// An allocation that would run past the end fails, but the cursor still moves on.

#include <cstddef>
#include <cstdint>

inline constexpr size_t kKovanStepPoolBytes = 131072;
// Records are counted in the 32-bit units of the pool's budget: a pointer-sized field
// takes 4 bytes of it, whatever the pointer size of this build, so the pool holds as
// many groups and nodes as its budget says.
inline constexpr size_t kKovanStepPoolFieldBytes = 4;

// Fields from the pool: `fields` pointer-sized fields, counted at 4 bytes each against
// the budget. Null (logged) when they do not fit.
void* Kovan_Physics_StepPool_Alloc(size_t fields);
void Kovan_Physics_StepPool_Rewind();
// Budget bytes used since the last rewind (may exceed the size after failures).
size_t Kovan_Physics_StepPool_Used();
