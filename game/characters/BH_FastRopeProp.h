#pragma once
// The rope a human slides down: when the hands of a rope mount take it (kBHMsgRopeTaken
// to the human), the human drops a "fastrope" prop that hangs from where it grabbed, with the
// body template of the rope's length in half-unit steps. The prop is left to the world.

#include <cstdint>

class BH_Human;
class BH_PhysicsObject;

// The name hash of the body template for a rope of this length (top to bottom height).
uint32_t BH_FastRope_BodyTemplate(float length);
// Makes the prop beside the human's grabbed rope; null when it could not be made.
BH_PhysicsObject* BH_FastRope_Drop(const BH_Human& human);
