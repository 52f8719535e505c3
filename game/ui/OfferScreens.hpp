#pragma once
// Layouts of the screens around a race's start and end: the tutorial hand over the start screen, the
// settings panel, the rating request and the revive offer.
#include <memory>
#include <string>

#include "engine/core/Transform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/ui/UIRateUs.hpp"
#include "game/ui/UIReviveScreen.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/UITutorial.hpp"

class UILinkDialog;
class UIToggles;

HC::Core::UITutorial* BuildTutorial(engine::Transform* canvas);
// The panel with its own switches (music, sounds, haptics) on one tab and the comfort switches on the
// other.
UISettings* BuildSettings(engine::Transform* canvas);
UIRateUs* BuildRateUs(engine::Transform* canvas);
UIReviveScreen* BuildRevive(engine::Transform* canvas);
// Splits the settings' rows over two tabs under the title: the first `firstTabRows` rows under the first
// caption, the rest under the second; the card keeps the height of the longer tab.
UIToggles* AddSettingsTabs(UISettings* settings, int firstTabRows, const std::string& first,
                           const std::string& second);
// The dialog that shows a web address where nothing opens links; registered with WebLinks.
UILinkDialog* BuildLinkDialog(engine::Transform* canvas);

// The comfort switches under the settings panel's own: each one reads and writes the store at once.
void AddComfortRows(UISettings* settings);
// The next row of the settings panel, under the ones already there (the panel grows to fit): an icon,
// a caption and an on/off switch. Bind the switch with UISettings::AddRow.
engine::ui::Toggle* AddSettingsRow(UISettings* settings, const std::string& caption,
                                   std::shared_ptr<engine::ui::Sprite> icon);
