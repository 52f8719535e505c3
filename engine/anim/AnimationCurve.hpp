#pragma once
// A curve of keyed values (time in seconds or any unit the user picks, value unitless) evaluated with
// cubic Hermite segments between keys and clamped to the first and last key outside them. Settings hold
// such curves (gravity over air time, wheel spin, camera jolt) and tweens use them as an easing.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class DataReader;

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per unit of time) arriving at and leaving the key. An infinite slope on either
    // side of a segment holds the left key's value over the whole segment (a step).
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0)
        : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time; a key at the time of an earlier one is dropped.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: starts and ends slowly.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1 (and, clamped, everywhere).
    static AnimationCurve Constant(float t0, float t1, float v);

    // 0 for an empty curve; the key's value for a single key.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    void set_keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    // Inserts in time order; returns the index, or -1 when a key already sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);
    // Time of the first and last key (0 for an empty curve).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // Reads {"keys": [[time, value, inTangent, outTangent], ...]} (tangents optional), the same keys
    // written as {"time":.., "value":.., "inTangent":.., "outTangent":..}, or the bare key array.
    // Every malformed key is reported with the file and field and skipped; when no key survives,
    // the fallback is returned.
    static AnimationCurve FromData(const DataReader& node, const AnimationCurve& fallback = {});
    // A file holding one curve in the form above; nullopt (reported) when the file cannot be read.
    static std::optional<AnimationCurve> LoadFile(const std::string& path);

    bool operator==(const AnimationCurve& o) const;

private:
    void Normalise();
    std::vector<Keyframe> keys_;
};

}  // namespace engine
