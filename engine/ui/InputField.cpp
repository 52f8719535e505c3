/*
 * Edits a single line of text from SDL keyboard events. One shared listener passes typed text and
 * keys to the field in g_focused; AppendText and Backspace build a new string and give it to
 * SetText, which filters, shortens and compares it before storing. Activation and deactivation
 * switch the focus and SDL's text input together. Refresh derives the label, caret and placeholder
 * from the current state, so it has to follow a change of text or focus.
 */
#include "engine/ui/InputField.hpp"

#include <SDL.h>

#include <cctype>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/WindowEvents.hpp"
#include "engine/ui/Text.hpp"

namespace engine::ui {

namespace {
Ref<InputField> g_focused;

void EnsureKeyboardListener() {
    // The listener looks up the focused field at each event, so one registration serves all
    // fields.
    static bool done = false;
    if (done) return;
    done = true;
    WindowEvents::AddListener([](const SDL_Event& e) {
        InputField* f = g_focused.get();
        if (!f || !f->isFocused()) return;
        if (e.type == SDL_TEXTINPUT) {
            f->AppendText(e.text.text);
        } else if (e.type == SDL_KEYDOWN) {
            if (e.key.keysym.sym == SDLK_BACKSPACE) f->Backspace();
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) f->Submit();
        }
    });
}
}  // namespace

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    if (focused_) DeactivateInputField();
    Selectable::OnDisable();
}

std::string InputField::Filter(const std::string& utf8) const {
    std::vector<uint32_t> in = Text::DecodeUtf8(utf8), out;
    for (uint32_t cp : in) {
        // A one-line field: newlines and other control characters never go in.
        if (cp < 0x20 || cp == 0x7F) continue;
        if (contentType == ContentType::IntegerNumber && !(cp >= '0' && cp <= '9')) continue;
        // ASCII is tested first, since isalnum is not defined for values beyond a byte.
        if (contentType == ContentType::Alphanumeric && !(cp < 0x80 && std::isalnum(static_cast<int>(cp))))
            continue;
        out.push_back(cp);
    }
    return Text::EncodeUtf8(out);
}

void InputField::SetText(const std::string& value, bool notify) {
    std::vector<uint32_t> cps = Text::DecodeUtf8(Filter(value));
    if (characterLimit > 0) {
        int units = 0;
        size_t keep = 0;
        for (; keep < cps.size(); ++keep) {
            // Counted in UTF-16 units: with a limit of 3, two letters and an emoji need 4, so the
            // emoji and whatever follows it are dropped.
            int u = cps[keep] >= 0x10000 ? 2 : 1;
            if (units + u > characterLimit) break;
            units += u;
        }
        cps.resize(keep);
    }
    if (contentType == ContentType::Name)
        for (size_t i = 0; i < cps.size(); ++i)
            if ((i == 0 || cps[i - 1] == ' ') && cps[i] < 0x80)
                cps[i] = static_cast<uint32_t>(std::toupper(static_cast<int>(cps[i])));
    std::string next = Text::EncodeUtf8(cps);
    // Input that was filtered away ends here, so onValueChanged is not raised for it.
    if (next == text_) {
        Refresh();
        return;
    }
    text_ = next;
    Refresh();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& utf8) {
    if (!focused_) return;
    SetText(text_ + utf8, true);
    blinkStart_ = Time::unscaledTime();
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    std::vector<uint32_t> cps = Text::DecodeUtf8(text_);
    // Decoded so that a whole code point goes, not one byte of it.
    cps.pop_back();
    SetText(Text::EncodeUtf8(cps), true);
    blinkStart_ = Time::unscaledTime();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    g_focused = this;
    blinkStart_ = Time::unscaledTime();
    EnsureKeyboardListener();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    // Another field may have taken the keyboard meanwhile; its text input must stay on.
    if (g_focused.get() == this) {
        g_focused = nullptr;
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    }
    Refresh();
    // Comes last, so a listener finds the field already out of focus and a nested call returns at
    // once.
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    ActivateInputField();
}

void InputField::OnSelect() {
    if (IsInteractable()) ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::Update() {
    Selectable::Update();
    if (focused_) Refresh();
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) {
        // The caret goes into this copy, never into text_. It shows for half a second and hides
        // for the next: 0.3 s gives 0 (shown), 0.7 s gives 1 (hidden).
        std::string shown = text_;
        // A caret at the end, blinking twice a second while the field has the keyboard.
        if (focused_ && static_cast<int>((Time::unscaledTime() - blinkStart_) * 2.0f) % 2 == 0) shown += "|";
        t->text = shown;
        // Keeps typed markup visible as plain characters.
        t->supportRichText = false;
    }
    const bool showPlaceholder = text_.empty() && !focused_;
    if (Graphic* p = placeholder.get(); p && p->enabled() != showPlaceholder) p->set_enabled(showPlaceholder);
}

}  // namespace engine::ui
