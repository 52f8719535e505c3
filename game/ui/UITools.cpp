/*
 * Runs the tool collection: a grid with one button per tool, and a picker with one button per skin
 * of the chosen tool. Initialize clones the configured tools, builds the grid, opens the tools
 * that are due and then applies the stored lists. From then on the buttons and the collection
 * share the same tool objects, so a change made through one is seen by the other. Clicks travel
 * from a button's onHandlerClick to ShowToolSkins or SelectSkin, which update the tool, refresh
 * its grid button and raise onSkinsChanged. Changes made by name or by button stay in memory until
 * SaveData runs, at the latest when the open screen is hidden.
 */
#include "game/ui/UITools.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/SavedValues.hpp"
#include "game/race/MoveableStates.hpp"
#include "game/ui/ShopSavedState.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIPerfectButton.hpp"

using namespace engine;
using namespace engine::ui;
using engine::ui::UITweens;

// ---- skins and tools -------------------------------------------------------------------------

GameObject* UIToolObject::UISkinInfo::InstantiatePreview(const std::string&) {
    throw HC::Core::NotImplementedError("UISkinInfo::InstantiatePreview");
}

std::any UIToolObject::UISkinInfo::AdditionalData(int) const {
    throw HC::Core::NotImplementedError("UISkinInfo::GetAdditionalData");
}

// Copies the skins one by one, so unlocking a skin on the copy leaves the source alone. Listeners
// of onSkinUnlock are not carried over.
std::shared_ptr<UIToolObject> UIToolObject::Clone() const {
    auto copy = std::make_shared<UIToolObject>();
    copy->name = name;
    copy->currentTool = currentTool;
    copy->unlockDay = unlockDay;
    copy->newSkins = newSkins;
    copy->unlocked = unlocked;
    // Null entries are kept as null: currentTool and the skin buttons address skins by position,
    // so the list must not close up.
    for (const std::shared_ptr<UISkinInfo>& skin : toolUpgrades)
        copy->toolUpgrades.push_back(skin ? std::make_shared<UISkinInfo>(*skin) : nullptr);
    return copy;
}

// Null when the index is out of range or the entry is empty; callers must test it.
UIToolObject::UISkinInfo* UIToolObject::GetActualInfo() const {
    if (currentTool < 0 || currentTool >= static_cast<int>(toolUpgrades.size())) return nullptr;
    return toolUpgrades[static_cast<size_t>(currentTool)].get();
}

void UIToolObject::UnlockSkin(int toolIndex) {
    if (toolIndex < 0 || toolIndex >= static_cast<int>(toolUpgrades.size())) return;
    if (toolUpgrades[static_cast<size_t>(toolIndex)])
        toolUpgrades[static_cast<size_t>(toolIndex)]->UnlockSkin(true);
    // The event lets the tool's button redraw. An index out of range returns above without raising
    // it.
    onSkinUnlock.Invoke();
}

void UIToolObject::UnlockSkin(const std::string& skinName) {
    const int i = IndexOf(skinName);
    if (i >= 0) UnlockSkin(i);
}

// The first match wins, so a second skin of the same name in one tool cannot be reached by name.
// Gives -1 when there is none.
int UIToolObject::IndexOf(const std::string& skinName) const {
    for (size_t i = 0; i < toolUpgrades.size(); ++i)
        if (toolUpgrades[i] && toolUpgrades[i]->skinName == skinName) return static_cast<int>(i);
    return -1;
}

// ---- buttons ---------------------------------------------------------------------------------

void UIToolHandler::Awake() {
    // The button's click is passed on as onHandlerClick, so the collection can attach its own
    // action without knowing the button.
    if (widgets_.button) widgets_.button->onClick.AddListener(this, [this] { onHandlerClick.Invoke(); });
}

void UIToolHandler::FillProcedure(const std::shared_ptr<UIToolObject>& tool) {
    toolInfo_ = tool;
    gameObject()->SetActive(true);
    if (!tool) return;
    if (widgets_.procedureName) widgets_.procedureName->text = tool->name;
    RefreshUI();
    // The old subscription goes first, so a button filled again does not keep redrawing for its
    // former tool.
    unlockToken_.Remove();
    unlockToken_ = tool->onSkinUnlock.Add(this, [this] { RefreshUI(); });
    if (widgets_.unlockDayText)
        widgets_.unlockDayText->text = "Unlock on day " + std::to_string(tool->unlockDay);
    // For unlockDay 3 the short hint reads "DAY 3" and the longer text "Unlock on day 3".
    if (widgets_.unlockHintText) widgets_.unlockHintText->text = "DAY " + std::to_string(tool->unlockDay);
    if (widgets_.unlockHint) widgets_.unlockHint->gameObject()->SetActive(!tool->unlocked);
}

