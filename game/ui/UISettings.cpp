/*
 * Keeps the panel's switches, the live audio and haptics state and the saved values in step.
 * InitializeSettings reads the current values and shows them; from then on a flipped toggle goes
 * through its listener to a setter or a row's write, which applies it at once. Nothing reaches the
 * store until Close, which saves the built-in switches and the added rows together. Bind has to
 * come before the first InitializeSettings, because the toggles are hooked up only once.
 */
#include "game/ui/UISettings.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/WebLinks.hpp"
#include "game/services/ServicesSettings.hpp"

using namespace engine;
using namespace engine::ui;
using HC::Core::AudioHandler;

void UISettings::LoadSettings() {
    if (SavedValues::Flag(kHapticKey, true)) hapticOn_ = true;
}

void UISettings::BindToggles() {
    // InitializeSettings runs at every session start; without this guard each session would add
    // another listener to the same toggles.
    if (bound_) return;
    bound_ = true;
    if (Toggle* t = widgets_.musicToggle.get())
        t->onValueChanged.AddListener(this, [this](bool on) { SetMusic(on); });
    if (Toggle* t = widgets_.soundToggle.get())
        t->onValueChanged.AddListener(this, [this](bool on) { SetSound(on); });
    if (Toggle* t = widgets_.hapticToggle.get())
        t->onValueChanged.AddListener(this, [this](bool on) { SetHaptic(on); });
}

void UISettings::InitializeSettings() {
    LoadSettings();
    musicOn_ = AudioHandler::musicOn();
    soundsOn_ = AudioHandler::soundsOn;
    Haptics::set_enabled(hapticOn_);
    BindToggles();
    // Set without notifying, so that showing a value does not run the setters or a row's write as
    // if the player had flipped the switch.
    if (Toggle* t = widgets_.musicToggle.get()) t->SetIsOnWithoutNotify(musicOn_);
    if (Toggle* t = widgets_.soundToggle.get()) t->SetIsOnWithoutNotify(soundsOn_);
    if (Toggle* t = widgets_.hapticToggle.get()) t->SetIsOnWithoutNotify(hapticOn_);
    for (const Row& row : rows_)
        if (Toggle* t = row.toggle.get(); t && row.read) t->SetIsOnWithoutNotify(row.read());
}

void UISettings::AddRow(Row row) {
    if (Toggle* t = row.toggle.get()) {
        // Copied out because the row itself is moved into rows_ below, while the listener lives
        // on.
        auto write = row.write;
        t->onValueChanged.AddListener(this, [write](bool on) {
            if (write) write(on);
        });
        if (row.read) t->SetIsOnWithoutNotify(row.read());
    }
    rows_.push_back(std::move(row));
}

void UISettings::Show() {
    GameObject* go = gameObject();
    if (go->activeSelf()) return;
    go->SetActive(true);
    // On the unscaled clock: the panel also opens from the pause menu, where the game clock stands still.
    if (CanvasGroup* g = canvas.get()) {
        // Hide switches the group's presses off, so they are restored at each entrance.
        g->interactable = true;
        fade_.Kill();
        fade_ = UITweens::Fade(g, 1, 0.1f).FromValue(0.0f).SetUpdate(true);
    }
    if (RectTransform* p = widgets_.panel.get())
        Tweens::Scale(p, 1.0f, 0.4f).FromValue(Vector3::zero()).SetEase(Ease::OutBack).SetUpdate(true);
}

void UISettings::SetSound(bool check) {
    soundsOn_ = check;
    // The flag is static, so the choice takes effect even with no audio service alive.
    AudioHandler::soundsOn = check;
    // An effect loop already playing would otherwise run on.
    if (!check)
        if (AudioHandler* audio = AudioHandler::instance.get(); audio && audio->soundLoopSource)
            audio->soundLoopSource->Stop();
}

void UISettings::SetMusic(bool check) {
    musicOn_ = check;
    AudioHandler::set_musicOn(check);
}

void UISettings::SetHaptic(bool check) {
    hapticOn_ = check;
    Haptics::set_enabled(check);
}

void UISettings::Policy() {
    HC::Core::WebLinks::Open(ServicesSettings::Get().privacyPolicyUrl);
}

void UISettings::Close() {
    Hide();
    // Saved as soon as the fade has begun, without waiting for it to end.
    SaveSettings();
}

void UISettings::SaveSettings() {
    if (AudioHandler* audio = AudioHandler::instance.get()) {
        audio->SaveAudioSettings();
    } else {
        // No live audio service (a bare scene): the switches are kept all the same.
        PlayerPrefs::SetInt(AudioHandler::kMusicKey, musicOn_ ? 1 : 0);
        PlayerPrefs::SetInt(AudioHandler::kSoundsKey, soundsOn_ ? 1 : 0);
    }
    PlayerPrefs::SetInt(kHapticKey, hapticOn_ ? 1 : 0);
    // The rows' own saves run before the flush, so one PlayerPrefs::Save covers whatever they
    // wrote there too.
    for (const Row& row : rows_)
        if (row.save) row.save();
    PlayerPrefs::Save();
}
