#pragma once
// The flags on the bots' name plates, painted from simple designs (stripes, crosses, discs) listed in
// assets/names/flags.json: {"flags": [{"name": "Azure", "pattern": "vertical", "colors": ["#..", ..]}]}.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/platform/DataReader.hpp"

namespace engine {
class Texture2D;
namespace ui {
class Sprite;
}
}  // namespace engine

struct FlagDesign {
    enum class Pattern { Horizontal, Vertical, Cross, Disc, Diagonal, Triangle };
    std::string name;
    Pattern pattern = Pattern::Horizontal;
    // Stripes in order (top to bottom, left to right); for the cross, disc, diagonal and triangle the
    // field then the figure (and an optional third colour for a border around it).
    std::vector<engine::Color> colors;

    // Designs with unknown patterns or no colours are reported with the file and field and left out.
    static std::vector<FlagDesign> Read(const engine::DataReader& data, engine::DataErrors* errors = nullptr);
};

class Flags {
public:
    // A 3:2 picture of the design, with a thin dark outline so light flags read on a light plate.
    static std::shared_ptr<engine::Texture2D> Paint(const FlagDesign& design, int width = 48,
                                                    int height = 32);
    // One sprite per design of assets/names/flags.json (empty, logged, when the file is unusable).
    static std::vector<std::shared_ptr<engine::ui::Sprite>> LoadSprites(
        const std::string& relativePath = "names/flags.json");
};
