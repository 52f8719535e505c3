/*
 * Turns the shop's data file into categories, pages and items, and keeps one process-wide copy of
 * the result. Read walks the data from the outside in, with the Read helpers checking one level
 * each; bad data is reported, then replaced by a default or dropped with the item, page or
 * category that holds it. What survives obeys rules later code can lean on: a category has a page,
 * a page has an item and a price, and item names are unique across the shop. Shipped fills the
 * shared copy on first use and Forget empties it.
 */
#include "game/ui/ShopCatalogue.hpp"

#include <cmath>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/Resources.hpp"
#include "game/ui/ShopSavedState.hpp"
#include "game/ui/SkinIcons.hpp"

using engine::DataReader;

namespace {

using Page = ShopPage;

// A missing part counts as "hull". An unknown one gives nullopt, and Read then skips the whole
// category, since its items could not be matched to a body part.
std::optional<SkinLook::Part> ReadPart(const DataReader& category) {
    const std::string part = category.GetString("part", "hull");
    if (part == "hull") return SkinLook::Part::Hull;
    if (part == "suit") return SkinLook::Part::Suit;
    if (part == "helmet") return SkinLook::Part::Helmet;
    category.Report("part", "should be \"hull\", \"suit\" or \"helmet\"");
    return std::nullopt;
}

// The default is tested last, so an unknown word is reported but still ends up as FreeSkinAD; the
// page is kept either way.
Page::ButtonsType ReadButtons(const DataReader& page) {
    const std::string kind = page.GetString("buttons", "FreeSkinAD", DataReader::Optional);
    if (kind == "FreeMoneysAD") return Page::ButtonsType::FreeMoneysAD;
    if (kind == "Hidden") return Page::ButtonsType::Hidden;
    if (kind != "FreeSkinAD")
        page.Report("buttons", "should be FreeSkinAD, FreeMoneysAD or Hidden; using FreeSkinAD");
    return Page::ButtonsType::FreeSkinAD;
}

// Builds one item, or returns null when its name or model is unusable. `names` and `looks` belong
// to the caller and are shared by all categories, so both gather entries over the whole read.
std::shared_ptr<UIShopItem> ReadItem(const DataReader& data, SkinLook::Part part,
                                     std::set<std::string>& names, std::map<std::string, SkinLook>& looks) {
    auto item = std::make_shared<UIShopItem>();
    item->name = data.GetString("name", "");
    // The name is checked before anything else because it keys both `names` and `looks`; a ',' or
    // '&' in it is refused by the rules of the saved state.
    if (!ShopSavedState::IsValidName(item->name)) {
        data.Report("name", "should be a non-empty name without ',' or '&'; the item is left out");
        return nullptr;
    }
    if (!names.insert(item->name).second) {
        data.Report("name", "\"" + item->name + "\" is already an item of the shop; this one is left out");
        return nullptr;
    }
    std::optional<SkinLook> look = SkinModels::Read(data.Child("model"), part, item->name);
    if (!look) {
        data.Report("model", "the item is left out");
        return nullptr;
    }
    item->selectedByDefault = data.GetBool("default", false, DataReader::Optional);
    const int videos = data.GetInt("video", 0, DataReader::Optional);
    const int level = data.GetInt("level", 0, DataReader::Optional);
    // With video 3 alone the item needs three videos, with level 5 alone it needs level 5. With
    // both, or with a negative number, neither flag is set and the item stays a coin item. A
    // negative video count blames "video"; the other cases blame "level".
    if (videos < 0 || level < 0 || (videos > 0 && level > 0)) {
        data.Report(
            videos < 0 ? "video" : "level",
            "an item is unlocked by a positive number of videos or by a level, not both; using coins");
    } else if (videos > 0) {
        item->onlyForVideo = true;
        item->requiredWatchedVideos = videos;
    } else if (level > 0) {
        item->onlyForPassedLevel = true;
        item->requiredLevelToPass = level;
    }
    item->weight = data.GetFloat("weight", 0, DataReader::Optional);
    // NaN or infinity would spread through any sum or comparison made with the weight, so it
    // becomes 0.
    if (!std::isfinite(item->weight)) {
        data.Report("weight", "should be a finite number; using 0");
        item->weight = 0;
    }
    item->iconRotation = data.GetVector3("iconRotation", {}, DataReader::Optional);
    item->iconScale = data.GetFloat("iconScale", 1, DataReader::Optional);
    item->previewScale = data.GetFloat("previewScale", 1, DataReader::Optional);
    // The lambda captures its own copy of the look, because `look` is a local that is gone by the
    // time the model is built.
    const SkinLook built = *look;
    item->skinPrefab = [built](engine::Transform* parent) { return SkinModels::BuildModel(built, parent); };
    looks[item->name] = built;
    return item;
}

}  // namespace

