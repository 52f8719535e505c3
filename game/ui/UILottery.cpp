/*
 * Runs a prize draw in which balls tumble in a drum and one of them, picked at random, is won
 * after a rewarded ad. LoadBalls builds the balls and FillBalls gives each its look and its name;
 * the name is what GivePrize later turns into an item or coins. Open starts a run, then WatchAD,
 * GiveBall, ShakeLottery, GetTreasure and Close follow one another through callbacks and timers.
 * drumTurning_ decides whether Update or the burst's tweens move the balls, and open_ lets Close
 * act once per run. Callbacks hold a Ref to the screen, since it may be destroyed before they
 * fire.
 */
#include "game/ui/UILottery.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/MoneyType.hpp"
#include "game/core/TimeManager.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIScreen.hpp"
#include "game/ui/UIShop.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// Compares without regard to case. The casts matter because tolower is undefined for negative char
// values other than EOF.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Searches depth first, the object itself before its children, and returns null if the whole
// subtree has no such component.
template <class T>
T* FirstInChildren(GameObject* go) {
    if (T* c = go->GetComponent<T>()) return c;
    for (Transform* child : go->transform()->children())
        if (T* c = FirstInChildren<T>(child->gameObject())) return c;
    return nullptr;
}

void SetLayerRecursive(GameObject* go, int layer) {
    go->set_layer(layer);
    for (Transform* child : go->transform()->children())
        SetLayerRecursive(child->gameObject(), layer);
}

// A whole number of degrees from -720 to 719, for the pieces' and balls' spin as they fly.
float SpinDegrees() {
    return static_cast<float>(Random::Range(-720, 720));
}

}  // namespace

void UILottery::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

void UILottery::Awake() {
    instance = this;
}

void UILottery::OnDestroy() {
    // A lottery torn down in its slow motion must not leave the game slowed.
    if (slowMotion_) HC::Core::TimeManager::SetTimescale(1);
    // The delayed steps are targeted at this object, so a pending draw or close dies with it.
    // Fades on other widgets are not covered by this; their callbacks check their Ref instead.
    Tweens::Kill(this);
}

// Picks evenly among the slots whose item is still locked and not named in bans. Returns null
// without a shop or when no slot qualifies, and in that case draws nothing from the random
// sequence.
UIShopSlot* UILottery::GetRandomLockedSlot(const UIShop* shop, int category,
                                           const std::vector<std::string>& bans) {
    if (!shop) return nullptr;
    std::vector<UIShopSlot*> locked;
    for (UIShopSlot* slot : shop->GetCategorySlots(category, false))
        if (slot->item && !slot->item->unlocked &&
            std::find(bans.begin(), bans.end(), slot->item->name) == bans.end())
            locked.push_back(slot);
    if (locked.empty()) return nullptr;
    return locked[static_cast<size_t>(Random::Range(0, static_cast<int>(locked.size())))];
}

// Needs widgets_.lottery and a prefab, and is meant for one call per lottery, because balls_ and
// ballPhase_ are appended to. The six places are the drum's centre and points 42 units from it, in
// the local space of the lottery root. They are indexed by ball number without a check, so
// kMaxBalls must not exceed them.
void UILottery::LoadBalls(int count, const BallTemplate& refPrefab) {
    if (!widgets_.lottery || !refPrefab) return;
    Transform* root = widgets_.lottery->transform();
    const Vector3 p0 =
        widgets_.sphere ? root->InverseTransformPoint(widgets_.sphere->position()) : Vector3::zero();
    spawnPositions_ = {p0,
                       p0 + Vector3(42, 0, 0),
                       p0 - Vector3(42, 0, 0),
                       p0 + Vector3(0, 42, 0),
                       p0 - Vector3(0, 42, 0),
                       p0 + Vector3(0, 0, 42)};
    partsPositions_.clear();
    partsRotations_.clear();
    // Records where each part rests, so that GiveBall can put them back before a burst moves them.
    // A missing part still gets an entry, which keeps the indexes in step with lotteryParts.
    for (const auto& part : widgets_.lotteryParts) {
        partsPositions_.push_back(part ? part->transform()->localPosition() : Vector3::zero());
        partsRotations_.push_back(part ? part->transform()->localEulerAngles() : Vector3::zero());
    }
    count = std::min(count, kMaxBalls);
    for (int i = 0; i < count; ++i) {
        GameObject* ball = refPrefab(root);
        if (!ball) continue;
        ball->transform()->set_localPosition(spawnPositions_[static_cast<size_t>(i)]);
        ball->transform()->set_localScale(Vector3::one() * 70);
        SetLayerRecursive(ball, widgets_.lottery->layer());
        balls_.emplace_back(ball);
        // Spread by place, not drawn: building the machine must not move the shared random sequence.
        ballPhase_.push_back(0.3f + 0.7f * static_cast<float>(i) / kMaxBalls);
    }
}

