/*
 * Checks the mapping between layer names and numbers, the masks built from names, and renaming.
 * The name table is shared state, so the test resets it before reading and again after its own
 * changes.
 */
#include <gtest/gtest.h>

#include "engine/physics/Layers.hpp"

using namespace engine;

namespace {

TEST(Layers, NamesMasksAndRenaming) {
    Layers::ResetNames();
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_GE(LayerMask::NameToLayer("Boat"), 0);
    EXPECT_GE(LayerMask::NameToLayer("Floor"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(11), "Wreck");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    int floor = LayerMask::NameToLayer("Floor"), water = LayerMask::NameToLayer("Water");
    // The unknown name adds no bit to the mask.
    EXPECT_EQ(LayerMask::GetMask({"Floor", "Water", "Nope"}), (1 << floor) | (1 << water));

    Layers::SetName(30, "Lottery");
    EXPECT_EQ(LayerMask::NameToLayer("Lottery"), 30);
    // A mask has 32 bits, one for each layer from 0 to 31, so 32 is the first number out of range.
    Layers::SetName(32, "Outside");  // refused
    EXPECT_EQ(LayerMask::NameToLayer("Outside"), -1);
    Layers::ResetNames();
    EXPECT_EQ(LayerMask::NameToLayer("Lottery"), -1);
    LayerMask m = LayerMask::GetMask({"Boat"});
    EXPECT_EQ(static_cast<int>(m), 1 << LayerMask::NameToLayer("Boat"));
}

}  // namespace