// Fills a button of the picker. The tool and index are stored even when the index is out of range,
// but the look is then left unchanged.
void UIToolHandler::FillSkin(const std::shared_ptr<UIToolObject>& tool, int toolIndex) {
    toolInfo_ = tool;
    skinIndex_ = toolIndex;
    gameObject()->SetActive(true);
    if (!tool || toolIndex < 0 || toolIndex >= static_cast<int>(tool->toolUpgrades.size())) return;
    const UIToolObject::UISkinInfo* skin = tool->toolUpgrades[static_cast<size_t>(toolIndex)].get();
    if (!skin) return;
    if (widgets_.procedureImage)
        widgets_.procedureImage->sprite = skin->unlocked || !skin->lockedIcon ? skin->icon : skin->lockedIcon;
    if (widgets_.procedureName) widgets_.procedureName->text = skin->skinName;
    if (skin->unlocked) {
        if (widgets_.procedureLocked) widgets_.procedureLocked->gameObject()->SetActive(false);
        if (widgets_.procedureLockedIcon) widgets_.procedureLockedIcon->gameObject()->SetActive(false);
        if (widgets_.procedureBackground) widgets_.procedureBackground->gameObject()->SetActive(true);
    }
}

void UIToolHandler::ShowDay() {
    const float now = Time::time();
    // The whole display lasts 1.25 s, as the fade out starts at 1 s and takes 0.25 s. Clicks
    // within that time are ignored, so it is not restarted halfway.
    if (now - showDayTimestamp_ < 1.25f) return;
    showDayTimestamp_ = now;
    CanvasGroup* group = widgets_.unlockDayGroup.get();
    if (!group) return;
    Tweens::Kill(group);
    Tweens::Kill(group->transform());
    group->alpha = 0;
    // The pop ends at 1.2, so the scale is put back to 1 before the next one.
    group->transform()->set_localScale(Vector3::one());
    UITweens::Fade(group, 1, 0.25f);
    Tweens::Scale(group->transform(), 1.2f, 0.5f).SetEase(Ease::OutBack);
    UITweens::Fade(group, 0, 0.25f).SetDelay(1);
}

// Turns the button to its open look and marks the tool itself as unlocked. Running it again on an
// open tool changes nothing further, which lets PrepareTools pass tools that were open from the
// start.
void UIToolHandler::OpenProcedure() {
    if (widgets_.procedureName) widgets_.procedureName->color = Color::white();
    gameObject()->SetActive(true);
    if (widgets_.procedureLocked) widgets_.procedureLocked->gameObject()->SetActive(false);
    if (widgets_.procedureLockedIcon) widgets_.procedureLockedIcon->gameObject()->SetActive(false);
    if (widgets_.procedureBackground) widgets_.procedureBackground->gameObject()->SetActive(true);
    if (widgets_.unlockHint) widgets_.unlockHint->gameObject()->SetActive(false);
    if (toolInfo_) toolInfo_->unlocked = true;
    RefreshUI();
}

void UIToolHandler::RefreshUI() {
    if (!toolInfo_ || !widgets_.procedureImage) return;
    // With no valid current skin the picture stays as it was.
    if (const UIToolObject::UISkinInfo* worn = toolInfo_->GetActualInfo())
        widgets_.procedureImage->sprite = worn->icon;
}

void UIToolHandler::Hide() {
    gameObject()->SetActive(false);
}

void UIToolHandler::Show() {
    gameObject()->SetActive(true);
}

// ---- the collection --------------------------------------------------------------------------

std::map<std::string, std::vector<std::string>> UITools::DefaultLinkedTools() {
    // The key is a tool and the list holds the tools that open with it, in the form UnlockTool
    // looks up. Opening "Scraper" also opens "Foot Rasp".
    return {{"Scraper", {"Foot Rasp"}},
            {"Shave Kit", {"Beard Shave", "Beard Spray", "Brows Shave"}},
            {"Foot fungus removal", {"Fungus Scissors"}}};
}

void UITools::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

UITools* UITools::Live() {
    return UIManager::GetModule<UITools>();
}

