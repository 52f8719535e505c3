#pragma once
// Layouts of the shared widgets, in the screens' palette: the shining call-to-action button, the point
// progress bar, a tab strip with badges and a swiped pager. Reward screens and the shop build on these.
#include <functional>
#include <string>
#include <vector>

#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIProgress.hpp"
#include "game/ui/UIRefusedPress.hpp"
#include "game/ui/UIScrollSwipe.hpp"
#include "game/ui/UIToggles.hpp"
#include "game/ui/UiKit.hpp"

namespace uikit {

inline const Color kDanger = Color(0.95f, 0.31f, 0.29f, 1);  // red badge, failure
inline const Color kMuted = Color(0.62f, 0.67f, 0.76f, 1);   // an unselected tab, a spent button

// A BigButton that shines and punches: the flare sweeps inside the face (clipped), the flash covers it.
// It plays from its first activation; its button is `->button`.
UIPerfectButton* CtaButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                           Vector2 size, Color color, const std::string& caption,
                           std::shared_ptr<engine::ui::Sprite> icon = nullptr);

// A CtaButton without the drop shadow BigButton lays beside it, for a button that is shown and hidden
// or shares its place with another one: a shadow left behind marks the empty place, and one laid after
// the other button's face darkens that face as if it were disabled.
UIPerfectButton* FlatCtaButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                               Vector2 size, Color color, const std::string& caption,
                               std::shared_ptr<engine::ui::Sprite> icon = nullptr);

// While `refuses` holds, a press on `b` shakes it and shows "Not enough coins" on a dark tag just above it.
UIRefusedPress* NotEnoughCoins(engine::ui::Button* b, std::function<bool()> refuses);

// `points` round points evenly spread over a `width` wide bar, a slider under them and the percentage
// at its right. Call Initialize on the result to show progress.
UIProgress* ProgressBar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, float width,
                        int points);

// A row of tabs, one per caption, each a button that switches to it, with a red badge (hidden) in its
// corner. The strip's OnSwitch says which tab was picked.
UIToggles* Tabs(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                const std::vector<std::string>& captions);

// A clipped, horizontally swiped window of `pageCount` pages of its own size with indicator dots under
// it. `pageRoots` receives each page's rectangle to fill.
UIScrollSwipe* Pager(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                     int pageCount, std::vector<Transform*>* pageRoots);

}  // namespace uikit
