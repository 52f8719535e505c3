#pragma once
// A one-line text box (the player's name). A tap gives it the keyboard; typed text goes in at the end,
// Backspace removes the last character, Enter (or a tap elsewhere) ends editing and raises onEndEdit.
// The text shows in textComponent, the placeholder while it is empty. characterLimit counts UTF-16
// code units (0: no limit).
#include <string>

#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UIEvent.hpp"

namespace engine::ui {

class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class ContentType { Standard, Alphanumeric, IntegerNumber, Name };
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    // Editing ends when the field loses the keyboard.
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void set_text(const std::string& value) { SetText(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }
    bool isFocused() const { return focused_; }

    void ActivateInputField();
    void DeactivateInputField();
    // Keyboard input (the window's text events arrive here while focused; tests call them directly).
    void AppendText(const std::string& utf8);
    void Backspace();
    void Submit() { DeactivateInputField(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetText(const std::string& value, bool notify);
    std::string Filter(const std::string& utf8) const;
    void Refresh();
    std::string text_;
    bool focused_ = false;
    float blinkStart_ = 0;
};

}  // namespace engine::ui