void UITools::Initialize() {
    // The copies replace the list entries before any button is built. Buttons then hold the same
    // objects as allTools_, which HandlerOf relies on, since it compares addresses.
    for (std::shared_ptr<UIToolObject>& tool : allTools_)
        if (tool) tool = tool->Clone();
    PrepareTools(allTools_);
    // Loading updates the marker only when it finds a tool to mark, so this call also settles the
    // case with no new skins.
    CheckNewSkins();
}

// The order matters: buttons first, then the tools that are due, then the stored data, because the
// later steps look up buttons to update them.
void UITools::PrepareTools(const std::vector<std::shared_ptr<UIToolObject>>& tools) {
    toolsHandlers_.clear();
    totalTools_ = 0;
    totalPages_ = 0;
    for (const std::shared_ptr<UIToolObject>& tool : tools)
        if (tool) CreateToolHandler(tool);
    // Open from the start, or its day has come.
    auto opens = [this](const UIToolObject& tool) {
        // An unlockDay of 0 or less never opens a tool by date. With unlockDay 3 the tool opens
        // once daysPlayed is 3 or more.
        return tool.unlocked || (tool.unlockDay > 0 && options_.daysPlayed >= tool.unlockDay);
    };
    // Tools already unlocked go through UnlockTool too, as that sets the open look of the button
    // and opens the linked tools. The loop walks a copy of the list.
    for (const Ref<UIToolHandler>& h : std::vector<Ref<UIToolHandler>>(toolsHandlers_))
        if (h && h->toolInfo() && opens(*h->toolInfo())) UnlockTool(h->toolInfo()->name);
    LoadData();
}

// Without a prefab a bare object with only the handler component is made, so the caller gets a
// handler whose widgets may be unset.
UIToolHandler* UITools::MakeHandler(const std::function<UIToolHandler*(Transform*)>& prefab,
                                    Transform* parent) {
    if (prefab) return prefab(parent);
    GameObject* go = GameObject::Create("Tool Handler", parent);
    return go->AddComponent<UIToolHandler>();
}

// totalTools_ counts the tools on the current page and totalPages_ is that page's index. At nine
// to a page, the tenth tool finds a count of 9, moves to page 1 and sets the count to 1.
UIToolHandler* UITools::CreateToolHandler(const std::shared_ptr<UIToolObject>& tool) {
    // Nine to a page, in list order; the last page takes what does not fit.
    if (totalTools_ == kToolsPerPage) {
        totalTools_ = 0;
        ++totalPages_;
    }
    ++totalTools_;
    Transform* page = nullptr;
    if (!widgets_.pages.empty()) {
        // The index is held to the last page: with two pages the 19th tool asks for index 2 and
        // gets 1.
        const size_t at = std::min(static_cast<size_t>(totalPages_), widgets_.pages.size() - 1);
        if (widgets_.pages[at]) page = widgets_.pages[at]->transform();
    }
    // Without pages, or with an empty entry, the button goes directly under this object.
    if (!page) page = transform();
    UIToolHandler* handler = MakeHandler(widgets_.toolHandlerPrefab, page);
    Ref<UIToolHandler> ref(handler);
    handler->onHandlerClick.Add(this, [this, ref] {
        // The reference is tested at the time of the click, so a button that is gone by then is
        // passed over.
        if (ref) ShowToolSkins(ref.get());
    });
    handler->FillProcedure(tool);
    toolsHandlers_.emplace_back(handler);
    return handler;
}

UIToolObject* UITools::GetTool(const std::string& toolName) const {
    for (const std::shared_ptr<UIToolObject>& tool : allTools_)
        if (tool && tool->name == toolName) return tool.get();
    return nullptr;
}

// Matches by address and not by name, so the tool must be the very object the button was filled
// with.
UIToolHandler* UITools::HandlerOf(const UIToolObject* tool) const {
    for (const Ref<UIToolHandler>& h : toolsHandlers_)
        if (h && h->toolInfo().get() == tool) return h.get();
    return nullptr;
}

void UITools::UnlockTool(const std::string& toolName) {
    for (const Ref<UIToolHandler>& h : toolsHandlers_) {
        if (!h || !h->toolInfo() || h->toolInfo()->name != toolName) continue;
        h->OpenProcedure();
        break;
    }
    // The links are followed even when no button carries the name.
    auto linked = options_.linkedTools.find(toolName);
    if (linked == options_.linkedTools.end()) return;
    for (const std::string& other : linked->second)
        if (other != toolName) UnlockTool(other);
}

