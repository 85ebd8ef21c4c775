#pragma once
// The character movement sweep: once per fixed step a character body moves its shape
// along its walk displacement plus its external velocity through the static geometry of
// its environment cache and through nearby bodies, sliding along what it hits for at
// most ten passes, and decides from the surfaces it touched whether it stands on ground.

struct Kovan_Physics_RigidBody;

void Kovan_Physics_MoveCharacter(Kovan_Physics_RigidBody& body);
