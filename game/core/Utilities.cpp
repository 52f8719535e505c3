/*
 * Eases numbers, vectors and angles towards a goal, places canvas rectangles over world points,
 * and keeps wall-clock moments as text. The smoothing overloads without a time step pass on the
 * frame's own, and the angle forms reduce to the scalar one. The smoothing keeps no state here:
 * the caller's velocity carries it, so each eased value needs its own variable, kept from step to
 * step. Reading a stored moment goes through ParseNumber and is measured against GetTimestamp,
 * whose clock can be replaced.
 */
#include "game/core/Utilities.hpp"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace HC::Core {

using engine::Mathf;
using engine::Vector3;

namespace {

// Built on first use, so it can be called while other statics are still being set up. While the
// function held here is empty, GetTimestamp reads the system clock.
std::function<double()>& TimestampSource() {
    static std::function<double()> source;
    return source;
}

struct Spring {
    float omega, k;
    Spring(float smoothTime, float dt) {
        float s = std::max(0.0001f, smoothTime);
        omega = 2.0f / s;
        float x = omega * dt;
        k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    }
};

}  // namespace

float Utilities::SmoothDamp(float current, float target, float& velocity, float smoothTime) {
    return SmoothDamp(current, target, velocity, smoothTime, engine::Time::deltaTime());
}

// From 0 towards 10 at rest, with smoothTime 0.5 and dt 0.1: change is -10, temp is -4, the
// velocity becomes about 10.7 and the result about 0.62.
float Utilities::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    Spring spring(smoothTime, dt);
    float change = current - target;
    // Keeps the exact goal, since target is recomputed below and may differ from it by rounding.
    float goal = target;
    target = current - change;
    float temp = (velocity + spring.omega * change) * dt;
    velocity = (velocity - spring.omega * temp) * spring.k;
    float output = target + (change + temp) * spring.k;
    // Coming from below, only a result above the goal stops; coming from above, one equal to it
    // does too. A value resting on the goal with no velocity also lands here and stays put.
    if ((goal - current > 0.0f) == (output > goal)) {
        // Landed on (or past) the goal: stop there. The velocity is (output - goal) / dt, which is 0;
        // written as 0 so a paused frame (dt 0) cannot leave a NaN in the caller's state.
        output = goal;
        velocity = 0.0f;
    }
    return output;
}

Vector3 Utilities::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime) {
    return SmoothDamp(current, target, velocity, smoothTime, engine::Time::deltaTime());
}

Vector3 Utilities::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float dt) {
    Spring spring(smoothTime, dt);
    Vector3 change = current - target;
    Vector3 goal = target;
    target = current - change;
    Vector3 output;
    for (int i = 0; i < 3; ++i) {
        float temp = (velocity[i] + spring.omega * change[i]) * dt;
        velocity[i] = (velocity[i] - spring.omega * temp) * spring.k;
        output[i] = target[i] + (change[i] + temp) * spring.k;
    }
    // Positive only once the result lies beyond the plane through the goal, square to the way
    // there. One component may therefore pass its own goal while the vector as a whole has not
    // arrived.
    if (Vector3::Dot(goal - current, output - goal) > 0.0f) {
        output = goal;
        velocity = Vector3::zero();
    }
    return output;
}

float Utilities::SmoothDampAngle(float current, float target, float& velocity, float smoothTime) {
    return SmoothDampAngle(current, target, velocity, smoothTime, engine::Time::deltaTime());
}

float Utilities::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // Repeat brings the difference into 0 to 360, and anything over 180 becomes the negative way
    // round. From 10 towards 350 the difference 340 becomes -20, so the spring aims at -10.
    // Exactly 180 stays positive.
    float delta = Mathf::Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return SmoothDamp(current, current + delta, velocity, smoothTime, dt);
}

Vector3 Utilities::SmoothDampEulerAngle(Vector3 currentEuler, Vector3 targetEuler, Vector3& refEuler,
                                        float smooth) {
    return SmoothDampEulerAngle(currentEuler, targetEuler, refEuler, smooth, engine::Time::deltaTime());
}

Vector3 Utilities::SmoothDampEulerAngle(Vector3 currentEuler, Vector3 targetEuler, Vector3& refEuler,
                                        float smooth, float dt) {
    return {SmoothDampAngle(currentEuler.x, targetEuler.x, refEuler.x, smooth, dt),
            SmoothDampAngle(currentEuler.y, targetEuler.y, refEuler.y, smooth, dt),
            SmoothDampAngle(currentEuler.z, targetEuler.z, refEuler.z, smooth, dt)};
}

