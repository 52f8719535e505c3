#include "game/drive/SteeringFinger.hpp"

#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/Screen.hpp"

using namespace engine;

namespace {
// Height of the finger (share of the screen from the bottom): below the boat, clear of the controls.
constexpr float kFingerY = 0.3f;
// The finger keeps a twentieth of the width from either edge of the glass.
constexpr float kLeftmost = 0.05f;
constexpr float kRightmost = 0.95f;
}  // namespace

Vector2 SteeringFinger::Pixels(float vx) {
    return {vx * static_cast<float>(Screen::width()), kFingerY * static_cast<float>(Screen::height())};
}

bool SteeringFinger::PutDown(ScriptedInput& input) {
    if (down_) return false;
    x_ = 0.5f;
    input.Press(input.frame(), Pixels(x_));
    down_ = true;
    return true;
}

void SteeringFinger::Drag(ScriptedInput& input, float dx) {
    const float x = x_ + dx;
    if (x < kLeftmost || x > kRightmost) {
        Lift(input, input.frame());
        return;
    }
    x_ = x;
    input.MoveTo(input.frame(), Pixels(x_));
}

void SteeringFinger::Lift(ScriptedInput& input, int frame) {
    if (!down_) return;
    input.Release(frame);
    down_ = false;
}
