#pragma once
// The material pixel shaders a level brings, keyed by their permutation word: what the
// material drawing binds for a pair of materials.
//
// Main thread only.

#include <cstdint>

class IDirect3DPixelShader9;

// Takes the shader for the word; false (the shader not taken) when the word has one.
bool Kovan_PC_MaterialShaderInsert(uint32_t permutationWord, IDirect3DPixelShader9* shader);
IDirect3DPixelShader9* Kovan_PC_MaterialShaderFind(uint32_t permutationWord);
int32_t Kovan_PC_MaterialShaderCount();
// Releases every shader and forgets every word.
void Kovan_PC_MaterialShaderClear();
