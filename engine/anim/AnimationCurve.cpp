/*
 * Evaluates cubic Hermite curves over keyed values and reads them from data. The constructors and
 * set_keys run Normalise, and AddKey inserts in place, so keys_ keeps strictly increasing times;
 * Evaluate's binary search and its division by the segment length depend on that. FromData screens
 * raw items through ReadKey and hands the accepted keys to the vector constructor, which does the
 * final sorting.
 */
#include "engine/anim/AnimationCurve.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/platform/DataReader.hpp"

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) {
    Normalise();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    Normalise();
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    Normalise();
}

// Two keys at one time would make a segment of zero length; the first one written wins.
void AnimationCurve::Normalise() {
    // Sorting comes first because std::unique merges adjacent keys only, and it is stable so equal
    // times stay in written order. Times 1, 0, 1 with values 5, 2, 9 become times 0, 1 with values
    // 2, 5.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_.erase(std::unique(keys_.begin(), keys_.end(),
                            [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
                keys_.end());
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    // End points given in reverse order keep the right slope, as both differences change sign: (2,
    // 4) to (0, 0) gives -4 / -2 = 2.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    // The tangents default to 0, which flattens both ends: from (0, 0) to (1, 1), Evaluate(0.25)
    // gives 0.15625 where a line gives 0.25.
    return AnimationCurve{Keyframe(t0, v0), Keyframe(t1, v1)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v)};
    return AnimationCurve{Keyframe(t0, v), Keyframe(t1, v)};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails both comparisons below and would reach the search, so it is answered here.
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key after `time`; the segment is [hi - 1, hi].
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // Time now lies strictly between the first and last key, so hi is neither begin() nor end(). A
    // time equal to an inner key selects the segment starting there.
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    float m0 = a.outTangent, m1 = b.inTangent;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;
    float dt = b.time - a.time;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the factor dt in the sum. For keys (0, 0) and
    // (2, 4) with slopes 2, time 1 gives s = 0.5, weights 0.5, 0.125, 0.5, -0.125 and 0 + 0.5 + 2
    // - 0.5 = 2.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
}

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // The search stops at the first key not earlier than key.time, so one comparison finds a
    // duplicate. With keys at 0, 1 and 3, time 2 stops at 3 and gets index 2.
    if (at != keys_.end() && at->time == key.time) return -1;
    return static_cast<int>(keys_.insert(at, key) - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

bool AnimationCurve::operator==(const AnimationCurve& o) const {
    return std::equal(keys_.begin(), keys_.end(), o.keys_.begin(), o.keys_.end(),
                      [](const Keyframe& a, const Keyframe& b) {
                          return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent &&
                                 a.outTangent == b.outTangent;
                      });
}

namespace {

// One key, or nullopt after reporting what is wrong with it. A malformed number inside a key is
// reported by the reader and read as 0, as every other data field falls back to its default.
std::optional<Keyframe> ReadKey(const DataReader& item) {
    Keyframe k;
    if (item.IsArray()) {
        if (item.Size() != 2 && item.Size() != 4) {
            item.Report("", "should be [time, value] or [time, value, inTangent, outTangent]; key skipped");
            return std::nullopt;
        }
        // The order matches the array form; a two-number key leaves both tangents at their default
        // of 0.
        float* fields[] = {&k.time, &k.value, &k.inTangent, &k.outTangent};
        for (size_t i = 0; i < item.Size(); ++i)
            *fields[i] = item.At(i).AsFloat(0.0f);
        return k;
    }
    if (item.IsObject()) {
        k.time = item.GetFloat("time", 0.0f);
        k.value = item.GetFloat("value", 0.0f);
        k.inTangent = item.GetFloat("inTangent", 0.0f, DataReader::Optional);
        k.outTangent = item.GetFloat("outTangent", 0.0f, DataReader::Optional);
        return k;
    }
    item.Report("", "should be a key [time, value, inTangent, outTangent] or an object; key skipped");
    return std::nullopt;
}

}  // namespace

AnimationCurve AnimationCurve::FromData(const DataReader& node, const AnimationCurve& fallback) {
    // An absent node is not an error and takes the fallback without a report, unlike the two cases
    // below.
    if (!node.Exists()) return fallback;
    std::vector<DataReader> items;
    if (node.IsArray()) {
        items = node.Items();
    } else if (node.IsObject()) {
        items = node.Items("keys");
    } else {
        node.Report("", "should be a curve {\"keys\": [...]}, using the default curve");
        return fallback;
    }
    std::vector<Keyframe> keys;
    keys.reserve(items.size());
    for (const DataReader& item : items) {
        auto key = ReadKey(item);
        if (!key) continue;
        // The comparison is with the last accepted key. For times 0, 2, 1 the last is reported but
        // still added, since the constructor sorts it into place.
        if (!keys.empty() && key->time <= keys.back().time) {
            std::ostringstream problem;
            problem << "has time " << key->time << ", not after the previous key's " << keys.back().time;
            item.Report("",
                        problem.str() + (key->time == keys.back().time ? "; key skipped" : "; keys sorted"));
            if (key->time == keys.back().time) continue;
        }
        keys.push_back(*key);
    }
    if (keys.empty()) {
        node.Report("", "holds no usable key, using the default curve");
        return fallback;
    }
    return AnimationCurve(std::move(keys));
}

std::optional<AnimationCurve> AnimationCurve::LoadFile(const std::string& path) {
    auto reader = DataReader::FromFile(path);
    if (!reader) return std::nullopt;
    // With no fallback passed, a readable file without a usable key gives an empty curve, not
    // nullopt.
    return FromData(*reader);
}

}  // namespace engine
