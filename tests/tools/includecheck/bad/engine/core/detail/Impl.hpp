#pragma once
// An internal may wrap a third-party header.
#include <SDL.h>
