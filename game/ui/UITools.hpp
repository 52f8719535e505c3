#pragma once
// The second skin collection: tools, each with a row of skins of which one is worn. The screen shows
// the tools nine to a page; touching an unlocked tool with more than one skin opens its skin picker.
// Locked skins of unlocked tools are what the exposed gift and the chest room give away; they unlock
// and select them here. Unlocked skins, worn skins and tools with a new skin are kept in the store as
// three strings ("UnlockedSkins", "SelectedSkins", "NewSkinAvailable").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ISkin.hpp"
#include "game/ui/UIScreen.hpp"

class UIPerfectButton;

class UIToolObject {
public:
    class UISkinInfo : public HC::Core::ISkin {
    public:
        SkinPrefab toolPreview;
        std::string skinName;
        std::shared_ptr<engine::ui::Sprite> icon;
        std::shared_ptr<engine::ui::Sprite> lockedIcon;
        bool unlocked = false;

        void UnlockSkin(bool unlock) override { unlocked = unlock; }
        std::string GetName() const override { return skinName; }
        std::shared_ptr<engine::ui::Sprite> GetIcon() const override { return icon; }
        SkinPrefab GetPreview() const override { return toolPreview; }
        SkinPrefab GetPrefab() const override { return {}; }
        // Tool skins have no preview placement types and no extra data: asking is a programming error.
        engine::GameObject* InstantiatePreview(const std::string& type) override;
        std::any AdditionalData(int dataIndex) const override;
    };

    // The tool's name (its asset's object name).
    std::string name;
    // Index of the worn skin in toolUpgrades; 0 is the tool's default skin.
    int currentTool = 0;
    int unlockDay = 0;
    bool newSkins = false;
    bool unlocked = false;
    engine::Event<> onSkinUnlock;
    std::vector<std::shared_ptr<UISkinInfo>> toolUpgrades;

    // A run-time copy with copies of its skins; the copy's callbacks start empty.
    std::shared_ptr<UIToolObject> Clone() const;

    // The worn skin; null when currentTool is outside the list.
    UISkinInfo* GetActualInfo() const;
    void UnlockSkin(int toolIndex);
    // The first skin of that name; nothing when none matches.
    void UnlockSkin(const std::string& skinName);
    void SelectTool(int toolIndex) { currentTool = toolIndex; }
    // Index of the first skin of that name, -1 when none.
    int IndexOf(const std::string& skinName) const;
};

// One tool button of the grid, or one skin button of the picker.
class UIToolHandler : public engine::Behaviour {
public:
    // What the button's layout builds; the button takes it once, with Bind, before it wakes.
    struct Widgets {
        engine::Ref<engine::ui::CanvasGroup> canvas;
        engine::Ref<engine::ui::Text> procedureName;
        engine::Ref<engine::ui::Image> procedureImage;
        engine::Ref<engine::ui::Image> procedureBackground;
        engine::Ref<engine::ui::Image> procedureLocked;
        engine::Ref<engine::ui::Image> procedureLockedIcon;
        engine::Ref<engine::ui::Image> selectIcon;
        engine::Ref<engine::ui::Image> markerIcon;
        engine::Ref<engine::ui::CanvasGroup> unlockDayGroup;
        engine::Ref<engine::ui::Text> unlockDayText;
        // Shown on a locked tool's card all the time, so the way to it reads without a touch: "DAY 5".
        engine::Ref<engine::ui::RectTransform> unlockHint;
        engine::Ref<engine::ui::Text> unlockHintText;
        engine::Ref<UIPerfectButton> perfectButton;
        // The button that raises onHandlerClick; may be empty.
        engine::Ref<engine::ui::Button> button;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    engine::Event<> onHandlerClick;
    // The tool this button shows (a picker button: the tool whose skin it shows).
    const std::shared_ptr<UIToolObject>& toolInfo() const { return toolInfo_; }

    void Awake() override;
    void FillProcedure(const std::shared_ptr<UIToolObject>& tool);
    void FillSkin(const std::shared_ptr<UIToolObject>& tool, int toolIndex);
    // At most once every 1.25 s of game time.
    void ShowDay();
    void OpenProcedure();
    // The button's picture: the worn skin's icon.
    void RefreshUI();
    void Hide();
    void Show();

    // The skin this picker button stands for; -1 on a tool button.
    int skinIndex() const { return skinIndex_; }

private:
    Widgets widgets_;
    std::shared_ptr<UIToolObject> toolInfo_;
    float showDayTimestamp_ = -100;
    int skinIndex_ = -1;
    engine::EventToken unlockToken_;
};

class UITools : public UIScreen {
public:
    static constexpr const char* kUnlockedSkinsKey = "UnlockedSkins";
    static constexpr const char* kSelectedSkinsKey = "SelectedSkins";
    static constexpr const char* kNewSkinsKey = "NewSkinAvailable";
    // The default skin's name, never written to the unlocked list (it is owned from the start).
    static constexpr const char* kClassicSkin = "Classic";
    static constexpr int kToolsPerPage = 9;

