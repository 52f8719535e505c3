#include "engine/platform/Haptics.hpp"
#include "engine/core/Statics.hpp"

namespace engine {
namespace {
std::shared_ptr<Haptics::Backend>& Current() {
    static std::shared_ptr<Haptics::Backend> b;
    return b;
}
}  // namespace

void Haptics::Play(Tap tap) {
    if (!enabled_) return;
    // Hold a reference: a backend may replace itself from inside Play.
    std::shared_ptr<Backend> b = Current();
    if (b) b->Play(tap);
}

void Haptics::SetBackend(std::shared_ptr<Backend> backend) {
    Current() = std::move(backend);
}

// The raw pointer owns nothing; it can dangle once SetBackend or ResetForTests drops the last
// reference.
Haptics::Backend* Haptics::backend() {
    return Current().get();
}

void Haptics::ResetForTests() {
    enabled_ = true;
    Current().reset();
}

const char* ToString(Haptics::Tap tap) {
    switch (tap) {
        case Haptics::Tap::Light:
            return "light";
        case Haptics::Tap::Medium:
            return "medium";
        case Haptics::Tap::Heavy:
            return "heavy";
    }
    return "?";
}

namespace {
// The switch on; the backend the program chose stays.
[[maybe_unused]] const bool registered =
    Statics::Add("Haptics", Statics::Order::Engine, [] { Haptics::set_enabled(true); });
}  // namespace

}  // namespace engine
