#pragma once
// The shader programs the card backend draws with. Every program shares one vertex stage,
// which takes the device's clip-space vertices and moves them once by the D3D9 conventions:
// pixel centres on whole coordinates (half a pixel from OpenGL's), rows counted from the top,
// depth 0..w rather than -w..w. The fragment stage is either generated from the
// fixed-function texture-stage states, or a pixel routine's GLSL counterpart
// (Kovan_GfxGlsl.h); the alpha test is appended to both, and where the draw tests depth, the
// depth the software rasteriser would give the pixel: the vertices' own depths interpolated
// across the screen (a flat triangle's stay exact, so equal depths stay equal). Programs are made once for each
// key of the states that shape them, as a driver does, and kept.

#include <cstdint>
#include <map>
#include <string>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx_gl/Kovan_Gl.h"

// Vertex attribute locations of the shared vertex stage: position, the two colours, then
// texture coordinate sets 0..7.
inline constexpr GLuint kKovanGlPositionAttribute = 0;
inline constexpr GLuint kKovanGlColourAttribute = 1;
inline constexpr GLuint kKovanGlTexcoordAttribute = 3;
inline constexpr GLuint kKovanGlDepthAttribute = 11;  // the rasteriser's depth of the vertex
inline constexpr int kKovanGlSamplers = 8;
// The vertex stage shrinks positions by this much and the viewport is made as much larger
// (Kovan_Gl_ApplyOutputStates): a quad reaching past the viewport, as full-screen passes
// do by their half pixel, is then not clipped into new vertices, which would part the
// triangles along their shared edge; the scissor keeps the draw inside.
inline constexpr int kKovanGlGuardBand = 3;

// The key of the fixed-function fragment stage for the pipeline's stage and alpha-test
// states (the texture factor and alpha reference are uniforms, outside the key).
std::string Kovan_Gl_FixedFunctionKey(const IDirect3DDevice9::Pipeline& pipeline);
// The fragment stage's GLSL for such a key's pipeline.
std::string Kovan_Gl_FixedFunctionSource(const IDirect3DDevice9::Pipeline& pipeline);
// The fragment stage around a routine's counterpart body, with the pipeline's alpha test.
std::string Kovan_Gl_RoutineSource(const std::string& body, const IDirect3DDevice9::Pipeline& pipeline);

struct Kovan_GlProgram {
  GLuint program = 0;
  GLint halfPixel = -1, depthZeroToOne = -1, exactDepth = -1, factor = -1, alphaReference = -1, floatConstants = -1, boolConstants = -1;
  GLint samplers[kKovanGlSamplers] = {};
};

class Kovan_GlProgramCache {
 public:
  Kovan_GlProgramCache() = default;
  Kovan_GlProgramCache(const Kovan_GlProgramCache&) = delete;
  Kovan_GlProgramCache& operator=(const Kovan_GlProgramCache&) = delete;
  ~Kovan_GlProgramCache();
  // The program for the pipeline's fixed-function states.
  const Kovan_GlProgram* FixedFunction(const IDirect3DDevice9::Pipeline& pipeline);
  // The program of a routine's counterpart with the pipeline's alpha test.
  const Kovan_GlProgram* Routine(const std::string& routine, const std::string& body,
                                 const IDirect3DDevice9::Pipeline& pipeline);
  size_t Size() const { return m_xPrograms.size(); }
  // The driver's complaint about the last program that failed to build.
  const std::string& LastError() const { return m_xLastError; }

 private:
  const Kovan_GlProgram* Build(const std::string& key, const std::string& fragment);
  std::map<std::string, Kovan_GlProgram> m_xPrograms;  // program 0: the build failed
  std::string m_xLastError;
};
