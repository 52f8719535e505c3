#pragma once
// A public header must not.
#include <epoxy/gl.h>