// Reads the whole catalogue without touching the shared copy, so it can be called on any data.
// Categories, pages and items keep the order they have in the file.
ShopCatalogue ShopCatalogue::Read(const DataReader& data) {
    ShopCatalogue catalogue;
    catalogue.shareCategoriesSelectedItem =
        data.GetBool("shareCategoriesSelectedItem", false, DataReader::Optional);
    std::set<std::string> names, categoryNames;
    for (const DataReader& c : data.Items("categories")) {
        ShopCategory category;
        category.categoryName = c.GetString("name", "");
        if (!ShopSavedState::IsValidName(category.categoryName) ||
            !categoryNames.insert(category.categoryName).second) {
            c.Report(
                "name",
                "should be a name of its own (it ends the category's saved keys); the category is left out");
            continue;
        }
        std::optional<SkinLook::Part> part = ReadPart(c);
        if (!part) continue;
        for (const DataReader& p : c.Items("pages")) {
            Page page;
            page.pageName = p.GetString("name", "", DataReader::Optional);
            page.pageColor = p.GetColor("color", engine::Color::white(), DataReader::Optional);
            page.buttonsType = ReadButtons(p);
            for (const DataReader& price : p.Items("prices")) {
                // The fallback -1 lies outside the valid range, so an unreadable price takes the
                // same path as a negative one: reported, then stored as 0.
                int value = price.AsInt(-1);
                if (value < 0) {
                    price.Report("", "a price should be a whole number of coins, 0 or more; using 0");
                    value = 0;
                }
                page.price.push_back(value);
            }
            if (page.price.empty()) {
                p.Report("prices", "a page needs at least one price; using 0");
                page.price.push_back(0);
            }
            for (const DataReader& i : p.Items("items"))
                if (auto item = ReadItem(i, *part, names, catalogue.looks)) page.items.push_back(item);
            // Dropping empty pages here, and empty categories below, is what makes the two front()
            // calls further down valid.
            if (page.items.empty()) {
                p.Report("items", "the page has no usable item and is left out");
                continue;
            }
            category.pages.push_back(std::move(page));
        }
        if (category.pages.empty()) {
            c.Report("pages", "the category has no usable page and is left out");
            continue;
        }
        bool hasDefault = false;
        for (const Page& page : category.pages)
            for (const auto& item : page.items)
                hasDefault = hasDefault || item->selectedByDefault;
        // Each category needs something to wear from the start. The first item of the first page
        // takes the role, and its video and level conditions are cleared so that nothing stands
        // between a new player and it.
        if (!hasDefault) {
            c.Report("pages", "no item is the default one a new player wears; using the first item");
            UIShopItem& first = *category.pages.front().items.front();
            first.selectedByDefault = true;
            first.onlyForVideo = first.onlyForPassedLevel = false;
        }
        catalogue.categories.push_back(std::move(category));
    }
    return catalogue;
}

namespace {
// A static inside a function is created on first call, so the slot is ready whatever order the
// program's globals are initialised in.
std::unique_ptr<ShopCatalogue>& ShippedSlot() {
    static std::unique_ptr<ShopCatalogue> shipped;
    return shipped;
}
}  // namespace

const ShopCatalogue& ShopCatalogue::Shipped() {
    std::unique_ptr<ShopCatalogue>& shipped = ShippedSlot();
    if (shipped) return *shipped;
    // The empty catalogue goes into the slot before the file is loaded. A failed load is therefore
    // remembered too: later calls return the empty one without trying or logging again, until
    // Forget.
    shipped = std::make_unique<ShopCatalogue>();
    std::optional<DataReader> data = engine::Resources::LoadAsset("shop.json");
    if (!data) {
        engine::Log::Error("Shop: no usable shop.json; the shop has nothing to sell");
        return *shipped;
    }
    *shipped = Read(*data);
    // Runs on the stored categories, after the assignment, so the icons belong to the items that
    // callers will see.
    SkinIcons::RenderAll(shipped->categories);
    return *shipped;
}

// References and look pointers obtained from Shipped dangle after this; ask for them again.
void ShopCatalogue::Forget() {
    ShippedSlot().reset();
}

// The pointer leads into the map and lives as long as the catalogue; an unknown name gives null.
const SkinLook* ShopCatalogue::Look(const std::string& itemName) const {
    auto it = looks.find(itemName);
    return it == looks.end() ? nullptr : &it->second;
}

namespace {
// Read from shop.json again when next asked for.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("ShopCatalogue", engine::Statics::Order::Game, [] { ShopCatalogue::Forget(); });
}  // namespace