std::string Utilities::ReturnIntegerSuffix(int number) {
    switch (number) {
        case 1:
            return "ST";
        case 2:
            return "ND";
        case 3:
            return "RD";
        default:
            return "TH";
    }
}

namespace {

// Goes from world to screen pixels, then to the rectangle's local plane; the screen point's depth
// is dropped. A null rectangle or world camera gives (0, 0), the same answer as a real hit on the
// local origin.
engine::Vector2 ToRectangle(const engine::ui::RectTransform* rect, Vector3 worldPos,
                            const engine::Camera* worldCam, const engine::Camera* uiCam) {
    if (!rect || !worldCam) return engine::Vector2();
    Vector3 screen = worldCam->WorldToScreenPoint(worldPos);
    engine::Vector2 local;
    if (!engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            rect, engine::Vector2(screen.x, screen.y), uiCam, local))
        return engine::Vector2();
    return local;
}

}  // namespace

engine::Vector2 Utilities::WorldToCanvasPoint(const engine::ui::Canvas* canvas, Vector3 worldPos,
                                              const engine::Camera* worldCam, const engine::Camera* uiCam) {
    return ToRectangle(canvas ? canvas->rectTransform() : nullptr, worldPos, worldCam, uiCam);
}

void Utilities::AllignRectToWorldPoint(engine::ui::RectTransform* rectToAlign, Vector3 worldPos,
                                       const engine::Camera* worldCam, const engine::Camera* uiCam) {
    if (!rectToAlign) return;
    auto* canvas = rectToAlign->gameObject()->GetComponentInParent<engine::ui::Canvas>(true);
    if (!canvas) return;
    // With a null worldCam this is (0, 0), so the rectangle is moved to its parent's origin, not
    // left where it was.
    engine::Vector2 p = ToRectangle(canvas->rectTransform(), worldPos, worldCam, uiCam);
    rectToAlign->set_localPosition(Vector3(p.x, p.y, 0.0f));
}

double Utilities::GetTimestamp() {
    if (TimestampSource()) return TimestampSource()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Utilities::SetTimestampSource(std::function<double()> source) {
    TimestampSource() = std::move(source);
}

std::string Utilities::TimestampToText(double timestamp) {
    char buf[64];
    // Seventeen significant digits bring any finite double back exactly when the text is parsed
    // again.
    std::snprintf(buf, sizeof buf, "%.17g", timestamp);
    // snprintf follows the C locale, which the game never changes; make sure of the point anyway.
    std::string text = buf;
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// Use out only when the result is true: a failed call may already have written to it.
bool Utilities::ParseNumber(std::string_view text, double& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Needed for the strtod branch: on empty text it reads nothing, its end equals the text's end,
    // and the checks would accept 0.
    if (text.empty()) return false;
#ifdef __EMSCRIPTEN__
    // The browser build's standard library has no floating-point from_chars. Its strtod always reads
    // the C locale's numbers, the same ones, but for hexadecimal ones, which from_chars refuses.
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // fail a good number.
    errno = 0;
    out = std::strtod(copy.c_str(), &end);
    return errno == 0 && end == copy.c_str() + copy.size() && std::isfinite(out);
#else
    // The end must be reached: "12,5" reads as 12, stops at the comma and is refused, which lets
    // SecondsPassedFromTimestamp try its second form.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also reads "nan" and "inf", which are no moment in time.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
#endif
}

float Utilities::SecondsPassedFromTimestamp(const std::optional<std::string>& _timestamp) {
    double now = GetTimestamp();
    // At this size a float moves in steps of 128 seconds, so the result is only a very long time,
    // not an exact one.
    if (!_timestamp) return static_cast<float>(now);
    // A stored moment so far off that the seconds to it overflow a float is as unreadable as no number.
    auto passed = [now](double stamp) {
        // Subtracted as doubles and narrowed afterwards, so short spans keep their fractions. A
        // stamp later than now gives a negative result as well.
        const double seconds = now - stamp;
        return std::fabs(seconds) <= FLT_MAX ? static_cast<float>(seconds) : -1.0f;
    };
    double stamp = 0.0;
    if (ParseNumber(*_timestamp, stamp)) return passed(stamp);
    // The text may have been written with the other decimal separator (a comma): read it with ours.
    std::string other = *_timestamp;
    // "1700000000,5" becomes readable here; "1,700,5" turns into "1.700.5", stops at the second
    // point and ends as -1.
    std::replace(other.begin(), other.end(), ',', '.');
    if (ParseNumber(other, stamp)) return passed(stamp);
    return -1.0f;
}

}  // namespace HC::Core
