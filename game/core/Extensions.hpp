#pragma once
// Collection and vector helpers shared by the stage choice, the shops, the wheels and the boats.
#include <climits>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/core/Random.hpp"
#include "engine/math/Vector2.hpp"

namespace HC::Core {

class Extensions {
public:
    // Fisher-Yates from the end, in place, on any random-access container (vector, array).
    // engineRandom draws from the game's shared generator (so a pinned seed repeats the order);
    // otherwise from a fresh generator made for this call. Fewer than 2 elements draw nothing.
    template <class List>
    static void Shuffle(List& list, bool engineRandom) {
        int n = static_cast<int>(std::size(list));
        if (n < 2) return;
        if (engineRandom) {
            ShuffleWith(list, n, [](int count) { return engine::Random::Range(0, count); });
        } else {
            engine::Rng rng = engine::Random::MakeGenerator();
            ShuffleWith(list, n, [&rng](int count) { return rng.Range(0, count); });
        }
    }

    // Calls action on every element, in order.
    template <class Sequence, class Action>
    static void ForEach(Sequence&& enumeration, Action&& action) {
        for (auto&& element : enumeration)
            action(element);
    }

    static bool isVectorHasNaN(engine::Vector2 vec) { return std::isnan(vec.x) || std::isnan(vec.y); }

    // a + b held at the ends of int: stored counters and balances stop at their limit rather than
    // wrapping round to the other sign (a level number of -2147483648, a negative purse).
    static constexpr int SaturatingAdd(int a, long long b) {
        const long long sum = a + b;
        return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
    }

private:
    template <class List, class Draw>
    static void ShuffleWith(List& list, int n, Draw draw) {
        using std::swap;
        while (n > 1) {
            int k = draw(n);  // 0 .. n-1
            --n;
            swap(list[k], list[n]);
        }
    }
};

}  // namespace HC::Core
