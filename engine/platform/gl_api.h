#pragma once

// The OpenGL 3.3 core entry points. Mesa's libGL (through the vendor-neutral dispatcher)
// exports every core function and routes it to the current context, whether that context came
// from GLX (X11, Xvfb) or EGL (SDL's offscreen driver), so the prototypes are linked directly
// instead of being fetched one by one at run time.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
