#include <gtest/gtest.h>

#include "BoatRaceFixture.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/race/NamePlate.hpp"

using engine::Vector3;

namespace race_test {
namespace {

class NamePlateTest : public BoatRaceTest {
protected:
    Boat* Bot(Vector3 at) {
        BoatBuilder::Options o;
        o.name = "Bot";
        o.isBot = true;
        o.position = at;
        return BoatBuilder::Build(o);
    }
};

// Plates stay readable: a far bot's plate fades, of two plates on the same spot only the nearer one
// shows, and every plate goes while the race is paused or over.
TEST_F(NamePlateTest, FarAndCoveredPlatesFadeAndTheRaceScreensHideThemAll) {
    BuildLevel(Straight(400));
    Boat* near = Bot({0, 0.6f, 14});
    Boat* behind = Bot({0.1f, 0.6f, 16});  // right behind it on screen, a little farther
    Boat* far = Bot({2, 0.6f, 14 + NamePlate::kShowDistance + 20});
    StartRace();
    Frames(2);
    for (Boat* b : {near, behind, far})
        ASSERT_TRUE(b->look->namePlate && b->look->namePlate->shown());
    EXPECT_TRUE(near->look->namePlate->visible());
    EXPECT_FALSE(behind->look->namePlate->visible()) << "hidden behind the nearer plate";
    EXPECT_FALSE(far->look->namePlate->visible()) << "beyond the plates' distance";
    session->PauseGame();
    Frames(2);
    EXPECT_FALSE(near->look->namePlate->visible()) << "under the pause screen";
    session->ResumeGame();
    Frames(2);
    EXPECT_TRUE(near->look->namePlate->visible());
    session->Win();
    Frames(2);
    EXPECT_FALSE(near->look->namePlate->visible()) << "under the finish screen";
}

}  // namespace
}  // namespace race_test
