#pragma once
// Random identities for the bots: names drawn without repetition from word lists (one entry per
// line) and a random country flag. One per scene, published in instance when created.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace engine::ui {
class Sprite;
}

// The text of a word-list file, kept as it was read.
struct TextAsset {
    std::string name;
    std::string text;
    // <assets>/<relativePath>; an empty asset (logged) when the file cannot be read.
    static TextAsset Load(const std::string& relativePath);
};

class Names : public engine::Behaviour {
public:
    static inline engine::Ref<Names> instance;

    TextAsset femaleNamesAsset, maleNamesAsset, lastNamesAsset, hobbies;
    std::vector<std::shared_ptr<engine::ui::Sprite>> countries;

    // Built from the assets on first use; absent until then.
    std::optional<std::vector<std::string>> femaleNames, maleNames, lastNames, hobbiesStrings;

    // A random entry, removed from its list. An exhausted list is built again from its asset, so names
    // repeat only after every one has been handed out.
    std::string GetMaleName();
    std::string GetFemaleName();
    std::string GetLastName();
    // A random hobby; hobbies stay in their list.
    std::string GetHobby();
    // A uniformly drawn flag; null when there are none.
    std::shared_ptr<engine::ui::Sprite> GetCountries();
    // Keeps in the female list only entries of at most 10 characters (UTF-16 code units).
    void RemoveOversize();

    void Awake() override;

    // The lines of a text: split at every line feed, pieces kept unchanged (carriage returns and empty
    // pieces included).
    static std::vector<std::string> SplitLines(const std::string& text);
    // Length of UTF-8 text in UTF-16 code units.
    static size_t Utf16Length(const std::string& text);

private:
    static std::string Draw(std::optional<std::vector<std::string>>& list, const TextAsset& asset,
                            bool remove);
};