void UITools::UnlockAll() {
    for (const std::shared_ptr<UIToolObject>& tool : allTools_) {
        if (!tool) continue;
        UnlockTool(tool->name);
        // UnlockTool marks a tool through its button, so the flag is also set here for a tool that
        // has none.
        tool->unlocked = true;
        for (size_t i = 0; i < tool->toolUpgrades.size(); ++i)
            tool->UnlockSkin(static_cast<int>(i));
    }
}

// Opens the picker for a tool. A locked tool shows its unlock day instead, and a tool with exactly
// one skin does nothing, since there is no choice to make.
void UITools::ShowToolSkins(UIToolHandler* handler) {
    if (!handler || !handler->toolInfo()) return;
    std::shared_ptr<UIToolObject> tool = handler->toolInfo();
    if (tool->toolUpgrades.size() == 1) return;
    if (!tool->unlocked) {
        handler->ShowDay();
        return;
    }
    // The picker's buttons are rebuilt at each opening, so those of the previous tool are
    // destroyed first.
    for (const Ref<UIToolHandler>& h : toolSkinHandlers_)
        if (h) GameObject::Destroy(h->gameObject());
    toolSkinHandlers_.clear();
    // Opening the picker counts as having seen the new skins. The flag is cleared before
    // CheckNewSkins, which would otherwise still count this tool.
    tool->newSkins = false;
    if (handler->widgets().markerIcon) handler->widgets().markerIcon->gameObject()->SetActive(false);
    CheckNewSkins();
    if (widgets_.toolNameText) widgets_.toolNameText->text = tool->name;
    pickerOpen_ = true;
    if (CanvasGroup* grid = widgets_.toolsGroup.get()) {
        Tweens::Kill(grid);
        Ref<CanvasGroup> gridRef(grid);
        UITweens::Fade(grid, 0, 0.25f).SetUpdate(true).OnComplete([gridRef] {
            // The grid is switched off only once the fade has ended, so that it can be seen
            // fading.
            if (gridRef) gridRef->gameObject()->SetActive(false);
        });
    }
    if (CanvasGroup* picker = widgets_.choseSkinGroup.get()) {
        Tweens::Kill(picker);
        picker->gameObject()->SetActive(true);
        picker->alpha = 0;
        UITweens::Fade(picker, 1, 0.25f).SetUpdate(true);
    }
    // The skin buttons share the first skin page, or this object when there is none.
    Transform* page = !widgets_.skinPages.empty() && widgets_.skinPages[0]
                          ? widgets_.skinPages[0]->transform()
                          : transform();
    for (size_t i = 0; i < tool->toolUpgrades.size(); ++i) {
        UIToolHandler* skinButton = MakeHandler(widgets_.skinHandlerPrefab, page);
        skinButton->FillSkin(tool, static_cast<int>(i));
        Transform* t = skinButton->transform();
        t->set_localScale(Vector3::zero());
        // Each button starts 0.05 s after the one before: the third waits 0.1 s and is at full
        // size at 0.45 s.
        Tweens::Scale(t, 1.0f, 0.35f).SetDelay(0.05f * static_cast<float>(i)).SetUpdate(true);
        if (skinButton->widgets().selectIcon)
            skinButton->widgets().selectIcon->gameObject()->SetActive(static_cast<int>(i) ==
                                                                      tool->currentTool);
        Ref<UIToolHandler> ref(skinButton);
        const int index = static_cast<int>(i);
        skinButton->onHandlerClick.Add(this, [this, ref, index] {
            if (ref) SelectSkin(ref.get(), index);
        });
        toolSkinHandlers_.emplace_back(skinButton);
    }
}

// Picks among locked skins of unlocked tools, leaving out the banned names. Gives null when none
// is left; a null banned list bans nothing. The skin is only returned, not unlocked.
std::shared_ptr<UIToolObject::UISkinInfo> UITools::GetRandomSkin(const std::vector<std::string>* banned) {
    std::vector<std::shared_ptr<UIToolObject::UISkinInfo>> candidates;
    for (const std::shared_ptr<UIToolObject>& tool : allTools_) {
        if (!tool || !tool->unlocked) continue;
        for (const std::shared_ptr<UIToolObject::UISkinInfo>& skin : tool->toolUpgrades) {
            if (!skin || skin->unlocked) continue;
            if (banned && std::find(banned->begin(), banned->end(), skin->skinName) != banned->end())
                continue;
            candidates.push_back(skin);
        }
    }
    if (candidates.empty()) return nullptr;
    HC::Core::Extensions::Shuffle(candidates, true);
    return candidates.front();
}

