#include "game/builders/RaceMaterials.hpp"

#include <utility>

#include "game/race/SkinLibrary.hpp"

using engine::Color;
using engine::Material;

namespace {

Color Hex(const char* html) {
    Color c;
    Color::TryParseHtml(html, c);
    return c;
}

// One saturated colour per bot look; the player's navy is worn by no bot.
const std::pair<const char*, const char*> kLooks[] = {
    {"Red", "#F2504B"},  {"Orange", "#FF9F1C"}, {"Yellow", "#FFD23F"}, {"Green", "#3BC55A"},
    {"Blue", "#3A7BFF"}, {"Purple", "#9B5DE5"}, {"Pink", "#FF6FB5"},   {"Player", "#1D2B64"},
};

std::shared_ptr<Material> Named(const char* shader, const std::string& name) {
    auto m = Material::Create(shader);
    m->name = name;
    return m;
}

std::shared_ptr<Material> Lit(const std::string& name, Color color, float gloss = 0.2f,
                              const char* shader = "Flume/Lit") {
    auto m = Named(shader, name);
    m->set_color(color);
    m->SetFloat("_Glossiness", gloss);
    m->SetColor("_RimColor", Color(1, 1, 1, 0.35f));
    return m;
}

// One colour, its alpha included, over whatever is behind.
std::shared_ptr<Material> SeeThrough(const std::string& name, Color color) {
    auto m = Named("Flume/Transparent", name);
    m->set_color(color);
    return m;
}

void Add(std::shared_ptr<Material> m) {
    const std::string name = m->name;
    SkinLibrary::Register(name, std::move(m));
}

}  // namespace

Color RaceMaterials::PaletteColor(const std::string& look) {
    for (const auto& [name, html] : kLooks)
        if (look == name) return Hex(html);
    return Color(1, 1, 1, 1);
}

void RaceMaterials::Register() {
    if (SkinLibrary::Find("Slide Shell")) return;
    for (const auto& [look, html] : kLooks) {
        Color c = Hex(html);
        const std::string name = look;
        // Bots' riders wear their boat's colour; the player's rider wears white with a navy helmet.
        Add(Lit("Rider " + name,
                name == kPlayerLook ? Color(0.96f, 0.96f, 0.98f) : Color::Lerp(c, Color(1, 1, 1), 0.15f)));
        Add(Lit("Helmet " + name, c, 0.8f));
        Add(Lit("Boat " + name, c, 0.5f));
    }
    Add(Lit("Rider Skin", Hex("#F6C9A0")));
    Add(Lit("Rider Visor", Hex("#1B1F2A"), 0.9f));
    Add(Lit("Boat Trim", Color(1, 1, 1), 0.5f));
    // The shell takes the marks boats leave (scuffs on the walls, rings under landings).
    Add(Lit("Slide Shell", Hex("#FFF4D6"), 0.2f, "Flume/LitDecalable"));
    Add(Lit("Slide Rim", Hex("#FF6F59")));
    Add(Lit("Island Sand", Hex("#F3DDA2")));
    Add(Lit("Island Grass", Hex("#6CCB5F")));
    Add(Lit("Palm Trunk", Hex("#A8743F")));
    Add(Lit("Palm Leaves", Hex("#2FA84F")));
    Add(Lit("Deadly", Hex("#D7263D"), 0.3f));
    Add(Lit("Deadly Stripe", Hex("#1C1C1C"), 0.3f));
    Add(Lit("Bouncer", Hex("#FF7A1A"), 0.6f));
    // The colour-blind-safe look tells danger by pattern and shape: black and white, and white rings.
    Add(Lit("Deadly Safe", Hex("#151515"), 0.3f));
    Add(Lit("Deadly Safe Stripe", Color(1, 1, 1), 0.3f));
    Add(Lit("Bouncer Ring", Color(1, 1, 1), 0.6f));
    Add(Lit("Ramp", Hex("#FFD23F"), 0.4f));
    Add(Lit("Buoy Red", Hex("#F2504B"), 0.6f));
    Add(Lit("Buoy White", Color(1, 1, 1), 0.6f));
    Add(Lit("Key Gold", Hex("#FFC83D"), 0.9f));
    Add(Lit("Finish White", Color(1, 1, 1)));
    Add(Lit("Finish Black", Hex("#222222")));
    auto sea = Named("Flume/Water", "Sea");
    sea->SetColor("_WaterColor", Hex("#2E8FE0"));
    sea->SetColor("_farColor", Hex("#1F6FC4"));
    sea->SetFloat("_BorderWidth", 0.0f);
    Add(sea);
    Add(Named("Flume/Water", "Slide Water"));
    Add(SeeThrough("Blob Shadow", Color(0.05f, 0.15f, 0.25f, 0.35f)));
    // The ghost: the player's colour, see-through, so it never hides the track or the player.
    Color ghostColor = PaletteColor(kPlayerLook);
    ghostColor.a = 0.42f;
    Add(SeeThrough("Ghost", ghostColor));
    Add(SeeThrough("Ghost Trim", Color(1, 1, 1, 0.5f)));
    auto foam = Named("Flume/ParticlesAlpha", "Foam");
    foam->SetColor("_TintColor", Color(1, 1, 1, 0.9f));
    Add(foam);
}

std::shared_ptr<Material> RaceMaterials::Colored(const std::string& name, Color color, float gloss) {
    Register();
    if (auto m = SkinLibrary::Find(name)) return m;
    auto m = Lit(name, color, gloss);
    SkinLibrary::Register(name, m);
    return m;
}

std::shared_ptr<Material> RaceMaterials::Get(const std::string& name) {
    Register();
    if (auto m = SkinLibrary::Find(name)) return m;
    auto fallback = Lit(name, Color(1, 1, 1));
    SkinLibrary::Register(name, fallback);
    return fallback;
}
