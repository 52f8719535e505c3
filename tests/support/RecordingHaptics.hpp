#pragma once
// A haptics backend that keeps every tap that got past the switch, in order.
#include <memory>
#include <vector>

#include "engine/platform/Haptics.hpp"

namespace testing_support {

class RecordingHaptics : public engine::Haptics::Backend {
public:
    std::vector<engine::Haptics::Tap> taps;

    void Play(engine::Haptics::Tap tap) override { taps.push_back(tap); }

    // Installs a fresh recorder with the switch on; the test keeps the returned pointer.
    static std::shared_ptr<RecordingHaptics> Install() {
        auto r = std::make_shared<RecordingHaptics>();
        engine::Haptics::ResetForTests();
        engine::Haptics::SetBackend(r);
        return r;
    }
};

}  // namespace testing_support