void UITools::UnlockSkin(const HC::Core::ISkin* skin, bool markAsNew) {
    if (!skin) return;
    UnlockSkin(skin->GetName(), markAsNew);
    // The overload by name does not save. LoadData uses that one, and a save in the middle of
    // loading would overwrite the lists not yet read.
    SaveData();
}

void UITools::UnlockSkin(const std::string& skin, bool marker) {
    for (const std::shared_ptr<UIToolObject>& tool : allTools_) {
        // The search goes on after a match, so a name found in several tools is unlocked in each
        // of them.
        if (!tool || tool->IndexOf(skin) < 0) continue;
        tool->UnlockSkin(skin);
        if (marker) MarkAsNew(tool.get());
    }
}

void UITools::MarkAsNew(UIToolObject* tool) {
    if (!tool) return;
    // The flag is set before CheckNewSkins reads it, and it stands even if the tool has no button.
    tool->newSkins = true;
    if (UIToolHandler* h = HandlerOf(tool))
        if (h->widgets().markerIcon) h->widgets().markerIcon->gameObject()->SetActive(true);
    CheckNewSkins();
}

void UITools::CheckNewSkins() {
    RectTransform* marker = widgets_.newToolMarker.get();
    if (!marker) return;
    const bool any = std::any_of(allTools_.begin(), allTools_.end(),
                                 [](const std::shared_ptr<UIToolObject>& t) { return t && t->newSkins; });
    // The pulse loops without end, so the old one is stopped before the marker is hidden or a new
    // pulse starts.
    Tweens::Kill(marker);
    if (any) {
        marker->gameObject()->SetActive(true);
        // Starts from normal size, so the pulse swings between 1 and 1.2, taking 0.3 s each way.
        marker->set_localScale(Vector3::one());
        Tweens::Scale(marker, 1.2f, 0.3f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo)
            .SetUpdate(true);
    } else {
        marker->gameObject()->SetActive(false);
    }
}

void UITools::SelectSkin(const HC::Core::ISkin* skin) {
    if (skin) SelectSkin(skin->GetName());
    SaveData();
}

// Unlike UnlockSkin by name, this stops at the first tool that has the skin. It does not ask
// whether the skin is unlocked, so the caller must know that it is.
void UITools::SelectSkin(const std::string& skinName) {
    for (const std::shared_ptr<UIToolObject>& tool : allTools_) {
        const int i = tool ? tool->IndexOf(skinName) : -1;
        if (i < 0) continue;
        tool->SelectTool(i);
        if (UIToolHandler* h = HandlerOf(tool.get())) h->RefreshUI();
        onSkinsChanged.Invoke();
        return;
    }
}

void UITools::SelectSkin(UIToolHandler* handler, int skinIndex) {
    if (!handler || !handler->toolInfo()) return;
    UIToolObject* tool = handler->toolInfo().get();
    if (skinIndex < 0 || skinIndex >= static_cast<int>(tool->toolUpgrades.size())) return;
    const UIToolObject::UISkinInfo* skin = tool->toolUpgrades[static_cast<size_t>(skinIndex)].get();
    // A click on a locked skin changes nothing: the icons, the tool and the listeners are left
    // alone.
    if (!skin || !skin->unlocked) return;
    for (const Ref<UIToolHandler>& h : toolSkinHandlers_)
        if (h && h->widgets().selectIcon)
            h->widgets().selectIcon->gameObject()->SetActive(h.get() == handler);
    tool->SelectTool(skinIndex);
    if (UIToolHandler* grid = HandlerOf(tool)) grid->RefreshUI();
    onSkinsChanged.Invoke();
}

// The picker fades out at once over 0.25 s, and the grid starts to return after 0.2 s, so the two
// overlap for 0.05 s.
void UITools::BackToTools() {
    pickerOpen_ = false;
    Ref<CanvasGroup> grid(widgets_.toolsGroup.get());
    Tweens::DelayedCall(
        0.2f,
        [grid] {
            if (!grid) return;
            // The grid was switched off when the picker opened, so it has to be active again
            // before it fades in.
            grid->gameObject()->SetActive(true);
            UITweens::Fade(grid.get(), 1, 0.25f).SetUpdate(true);
        },
        true);
    if (CanvasGroup* picker = widgets_.choseSkinGroup.get()) {
        Tweens::Kill(picker);
        Ref<CanvasGroup> ref(picker);
        UITweens::Fade(picker, 0, 0.25f).SetUpdate(true).OnComplete([ref] {
            if (ref) ref->gameObject()->SetActive(false);
        });
    }
}