// Builds the skin's preview only to borrow its mesh and materials, then destroys it at once. The
// search goes through children because the preview's root need not carry the mesh itself. Without
// a skin, a preview, or both components in it, the ball keeps its present look.
void UILottery::Dress(GameObject* ball, HC::Core::ISkin* skin) {
    SkinPrefab prefab = skin ? skin->GetPreview() : SkinPrefab{};
    GameObject* model = prefab ? prefab(nullptr) : nullptr;
    if (!model) return;
    MeshFilter* from = FirstInChildren<MeshFilter>(model);
    MeshRenderer* look = FirstInChildren<MeshRenderer>(model);
    if (from && look) {
        if (auto* to = ball->GetComponent<MeshFilter>()) to->set_sharedMesh(from->sharedMesh());
        if (auto* r = ball->GetComponent<MeshRenderer>()) r->set_sharedMaterials(look->sharedMaterials());
    }
    GameObject::DestroyImmediate(model);
}

void UILottery::FillBalls(int count, const std::vector<HC::Core::ISkin*>& skins) {
    for (const auto& b : balls_)
        if (b) b->SetActive(true);
    std::vector<std::string> bans = {"Ball_0",  "Ball_1",  "Ball_2",  "Ball_3",  "Ball_4",  "Ball_6",
                                     "Ball_9",  "Ball_10", "Ball_11", "Ball_12", "Ball_13", "Ball_14",
                                     "Ball_15", "Ball_16", "Ball_17", "Ball_18", "Ball_19", "Ball_20"};
    UIShop* shop = UIManager::GetModule<UIShop>();
    count = std::min(count, static_cast<int>(balls_.size()));
    int dressed = 0;
    // Asked with no bans, so it is true only when no item in the category is locked. If the only
    // locked items are banned ones, it is false, the first draw below finds no slot, and the balls
    // up to count are all hidden.
    const bool nothingLocked = !GetRandomLockedSlot(shop, kCategory, {});
    for (int i = 0; i < count && shop; ++i) {
        GameObject* ball = balls_[static_cast<size_t>(i)].get();
        if (!ball) break;
        ball->transform()->set_localPosition(spawnPositions_[static_cast<size_t>(i)]);
        ball->transform()->set_localScale(Vector3::one() * 80);
        if (nothingLocked) {
            // Every boat is owned: the balls stay as they are, coin balls.
            ball->name = kCoinBallName;
            ++dressed;
            continue;
        }
        UIShopSlot* slot = GetRandomLockedSlot(shop, kCategory, bans);
        if (!slot) break;
        const std::string name = slot->item->name;
        // Banning each drawn name keeps two balls from offering the same item. With four eligible
        // items and a count of six, balls 0 to 3 are dressed and the loop at the end hides balls 4
        // and 5.
        bans.push_back(name);
        for (HC::Core::ISkin* skin : skins)
            if (skin && SameName(skin->GetName(), name)) {
                Dress(ball, skin);
                break;
            }
        // Set even when no skin matched, since GivePrize finds the prize by this name and not by
        // the ball's look.
        ball->name = name;
        ++dressed;
    }
    for (int i = dressed; i < count; ++i)
        if (GameObject* ball = balls_[static_cast<size_t>(i)].get()) ball->SetActive(false);
}

// The pointers are for use straight away. FadeLottery wraps them in Refs before handing them to a
// delayed callback.
std::vector<GameObject*> UILottery::ActiveBalls() const {
    std::vector<GameObject*> out;
    for (const auto& b : balls_)
        if (b && b->activeSelf()) out.push_back(b.get());
    return out;
}

void UILottery::Open() {
    if (widgets_.lottery) widgets_.lottery->SetActive(true);
    gameObject()->SetActive(true);
    RunLottery();
}

