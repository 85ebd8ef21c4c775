#pragma once
// The current fog as the shaders see it: a 128 x 1 texture whose texel i holds, in its
// alpha byte, the fog amount at near + i x (far - near) / 127 (0 while fog is off),
// rebuilt whenever the current fog changes, with the full-screen fog pass's parameters
// (the colour, near plane, inverse range, target size, far clip plane and the texture)
// copied into a new set of static binders bound to the effect "Fog".
//
// Main thread only.

class IDirect3DTexture9;
class Kovan_PC_EffectParameterSet;

// Refills the fog texture (creating it first); nothing without a device.
void Kovan_PC_UpdateFogTexture();
IDirect3DTexture9* Kovan_PC_Fog_GetTexture();
Kovan_PC_EffectParameterSet* Kovan_PC_Fog_GetParameters();
// Renderer start-up, reset and shutdown.
void Kovan_PC_Fog_Init();
void Kovan_PC_Fog_Reset();
void Kovan_PC_Fog_Shutdown();
