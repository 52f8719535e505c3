#pragma once
// The shop's catalogue, read from assets/shop.json: categories of pages of skins, each skin a model of
// ours (SkinModels) with its unlock kind, weight and icon. A problem in the file is reported with its
// file and field; the item or page it spoils is left out (or given a default) and the rest loads.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DataReader.hpp"
#include "game/builders/SkinModels.hpp"
#include "game/ui/ShopState.hpp"

struct ShopCatalogue {
    bool shareCategoriesSelectedItem = false;
    std::vector<ShopCategory> categories;
    // What each skin dresses, by item name.
    std::map<std::string, SkinLook> looks;

    static ShopCatalogue Read(const engine::DataReader& data);
    // The shipped catalogue, read once per process with its icons rendered from the models (plain
    // pictures without a GL context); empty, with a log line, when the file is missing.
    static const ShopCatalogue& Shipped();
    // Drops the process-wide copy (tests that change the assets).
    static void Forget();

    const SkinLook* Look(const std::string& itemName) const;
};