void UILottery::RunLottery() {
    UIShop* shop = UIManager::GetModule<UIShop>();
    // Without a shop, a slot from its state or an active ball, the run ends before it starts.
    // onLotteryClose is still raised, so listeners hear of the end even though nothing was shown.
    if (!shop || !shop->State().GetRandomSlot(kCategory, {}) || ActiveBalls().empty()) {
        if (widgets_.lottery) widgets_.lottery->SetActive(false);
        onLotteryClose.Invoke();
        return;
    }
    open_ = true;
    lastPrize_.clear();
    treasureBall_ = nullptr;
    rolledBall_ = nullptr;
    if (widgets_.lotteryCamera) widgets_.lotteryCamera->set_enabled(true);
    if (widgets_.lotteryStatic) widgets_.lotteryStatic->SetActive(true);
    if (widgets_.lotteryPartsGroup) widgets_.lotteryPartsGroup->SetActive(false);
    if (widgets_.foreground) widgets_.foreground->raycastTarget = true;
    if (widgets_.prizeText) widgets_.prizeText->gameObject()->SetActive(false);
    if (CanvasGroup* bc = widgets_.buttonCanvas.get()) {
        bc->gameObject()->SetActive(true);
        bc->interactable = true;
        bc->alpha = 1;
    }
    if (widgets_.fx) widgets_.fx->Play();
    if (widgets_.openFx) widgets_.openFx->Play();
    if (widgets_.adButton) widgets_.adButton->PlayAnimation(true);
    if (Text* link = widgets_.noThanks.get()) {
        Button* b = link->GetComponent<Button>();
        if (b) b->interactable = false;
        link->color = Color(1, 1, 1, 0);
        RevealDeclineLink(link, 4.0f).SetTarget(this);
    }
    if (widgets_.group) UITweens::Fade(widgets_.group.get(), 1, 0.25f).SetUpdate(true);
    FadeLottery(true);
}

void UILottery::FadeLottery(bool show) {
    std::vector<GameObject*> active = ActiveBalls();
    Ref<UILottery> self(this);
    if (show) {
        if (widgets_.lotteryGraphic) widgets_.lotteryGraphic->SetActive(false);
        if (widgets_.foreground) widgets_.foreground->color = Color(1, 1, 1, 1);
        for (GameObject* b : active)
            b->SetActive(false);
        std::vector<Ref<GameObject>> shown(active.begin(), active.end());
        Tweens::DelayedCall(
            0.25f,
            [self, shown] {
                if (!self) return;
                for (const auto& b : shown)
                    if (b) b->SetActive(true);
                if (self->widgets_.lotteryGraphic) self->widgets_.lotteryGraphic->SetActive(true);
                self->drumTurning_ = true;
            },
            true)
            .SetTarget(this);
        if (Image* veil = widgets_.foreground.get())
            UITweens::Fade(veil, 0, 0.3f).SetDelay(0.25f).SetUpdate(true).OnComplete([self] {
                if (self && self->widgets_.foreground) self->widgets_.foreground->raycastTarget = false;
            });
        return;
    }
    std::vector<Ref<GameObject>> hidden(active.begin(), active.end());
    auto hide = [self, hidden] {
        if (!self) return;
        for (const auto& b : hidden)
            if (b) b->SetActive(false);
        if (self->widgets_.lotteryGraphic) self->widgets_.lotteryGraphic->SetActive(false);
    };
    if (Image* veil = widgets_.foreground.get())
        UITweens::Fade(veil, 1, 0.25f).SetUpdate(true).OnComplete(hide);
    else
        hide();
}

void UILottery::FixedUpdate() {
    // The drum turns a whole turn a second about its x axis.
    if (drumTurning_ && widgets_.sphere) widgets_.sphere->Rotate(Vector3(360 * Time::fixedDeltaTime(), 0, 0));
}

