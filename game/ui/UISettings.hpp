#pragma once
// The settings panel: music, sounds and haptics switches and the privacy-policy link. Music and sounds
// are kept by the audio service, haptics under "haptic" (1 on, 0 off). The panel is a list of switch
// rows: more switches (comfort options, say) are added with AddRow and are loaded and saved with it.
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tween.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/ui/UIScreen.hpp"

class UISettings : public UIScreen {
public:
    static constexpr const char* kHapticKey = "haptic";

    // One switch of the panel.
    struct Row {
        std::string name;
        engine::Ref<engine::ui::Toggle> toggle;
        // The value the switch shows when the panel is initialised.
        std::function<bool()> read;
        // The player flipped it: apply at once.
        std::function<void(bool)> write;
        // The panel closes: keep the value (may be empty).
        std::function<void()> save;
    };

    // What the layout builds; the panel takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::RectTransform> panel;
        engine::Ref<engine::ui::Toggle> musicToggle;
        engine::Ref<engine::ui::Toggle> soundToggle;
        engine::Ref<engine::ui::Toggle> hapticToggle;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    // The three values as last loaded or switched.
    bool musicOn() const { return musicOn_; }
    bool soundsOn() const { return soundsOn_; }
    bool hapticOn() const { return hapticOn_; }
    // The rows after music, sounds and haptics, in panel order.
    const std::vector<Row>& rows() const { return rows_; }

    // Called at every session start: loads the switches, applies haptics and shows all values.
    void InitializeSettings();
    void LoadSettings();
    // Binds a row's switch to its write; InitializeSettings shows its value, Close saves it.
    void AddRow(Row row);

    // Its own quicker entrance: a 0.1 s fade and the panel popping in (unscaled clock).
    void Show() override;
    void SetSound(bool check);
    void SetMusic(bool check);
    void SetHaptic(bool check);
    // Opens the privacy-policy page (a setting) in the browser.
    void Policy();
    void Close();
    void SaveSettings();

private:
    Widgets widgets_;
    bool musicOn_ = false;
    bool soundsOn_ = false;
    bool hapticOn_ = false;
    std::vector<Row> rows_;
    void BindToggles();
    bool bound_ = false;
};
