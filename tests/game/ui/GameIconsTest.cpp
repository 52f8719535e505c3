#include "game/ui/GameIcons.hpp"

#include <gtest/gtest.h>

#include "engine/render/Texture.hpp"

using engine::Color;

// Each of the game's icons is in its atlas, by kind and by name, and carries its own colour at its centre
// (none is a white mask to be tinted).
TEST(GameIcons, EveryIconIsPaintedInItsColours) {
    const std::pair<GameIcons::Icon, const char*> icons[] = {{GameIcons::Icon::Coin, "coin"},
                                                             {GameIcons::Icon::Gem, "gem"},
                                                             {GameIcons::Icon::Key, "key"},
                                                             {GameIcons::Icon::Gift, "gift"}};
    EXPECT_EQ(GameIcons::Names().size(), std::size(icons));
    for (auto [icon, name] : icons) {
        SCOPED_TRACE(name);
        auto sprite = GameIcons::Get(icon);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(GameIcons::Get(name), sprite);
        bool coloured = false;
        const engine::Rect r = sprite->rect();
        for (int y = 0; y < static_cast<int>(r.height) && !coloured; y += 4)
            for (int x = 0; x < static_cast<int>(r.width) && !coloured; x += 4) {
                const Color c =
                    sprite->texture()->GetPixel(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y);
                coloured = c.a > 0.9f && (c.r < 0.8f || c.g < 0.8f || c.b < 0.8f);
            }
        EXPECT_TRUE(coloured);
    }
    EXPECT_EQ(GameIcons::Get("lock"), nullptr);
}
