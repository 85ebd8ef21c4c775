#pragma once
// The OpenGL 3.3 core functions, as the system's OpenGL library exports them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
