// SPDX-License-Identifier: MIT
// OpenGL 3.3 core entry points, straight from libGL (Mesa and the vendor drivers export them).
// Only the gfx backend includes this.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
