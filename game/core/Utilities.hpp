#pragma once
// Small shared routines of the framework layer: the critically damped smoothing every follower and
// boat eases with, place suffixes, wall-clock timestamps kept as text, and conversions.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Camera;
namespace ui {
class Canvas;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace HC::Core {

class Utilities {
public:
    // One step of a critically damped spring from current towards target. velocity is the caller's
    // smoothing state (read and written back); smoothTime in seconds (below 0.0001 counts as 0.0001);
    // deltaTime defaults to the frame's scaled time step. The result never overshoots the target.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
    // The same per component, with the overshoot test made on the whole vector.
    static engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                                      engine::Vector3& velocity, float smoothTime);
    static engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                                      engine::Vector3& velocity, float smoothTime, float deltaTime);
    // Degrees, along the shorter arc. The result is not wrapped (350 towards 10 passes through 360).
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime);
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime);
    // SmoothDampAngle on x, y and z, each with its own component of refEuler.
    static engine::Vector3 SmoothDampEulerAngle(engine::Vector3 currentEuler, engine::Vector3 targetEuler,
                                                engine::Vector3& refEuler, float smooth);
    static engine::Vector3 SmoothDampEulerAngle(engine::Vector3 currentEuler, engine::Vector3 targetEuler,
                                                engine::Vector3& refEuler, float smooth, float deltaTime);

    // "ST", "ND", "RD" for 1, 2, 3 and "TH" for every other number (11, 21, 0 and negatives too).
    static std::string ReturnIntegerSuffix(int number);

    // Where a world point seen through worldCam appears on the canvas, in the canvas rectangle's local
    // coordinates (uiCam sees the canvas; null for an overlay canvas). (0, 0) when the screen point
    // does not fall on the canvas plane.
    static engine::Vector2 WorldToCanvasPoint(const engine::ui::Canvas* canvas, engine::Vector3 worldPos,
                                              const engine::Camera* worldCam, const engine::Camera* uiCam);
    // Puts rectToAlign over a world point: the same conversion into the rectangle of the canvas that
    // holds it, written as its local position (x, y, 0). Nothing happens outside a canvas.
    static void AllignRectToWorldPoint(engine::ui::RectTransform* rectToAlign, engine::Vector3 worldPos,
                                       const engine::Camera* worldCam, const engine::Camera* uiCam);

    // Seconds since 1970-01-01 00:00:00 UTC, with the fractional part.
    static double GetTimestamp();
    // The text a timestamp is stored as in the preference store (fixed form, point as separator).
    static std::string TimestampToText(double timestamp);
    // Seconds from a stored timestamp to now; -1 when the text is not a number in either separator
    // form. An absent text counts as 0 (so the result is the whole time since 1970).
    static float SecondsPassedFromTimestamp(const std::optional<std::string>& _timestamp);
    // The clock GetTimestamp reads; an empty function restores the system clock (tests).
    static void SetTimestampSource(std::function<double()> source);
    // A whole stored number in the invariant form (point separator, surrounding blanks allowed);
    // false for anything else.
    static bool ParseNumber(std::string_view text, double& out);
};

}  // namespace HC::Core
