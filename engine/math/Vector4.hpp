#pragma once
// Vector4 lives next to Vector3.
#include "engine/math/Vector3.hpp"
