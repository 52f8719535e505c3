#pragma once
// The game's own art, painted in code: the coin, gem, key and gift icons, drawn with the engine's shape
// painter into an atlas of their own. Each icon carries its colours; show it with a white Image colour.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.hpp"

class GameIcons {
public:
    enum class Icon { Coin, Gem, Key, Gift };

    static std::shared_ptr<engine::ui::Sprite> Get(Icon icon);
    // By name ("coin", "gem", "key", "gift"); nullptr for an unknown name.
    static std::shared_ptr<engine::ui::Sprite> Get(std::string_view name);
    static std::vector<std::string> Names();
};
