/*
 * Turns flag descriptions into small painted textures and wraps them as sprites. Read validates
 * the entries and drops those with an unknown pattern or too few colours, Paint computes the
 * colour of each pixel from its relative position, and LoadSprites chains the two for a whole
 * file. Paint relies on the colour counts that Read enforces.
 */
#include "game/core/Flags.hpp"

#include <algorithm>
#include <cmath>

#include "engine/platform/Resources.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Sprite.hpp"

using engine::Color;
using engine::DataReader;

std::vector<FlagDesign> FlagDesign::Read(const DataReader& source, engine::DataErrors* errors) {
    engine::DataErrors local;
    // WithErrors needs a collector to refer to, so the local one stands in when the caller passes
    // none; it lives as long as the readers made from it here.
    DataReader data = source.WithErrors(errors ? *errors : local);
    static const std::pair<const char*, Pattern> patterns[] = {
        {"horizontal", Pattern::Horizontal}, {"vertical", Pattern::Vertical},
        {"cross", Pattern::Cross},           {"disc", Pattern::Disc},
        {"diagonal", Pattern::Diagonal},     {"triangle", Pattern::Triangle},
    };
    std::vector<FlagDesign> designs;
    for (const DataReader& f : data.Items("flags")) {
        FlagDesign design;
        design.name = f.GetString("name", "", DataReader::Optional);
        std::string pattern = f.GetString("pattern", "");
        auto it = std::find_if(std::begin(patterns), std::end(patterns),
                               [&](const auto& p) { return pattern == p.first; });
        if (it == std::end(patterns)) {
            // Only a pattern that is present but unknown gets this message; an absent one is
            // skipped without it.
            if (f.Has("pattern"))
                f.Report("pattern", "is \"" + pattern + "\", which is no flag pattern; flag left out");
            continue;
        }
        design.pattern = it->second;
        for (const DataReader& c : f.Items("colors"))
            design.colors.push_back(c.AsColor(Color(1, 1, 1, 1)));
        // One colour is enough for stripes (a single plain band), while the other patterns need a
        // field and a figure. Paint indexes the list directly for stripes, so a striped design
        // must not reach it with an empty list.
        size_t needed = design.pattern == Pattern::Horizontal || design.pattern == Pattern::Vertical ? 1 : 2;
        if (design.colors.size() < needed) {
            f.Report("colors", "needs at least " + std::to_string(needed) + " colours; flag left out");
            continue;
        }
        designs.push_back(std::move(design));
    }
    return designs;
}

std::shared_ptr<engine::Texture2D> Flags::Paint(const FlagDesign& design, int width, int height) {
    auto texture = engine::Texture2D::Create(width, height, false);
    texture->name = "Flag " + design.name;
    const std::vector<Color>& c = design.colors;
    const Color outline(0.15f, 0.2f, 0.3f, 1);
    // Each role falls back to the one before it: a single colour serves as field, figure and
    // border, and two colours leave the border equal to the figure.
    const Color field = c.empty() ? Color(1, 1, 1, 1) : c[0];
    const Color figure = c.size() > 1 ? c[1] : field;
    const Color border = c.size() > 2 ? c[2] : figure;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Widened before multiplying, so the product is not computed in int.
    std::vector<Color> pixels(static_cast<size_t>(width) * height);
    // Row 0 is the bottom edge. At height 32, y = 0 gives v = 0.984 and y = 31 gives v = 0.016, so
    // the first horizontal stripe ends up at the top.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // u to the right, v downwards from the top edge, in [0, 1).
            float u = (static_cast<float>(x) + 0.5f) / w, v = 1.0f - (static_cast<float>(y) + 0.5f) / h;
            Color p = field;
            switch (design.pattern) {
                case FlagDesign::Pattern::Horizontal:
                    // Truncation picks the stripe: with 3 colours, v = 0.5 gives 1.5 and so index
                    // 1, the middle one. The min keeps a product rounded up to the colour count
                    // inside the list.
                    p = c[std::min(c.size() - 1, static_cast<size_t>(v * static_cast<float>(c.size())))];
                    break;
                case FlagDesign::Pattern::Vertical:
                    p = c[std::min(c.size() - 1, static_cast<size_t>(u * static_cast<float>(c.size())))];
                    break;
                case FlagDesign::Pattern::Cross: {
                    // A cross set towards the hoist, as on northern flags.
                    float dx = std::fabs(u - 0.36f) * w, dy = std::fabs(v - 0.5f) * h;
                    // Distances are in pixels, not fractions, so both bars are equally thick on a
                    // 3:2 flag. At 48 by 32 the arm reaches 3.2 pixels to each side of its centre
                    // line and the border 5.76.
                    float arm = h * 0.1f;
                    if (dx < arm || dy < arm)
                        p = figure;
                    else if (c.size() > 2 && (dx < arm * 1.8f || dy < arm * 1.8f))
                        p = border;
                    break;
                }
                case FlagDesign::Pattern::Disc: {
                    // Scaling by w and h before measuring gives a circle instead of an ellipse. At
                    // height 32 the radius is 9.6 pixels and the border ends at 12.
                    float dx = (u - 0.5f) * w, dy = (v - 0.5f) * h, r = h * 0.3f;
                    float d = std::sqrt(dx * dx + dy * dy);
                    if (d < r)
                        p = figure;
                    else if (c.size() > 2 && d < r * 1.25f)
                        p = border;
                    break;
                }
                case FlagDesign::Pattern::Diagonal:
                    // Since v grows downwards, u + v is constant along lines rising to the right.
                    // The figure fills the lower right and the field the upper left; the band from
                    // 0.92 to 1.08 takes the border colour if there is a third one, otherwise it
                    // stays field.
                    if (u + v > 1.08f)
                        p = figure;
                    else if (c.size() > 2 && u + v > 0.92f)
                        p = border;
                    break;
                case FlagDesign::Pattern::Triangle: {
                    if (c.size() > 2) p = v < 0.5f ? field : border;
                    // The triangle sits on the left edge and is tested last, so it covers both
                    // halves. Its tip reaches 0.45 of the width at mid-height; at v = 0.25 it
                    // reaches 0.225, and at the top and bottom it shrinks to nothing.
                    if (u < 0.45f * (1.0f - std::fabs(v - 0.5f) * 2.0f)) p = figure;
                    break;
                }
            }
            // Comes after the pattern so that the outline wins on every edge pixel.
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) p = outline;
            pixels[static_cast<size_t>(y) * width + x] = p;
        }
    texture->SetPixels(pixels);
    texture->Apply(false);
    return texture;
}

std::vector<std::shared_ptr<engine::ui::Sprite>> Flags::LoadSprites(const std::string& relativePath) {
    std::vector<std::shared_ptr<engine::ui::Sprite>> sprites;
    auto data = engine::Resources::LoadAsset(relativePath);
    if (!data) return sprites;
    // Sprites keep the file's order, but entries that Read leaves out get none, so positions can
    // differ from those in the file.
    for (const FlagDesign& design : FlagDesign::Read(*data)) {
        auto sprite = engine::ui::Sprite::Create(Paint(design));
        sprite->name = design.name;
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}
