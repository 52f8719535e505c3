#pragma once
// Pictures made in code so screens look finished without hand-drawn art: flat shapes (circle, rounded
// rectangles that nine-slice, a soft drop shadow, a ring, gradients) and a set of interface icons,
// painted with ShapePainter. Shapes and icons share one atlas, so a screen built from them draws in few
// batches. Shapes are white (tint them with Image::color); icons carry their own colours where they have
// them (lock, star) and are white otherwise. A game's own art is painted by the game with ShapePainter.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::ui {

class UISprites {
public:
    enum class Icon {
        Lock,
        Star,
        ArrowLeft,
        ArrowRight,
        Sound,
        SoundOff,
        Music,
        Vibration,
        Play,
        Home,
        Pause,
        Video,
        Check,
        Close,
        Settings
    };
    // Icons by kind or by name ("lock", "star", "arrow_left", "sound_off", ...); nullptr for an unknown name.
    static std::shared_ptr<Sprite> GetIcon(Icon icon);
    static std::shared_ptr<Sprite> Get(std::string_view name);
    static std::vector<std::string> Names();

    // Shapes from the shared atlas: a 128 px circle, rounded rectangles (radius 16, 32 and 48 px) sliced
    // at their corners, a blurred rounded rectangle for drop shadows (sliced), a ring and a plain square.
    static std::shared_ptr<Sprite> Circle() { return Get("circle"); }
    static std::shared_ptr<Sprite> RoundedRect(int radius = 32);
    static std::shared_ptr<Sprite> SoftShadow() { return Get("shadow"); }
    static std::shared_ptr<Sprite> Ring() { return Get("ring"); }
    static std::shared_ptr<Sprite> Square() { return Get("square"); }

    // A vertical gradient of its own (top colour to bottom colour), for backgrounds and bars.
    static std::shared_ptr<Sprite> Gradient(Color top, Color bottom, int height = 256);
    // A rounded rectangle texture of any size and radius (pixels), sliced at its corners.
    static std::shared_ptr<Sprite> MakeRoundedRect(int radius, int size = 0);

    static const std::shared_ptr<SpriteAtlas>& atlas();
};

}  // namespace engine::ui
