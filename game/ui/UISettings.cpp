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
    if (SavedValues::Flag(kHapticKey, true)) hapticOn = true;
}

void UISettings::BindToggles() {
    if (bound_) return;
    bound_ = true;
    if (Toggle* t = musicToggle.get()) t->onValueChanged.AddListener(this, [this](bool on) { SetMusic(on); });
    if (Toggle* t = soundToggle.get()) t->onValueChanged.AddListener(this, [this](bool on) { SetSound(on); });
    if (Toggle* t = hapticToggle.get())
        t->onValueChanged.AddListener(this, [this](bool on) { SetHaptic(on); });
}

void UISettings::InitializeSettings() {
    LoadSettings();
    musicOn = AudioHandler::musicOn();
    soundsOn = AudioHandler::soundsOn;
    Haptics::set_enabled(hapticOn);
    BindToggles();
    if (Toggle* t = musicToggle.get()) t->SetIsOnWithoutNotify(musicOn);
    if (Toggle* t = soundToggle.get()) t->SetIsOnWithoutNotify(soundsOn);
    if (Toggle* t = hapticToggle.get()) t->SetIsOnWithoutNotify(hapticOn);
    for (const Row& row : rows)
        if (Toggle* t = row.toggle.get(); t && row.read) t->SetIsOnWithoutNotify(row.read());
}

void UISettings::AddRow(Row row) {
    if (Toggle* t = row.toggle.get()) {
        auto write = row.write;
        t->onValueChanged.AddListener(this, [write](bool on) {
            if (write) write(on);
        });
        if (row.read) t->SetIsOnWithoutNotify(row.read());
    }
    rows.push_back(std::move(row));
}

void UISettings::Show() {
    GameObject* go = gameObject();
    if (go->activeSelf()) return;
    go->SetActive(true);
    // On the unscaled clock: the panel also opens from the pause menu, where the game clock stands still.
    if (CanvasGroup* g = canvas.get()) {
        g->interactable = true;
        fade_.Kill();
        fade_ = UITweens::Fade(g, 1, 0.1f).FromValue(0.0f).SetUpdate(true);
    }
    if (RectTransform* p = panel.get())
        Tweens::Scale(p, 1.0f, 0.4f).FromValue(Vector3::zero()).SetEase(Ease::OutBack).SetUpdate(true);
}

void UISettings::SetSound(bool check) {
    soundsOn = check;
    AudioHandler::soundsOn = check;
    // An effect loop already playing would otherwise run on.
    if (!check)
        if (AudioHandler* audio = AudioHandler::instance.get(); audio && audio->soundLoopSource)
            audio->soundLoopSource->Stop();
}

void UISettings::SetMusic(bool check) {
    musicOn = check;
    AudioHandler::set_musicOn(check);
}

void UISettings::SetHaptic(bool check) {
    hapticOn = check;
    Haptics::set_enabled(check);
}

void UISettings::Policy() {
    HC::Core::WebLinks::Open(ServicesSettings::Get().privacyPolicyUrl);
}

void UISettings::Close() {
    Hide();
    SaveSettings();
}

void UISettings::SaveSettings() {
    if (AudioHandler* audio = AudioHandler::instance.get()) {
        audio->SaveAudioSettings();
    } else {
        // No live audio service (a bare scene): the switches are kept all the same.
        PlayerPrefs::SetInt(AudioHandler::kMusicKey, musicOn ? 1 : 0);
        PlayerPrefs::SetInt(AudioHandler::kSoundsKey, soundsOn ? 1 : 0);
    }
    PlayerPrefs::SetInt(kHapticKey, hapticOn ? 1 : 0);
    for (const Row& row : rows)
        if (row.save) row.save();
    PlayerPrefs::Save();
}