void UILottery::Update() {
    if (!drumTurning_ || !widgets_.lottery) return;
    // The balls tumble round the drum, each on a loop of its own, until the draw.
    tumble_ += Time::unscaledDeltaTime();
    for (size_t i = 0; i < balls_.size() && i < spawnPositions_.size(); ++i) {
        GameObject* b = balls_[i].get();
        // The rolled ball is left where it is while the machine shakes.
        if (!b || !b->activeSelf() || b == rolledBall_.get()) continue;
        const float k = ballPhase_[i];
        // Speed and starting angle differ by ball: ball 0 has k = 0.3, so its angle grows by 3.1
        // radians a second, a turn in about two seconds. All of them circle the drum's centre,
        // within 45 units either way in x and z and from 75 below to 35 above in y. The 0.7 on x
        // keeps the path from repeating every turn.
        const float a = tumble_ * (2.5f + 2 * k) + static_cast<float>(i) * 1.7f;
        const Vector3 centre = spawnPositions_[0];
        b->transform()->set_localPosition(
            centre + Vector3(std::sin(a * 0.7f) * 45, std::cos(a) * 55 - 20, std::sin(a) * 45));
        b->transform()->set_localEulerAngles(Vector3(a * 90, a * 60 * k, 0));
    }
}

void UILottery::WatchAD() {
    // The ad's answer may come after this screen is gone; the Ref is then null and the result is
    // dropped.
    Ref<UILottery> self(this);
    if (widgets_.adButton && widgets_.adButton->button) widgets_.adButton->button->interactable = false;
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (self) self->GiveBall(success);
        },
        kPlacement);
}

// An ad that did not succeed closes the lottery with no prize. An empty machine closes too,
// because the draw below needs at least one ball.
void UILottery::GiveBall(bool success) {
    if (!success) {
        Close();
        return;
    }
    if (CanvasGroup* bc = widgets_.buttonCanvas.get()) {
        bc->interactable = false;
        bc->gameObject()->SetActive(false);
    }
    std::vector<GameObject*> active = ActiveBalls();
    if (active.empty()) {
        Close();
        return;
    }
    // This is the real draw, and the prize is fixed from here on; what follows only reveals it.
    rolledBall_ = active[static_cast<size_t>(Random::Range(0, static_cast<int>(active.size())))];
    for (size_t i = 0; i < widgets_.lotteryParts.size() && i < partsPositions_.size(); ++i)
        if (GameObject* part = widgets_.lotteryParts[i].get()) {
            part->transform()->set_localPosition(partsPositions_[i]);
            part->transform()->set_localEulerAngles(partsRotations_[i]);
        }
    ShakeLottery();
}

void UILottery::ShakeLottery() {
    if (widgets_.lotteryGraphic)
        Tweens::ShakePosition(widgets_.lotteryGraphic->transform(), 1, 0.1f, 20, 90, true).SetUpdate(true);
    Tweens::DelayedCall(1.0f, this, &UILottery::GetTreasure, true).SetTarget(this);
}

void UILottery::GetTreasure() {
    treasureBall_ = rolledBall_;
    rolledBall_ = nullptr;
    // Must be cleared before the tweens start, or Update would overwrite the balls' positions and
    // angles on every frame.
    drumTurning_ = false;
    GameObject* winner = treasureBall_.get();
    const Vector3 centre =
        widgets_.lotteryPartsGroup ? widgets_.lotteryPartsGroup->transform()->position() : Vector3::zero();
    for (GameObject* b : ActiveBalls()) {
        if (b == winner) continue;
        Transform* t = b->transform();
        Vector3 d = t->position() - centre;
        // A ball lying on the centre has no direction to normalise, so it flies straight up.
        d = d.magnitude() > 1e-5f ? d.normalized() : Vector3(0, 1, 0);
        Tweens::MoveLocal(t, d * 1600, 2).SetRelative().SetEase(Ease::InSine).SetUpdate(true);
        const float r = SpinDegrees();
        Tweens::RotateLocal(t, Vector3(r, r, r), 2, RotateMode::FastBeyond360).SetRelative().SetUpdate(true);
    }
    if (winner) {
        Transform* t = winner->transform();
        // The scale and the move end at absolute values, so the winner arrives at the same spot
        // and size wherever its tumble had left it.
        Tweens::Scale(t, Vector3(130, 130, 130), 0.5f)
            .SetDelay(0.6f)
            .SetEase(Ease::OutBack, 4)
            .SetUpdate(true);
        Tweens::RotateLocal(t, Vector3(0, 0, 90), 1, RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental)
            .SetUpdate(true);
        Tweens::MoveLocal(t, Vector3(0, 10, -440.8f), 0.5f).SetUpdate(true);
    }
    if (widgets_.lotteryStatic) widgets_.lotteryStatic->SetActive(false);
    if (widgets_.lotteryPartsGroup) widgets_.lotteryPartsGroup->SetActive(true);
    for (const auto& p : widgets_.lotteryParts) {
        GameObject* part = p.get();
        if (!part) continue;
        Transform* t = part->transform();
        Vector3 d = t->position() - centre;
        d = d.magnitude() > 1e-5f ? d.normalized() : Vector3(0, 1, 0);
        // Parts drift at most 18 * 0.2 = 3.6 units sideways but up to 18 in y and z. A direction
        // of (0.8, 0.6, 0) gives a move of (3.6, 10.8, 0).
        const Vector3 move(18 * std::clamp(d.x, -0.2f, 0.2f), 18 * d.y, 18 * d.z);
        Tweens::MoveLocal(t, move, 2).SetRelative().SetEase(Ease::InSine).SetUpdate(true);
        const float r = SpinDegrees();
        Tweens::RotateLocal(t, Vector3(r, r, r), 2, RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Ease::InSine)
            .SetUpdate(true);
    }
    if (widgets_.boomFX) widgets_.boomFX->Play();
    // Tells Close and OnDestroy that they have a time scale to restore.
    slowMotion_ = true;
    HC::Core::TimeManager::PlaySlowmotion(0.15f, 2, options_.SlowmotionCurve, nullptr);
    Haptics::Light();
    // Granted at the burst and not on closing, so the prize does not depend on the timer below
    // running. That timer's 3.5 seconds leave room for the two-second flights.
    GivePrize(winner ? winner->name : std::string());
    Tweens::DelayedCall(3.5f, this, &UILottery::Close, true).SetTarget(this);
}

