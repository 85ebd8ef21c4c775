#pragma once
// The current fog as the shaders see it: a 128 x 1 texture whose texel i holds, in its
// alpha byte, the fog amount at near + i x (far - near) / 127 (0 while fog is off),
// rebuilt whenever the current fog changes.
//
// Main thread only.

class IDirect3DTexture9;

// Refills the fog texture (creating it first); nothing without a device.
void Kovan_PC_UpdateFogTexture();
IDirect3DTexture9* Kovan_PC_Fog_GetTexture();
// Renderer start-up, reset and shutdown.
void Kovan_PC_Fog_Init();
void Kovan_PC_Fog_Reset();
void Kovan_PC_Fog_Shutdown();
