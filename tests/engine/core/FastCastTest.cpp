#include "engine/core/FastCast.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using engine::FastCast;

namespace {

struct Base {
    virtual ~Base() = default;
    int base = 0;
};
struct Drawn {
    virtual ~Drawn() = default;
    int drawn = 0;
};
struct Grouped {
    virtual ~Grouped() = default;
    int grouped = 0;
};

// Many concrete types, so that several share a slot of the cast's table; every third one is Drawn
// (at an offset inside the object), every fifth one Grouped as well.
template <int N>
struct Kind : Base {
    int pad[N % 4 + 1] = {};
};
template <int N>
struct DrawnKind : Kind<N>, Drawn {};
template <int N>
struct BothKind : Kind<N>, Grouped, Drawn {};

template <int N>
std::unique_ptr<Base> Make() {
    if constexpr (N % 5 == 0)
        return std::make_unique<BothKind<N>>();
    else if constexpr (N % 3 == 0)
        return std::make_unique<DrawnKind<N>>();
    else
        return std::make_unique<Kind<N>>();
}

template <int... N>
std::vector<std::unique_ptr<Base>> MakeAll(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<Base>> out;
    (out.push_back(Make<N>()), ...);
    return out;
}

}  // namespace

TEST(FastCastTest, AnswersAsDynamicCastForManyTypesInAnyOrder) {
    const auto objects = MakeAll(std::make_integer_sequence<int, 160>{});
    // Walks the objects in a scrambled order, several times over, so types take each other's slots
    // and come back to them.
    uint32_t seed = 12345;
    for (int round = 0; round < 4000; ++round) {
        seed = seed * 1664525u + 1013904223u;
        Base* p = objects[(seed >> 8) % objects.size()].get();
        ASSERT_EQ(FastCast<Drawn>(p), dynamic_cast<Drawn*>(p)) << "round " << round;
        ASSERT_EQ(FastCast<Grouped>(p), dynamic_cast<Grouped*>(p)) << "round " << round;
        const Base* c = p;
        ASSERT_EQ(FastCast<const Drawn>(c), dynamic_cast<const Drawn*>(c)) << "round " << round;
    }
    // The offset is the object's own: writing through the cast reaches the right member.
    for (const auto& o : objects)
        if (Drawn* d = FastCast<Drawn>(o.get())) {
            d->drawn = 7;
            EXPECT_EQ(dynamic_cast<Drawn*>(o.get())->drawn, 7);
            EXPECT_EQ(o->base, 0);
        }
    EXPECT_EQ(FastCast<Drawn>(static_cast<Base*>(nullptr)), nullptr);
}