// The coin ball pays into the shop's wallet; any other name is bought as an item. lastPrize_ and
// the caption are set only when something was really gained, and an empty caption hides the text.
void UILottery::GivePrize(const std::string& name) {
    UIShop* shop = UIManager::GetModule<UIShop>();
    lastPrize_.clear();
    std::string caption;
    if (name == kCoinBallName) {
        if (ICurrency* wallet = shop ? shop->Rules().Wallet() : nullptr) {
            wallet->AddMoneys(kCoinPrize, MoneyType::MainCurrency, 1.0f);
            lastPrize_ = name;
            caption = "+" + std::to_string(kCoinPrize);
        }
    } else if (shop) {
        UIShopSlot* slot = shop->GetItemSlot(name);
        const bool locked = slot && slot->item && !slot->item->unlocked;
        shop->BuyInstant(name, true, "random_ads");
        // Compares the lock before and after the purchase, so an item already owned, or one
        // BuyInstant did not unlock, does not count as won.
        if (locked && slot->item->unlocked) {
            lastPrize_ = name;
            caption = name;
        }
    }
    if (Text* t = widgets_.prizeText.get()) {
        t->text = caption;
        t->gameObject()->SetActive(!caption.empty());
    }
}

// Several paths end here, among them a failed ad and the timer set at the burst. The first call
// clears open_, so later ones do nothing and onLotteryClose is raised once per run. Listeners hear
// it before the fade, while the lottery is still on screen.
void UILottery::Close() {
    if (!open_) return;
    open_ = false;
    // The burst's slow motion ends with the lottery, whatever its curve reached.
    if (slowMotion_) {
        // Cleared so that OnDestroy does not set the time scale again long after this run has
        // ended.
        slowMotion_ = false;
        HC::Core::TimeManager::SetTimescale(1);
    }
    onLotteryClose.Invoke();
    FadeLottery(false);
    if (widgets_.buttonCanvas) widgets_.buttonCanvas->interactable = false;
    if (widgets_.fx) widgets_.fx->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    Ref<UILottery> self(this);
    if (CanvasGroup* g = widgets_.group.get()) {
        // The 0.25 second delay lets the veil close first; the objects go off about 0.8 seconds
        // after the call. When the lottery closes without a draw, the drum keeps turning until
        // this point.
        UITweens::Fade(g, 0, 0.55f).SetDelay(0.25f).SetUpdate(true).OnComplete([self] {
            if (!self) return;
            if (self->widgets_.lottery) self->widgets_.lottery->SetActive(false);
            self->drumTurning_ = false;
            if (self->widgets_.sphere) Tweens::Kill(self->widgets_.sphere.get());
            if (self->widgets_.lotteryCamera) self->widgets_.lotteryCamera->set_enabled(false);
            if (self->widgets_.adButton) self->widgets_.adButton->StopAnimation(true);
            self->gameObject()->SetActive(false);
        });
    }
}
