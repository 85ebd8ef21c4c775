#pragma once
// What the level's view-dependent entities see of this machine: the renderer's views (place,
// forward axis, field of view, projection to the screen) and the level's ray test;
// installed with the engine services and taken back with them.

void Kovan_LocalViewLinks_Install();
void Kovan_LocalViewLinks_Remove();
