#pragma once
// The camera of a level nobody's character looks through: at the start of a session it
// stands at the level's first start point, turned as the start point is (the level's
// author turns it towards what the level shows); while no character is controlled the
// free camera flies it from there. A level without start points keeps the camera where
// it was.
//
// Main thread only.

void BH_LevelCamera_PlaceAtStart();
// One frame of the debug fly camera, on the real frame time.
void BH_LevelCamera_Fly();