    // What the layout builds; the screen takes it once, with Bind, before Initialize.
    struct Widgets {
        // Buttons: a fresh handler under the page (or picker page) given. Empty: bare handlers (tests).
        std::function<UIToolHandler*(engine::Transform* page)> toolHandlerPrefab;
        std::function<UIToolHandler*(engine::Transform* page)> skinHandlerPrefab;
        std::vector<engine::Ref<engine::ui::RectTransform>> pages;
        std::vector<engine::Ref<engine::ui::RectTransform>> skinPages;
        engine::Ref<engine::ui::CanvasGroup> toolsGroup;
        engine::Ref<engine::ui::CanvasGroup> choseSkinGroup;
        engine::Ref<engine::ui::RectTransform> panel;
        engine::Ref<engine::ui::Text> toolNameText;
        // The start screen's mark that a new skin waits here; may be absent.
        engine::Ref<engine::ui::RectTransform> newToolMarker;
    };
    struct Options {
        // Distinct days the game has been played (PlayDays): a locked tool whose unlockDay is reached
        // opens with the collection, and its skins become prizes.
        int daysPlayed = 0;
        // Tools that open with another one (the first name opens all the others).
        std::map<std::string, std::vector<std::string>> linkedTools = DefaultLinkedTools();
    };
    static std::map<std::string, std::vector<std::string>> DefaultLinkedTools();

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    // The collection, given before Initialize.
    void SetTools(std::vector<std::shared_ptr<UIToolObject>> tools) { allTools_ = std::move(tools); }
    const std::vector<std::shared_ptr<UIToolObject>>& allTools() const { return allTools_; }
    // The buttons Initialize made for the tools, and the picker's for the tool last opened.
    const std::vector<engine::Ref<UIToolHandler>>& toolsHandlers() const { return toolsHandlers_; }
    const std::vector<engine::Ref<UIToolHandler>>& toolSkinHandlers() const { return toolSkinHandlers_; }

    // Raised whenever a worn skin changes (picked, won or loaded): the race dresses the boat by it.
    engine::Event<> onSkinsChanged;

    // The collection of the live scene; loaded when the scene is built, before any gift or chest asks.
    static UITools* Live();

    void Initialize();
    void PrepareTools(const std::vector<std::shared_ptr<UIToolObject>>& tools);
    UIToolHandler* CreateToolHandler(const std::shared_ptr<UIToolObject>& tool);
    UIToolObject* GetTool(const std::string& toolName) const;
    void UnlockTool(const std::string& toolName);
    void UnlockAll();
    void ShowToolSkins(UIToolHandler* handler);
    // A locked skin of an unlocked tool, not named in `banned`, picked at random; null when none.
    std::shared_ptr<UIToolObject::UISkinInfo> GetRandomSkin(const std::vector<std::string>* banned = nullptr);
    void UnlockSkin(const HC::Core::ISkin* skin, bool markAsNew);
    void UnlockSkin(const std::string& skin, bool marker);
    void MarkAsNew(UIToolObject* tool);
    void SelectSkin(const HC::Core::ISkin* skin);
    void SelectSkin(UIToolHandler* handler, int skinIndex);
    void SelectSkin(const std::string& skinName);
    void BackToTools();
    void SaveData();
    void LoadData();
    void Show() override;
    void Hide() override;
    void CheckNewSkins();

    // The three strings as SaveData writes them.
    std::string UnlockedSkinsString() const;
    std::string SelectedSkinsString() const;
    std::string NewSkinsString() const;
    // The worn skin of every tool, in tool order ("Classic" for a tool on its default).
    std::vector<std::pair<std::string, std::string>> WornSkins() const;

private:
    Widgets widgets_;
    Options options_;
    std::vector<std::shared_ptr<UIToolObject>> allTools_;
    std::vector<engine::Ref<UIToolHandler>> toolSkinHandlers_;
    std::vector<engine::Ref<UIToolHandler>> toolsHandlers_;
    int totalTools_ = 0;
    int totalPages_ = 0;

    UIToolHandler* HandlerOf(const UIToolObject* tool) const;
    UIToolHandler* MakeHandler(const std::function<UIToolHandler*(engine::Transform*)>& prefab,
                               engine::Transform* parent);
    bool pickerOpen_ = false;
};