std::string UITools::UnlockedSkinsString() const {
    std::vector<std::string> names;
    for (const std::shared_ptr<UIToolObject>& tool : allTools_)
        if (tool)
            for (const std::shared_ptr<UIToolObject::UISkinInfo>& skin : tool->toolUpgrades)
                if (skin && skin->unlocked && skin->skinName != kClassicSkin) names.push_back(skin->skinName);
    return ShopSavedState::WriteJoinedNames(names);
}

std::string UITools::SelectedSkinsString() const {
    std::vector<std::string> names;
    for (const std::shared_ptr<UIToolObject>& tool : allTools_)
        if (tool && tool->currentTool != 0)
            if (const UIToolObject::UISkinInfo* worn = tool->GetActualInfo()) names.push_back(worn->skinName);
    return ShopSavedState::WriteJoinedNames(names);
}

std::string UITools::NewSkinsString() const {
    std::vector<std::string> names;
    for (const std::shared_ptr<UIToolObject>& tool : allTools_)
        if (tool && tool->newSkins) names.push_back(tool->name);
    // Written with WriteNames, unlike the two skin lists, so LoadData must read this one with
    // trailingSeparator set to true.
    return ShopSavedState::WriteNames(names);
}

// Gives one pair of tool and skin name for each tool present, in list order. A tool without a
// valid current skin is paired with the classic name, so the skin side does not depend on a valid
// index.
std::vector<std::pair<std::string, std::string>> UITools::WornSkins() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::shared_ptr<UIToolObject>& tool : allTools_) {
        if (!tool) continue;
        const UIToolObject::UISkinInfo* worn = tool->GetActualInfo();
        out.emplace_back(tool->name, worn ? worn->skinName : std::string(kClassicSkin));
    }
    return out;
}

void UITools::SaveData() {
    // The three lists are rebuilt in full from the tools each time, so the stored state replaces
    // the old one instead of adding to it.
    PlayerPrefs::SetString(kUnlockedSkinsKey, UnlockedSkinsString());
    PlayerPrefs::SetString(kSelectedSkinsKey, SelectedSkinsString());
    PlayerPrefs::SetString(kNewSkinsKey, NewSkinsString());
    PlayerPrefs::Save();
    Log::Debug("save");
}

namespace {

// A stored list that is not in the written form is refused whole: that list starts from nothing (its
// default), and the other two are read as usual.
std::vector<std::string> ReadList(const char* key, bool trailingSeparator) {
    const std::string value = SavedValues::String(key, "");
    // Each parser fits one writer: ParseNames reads what WriteNames wrote, and ParseJoinedNames
    // what WriteJoinedNames wrote. The flag has to follow the way the key is saved.
    std::optional<std::vector<std::string>> names =
        trailingSeparator ? ShopSavedState::ParseNames(value) : ShopSavedState::ParseJoinedNames(value);
    if (names) return *names;
    Log::Warning("store: \"", key, "\" is not a list of names (\"", Log::Printable(value),
                 "\"); the tools start from their defaults there");
    return {};
}

}  // namespace

void UITools::LoadData() {
    for (const std::string& name : ReadList(kUnlockedSkinsKey, false))
        UnlockSkin(name, false);
    for (const std::string& name : ReadList(kSelectedSkinsKey, false))
        SelectSkin(name);
    for (const std::string& name : ReadList(kNewSkinsKey, true))
        if (UIToolObject* tool = GetTool(name)) MarkAsNew(tool);
}

void UITools::Show() {
    // A screen that is on its way out is still active, so the second test lets it be opened again
    // before the hiding ends.
    if (gameObject()->activeSelf() && !hiding()) return;
    Haptics::Medium();
    UIScreen::Show();
    if (RectTransform* p = widgets_.panel.get()) {
        // A shrink left from hiding would pull against the growth, so it is stopped and the panel
        // starts again from zero.
        Tweens::Kill(p);
        p->set_localScale(Vector3::zero());
        Tweens::Scale(p, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void UITools::Hide() {
    if (!gameObject()->activeSelf()) return;
    if (RectTransform* p = widgets_.panel.get()) {
        Tweens::Kill(p);
        Tweens::Scale(p, 0.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
    }
    // An open picker is turned back to the grid, so the next opening starts with the tools.
    if (pickerOpen_) BackToTools();
    CheckNewSkins();
    // Picking a skin with its button does not save, so the choice is stored here.
    SaveData();
    UIScreen::Hide();
}
