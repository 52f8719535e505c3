#include "game/drive/Autopilot.hpp"
#include "game/drive/HumanDriver.hpp"
#include "game/drive/SteeringFinger.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIRaceReward.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/GameObject.hpp"
#include "engine/core/JsonText.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/levels/LevelData.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RunRecorder.hpp"
#include "game/ui/ShopScreen.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIOfflineEarnings.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIReviveScreen.hpp"

using namespace engine;
using HC::Core::User;

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr float kMaxFingerStep = 0.35f;
// Room kept between an obstacle's side and the boat's centre (metres).
constexpr float kClearance = 1.1f;
// A rival's half width across the slide for passing it: with the clearance, 1.9 m either side of its
// centre, just clear of the punch's reach (1.65 m for a bot, which is 1.3 times a boat).
constexpr float kRivalHalfWidth = 0.8f;
// Obstacles this close after the nearest one ahead stand in one gate (metres along the course).
constexpr float kGateDepth = 6.0f;
// Share of the steering error corrected per frame: more makes the boat weave.
constexpr float kSteerGain = 0.3f;
// Sideways speed asked for per metre off the wanted line (1/s), and its bound (m/s).
constexpr float kLineGain = 1.8f;
constexpr float kMaxSideways = 5.0f;

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// The screen point (pixels, bottom-left origin) at the centre of a control on the overlay canvas.
Vector2 ScreenPointOf(const Component* c) {
    const Vector3 p = c->transform()->position();
    return {p.x, p.y};
}

bool FullyShown(const UIScreen* s) {
    return s && s->gameObject()->activeInHierarchy() && s->canvas && s->canvas->alpha >= 0.999f &&
           s->canvas->interactable;
}

ui::Button* ButtonOf(const UIScreen* s, const std::string& name) {
    for (ui::Button* b : s->GetComponentsInChildren<ui::Button>())
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

ui::Button* DoneButtonOf(const UIScreen* s) {
    return ButtonOf(s, "Done");
}

struct Obstacle {
    float at, x, halfWidth;
};

// Steers the person's boat along the course with one finger.
class Pilot {
public:
    explicit Pilot(AutopilotOptions::Driver driver) : driver_(driver) {}

    void Begin(const LevelData& level) {
        path_ = level.path;
        width_ = level.width;
        obstacles_.clear();
        for (const LevelObject& o : level.objects)
            if (o.kind == "deadly" || o.kind == "bouncer" || o.kind == "buoy")
                obstacles_.push_back({o.place.at, o.place.x, HalfWidthOf(o)});
        std::sort(obstacles_.begin(), obstacles_.end(),
                  [](const Obstacle& a, const Obstacle& b) { return a.at < b.at; });
        if (driver_ == AutopilotOptions::Driver::Center) obstacles_.clear();
        finger_ = {};
    }

    // Rivals on the course, passed like obstacles (a punch is the player's choice, not the pilot's).
    void Steer(ScriptedInput& input, Boat* boat, const std::vector<Ref<Boat>>& field = {}) {
        if (driver_ == AutopilotOptions::Driver::None) return;
        if (!boat || boat->isDead() || path_.frames().empty()) {
            Lift(input, input.frame());
            return;
        }
        if (finger_.PutDown(input)) return;
        // A line across the slide: the middle, or beside the next obstacle on its far side. The
        // boat's heading is measured from the slide's, so the pilot only has to hold a lateral place:
        // it asks for a sideways speed towards the line, and leans against the sideways speed the
        // boat already has.
        const Vector3 vel = boat->rg ? boat->rg->velocity() : Vector3();
        const float speed = vel.magnitude();
        const bool flying = !boat->_isGrounded;
        const float d = boat->courseDistance;
        const float lookAhead = std::max(8.0f, speed * (flying ? 1.0f : 0.4f));
        const TrackFrame ahead = path_.Sample(d + lookAhead);
        const float half = std::max(0.5f, (ahead.width > 0 ? ahead.width : width_) * 0.5f - 1.3f);
        rivals_.clear();
        if (driver_ == AutopilotOptions::Driver::Autopilot)
            for (const Ref<Boat>& other : field)
                if (other && other.get() != boat && !other->isDead() && other->onCourse() &&
                    other->courseDistance > d - 2 && other->courseDistance < d + 25)
                    rivals_.push_back({other->courseDistance, other->courseLateral, kRivalHalfWidth});
        const float target = TargetLateral(flying ? d + lookAhead * 0.6f : d, half, boat->courseLateral);
        const Vector3 forward = boat->courseAxis ? boat->courseAxis->forward() : Vector3::forward();
        const Vector3 right = boat->courseAxis ? boat->courseAxis->right() : Vector3::right();
        const float along = std::max(5.0f, Vector3::Dot(vel, forward));
        const float wantSideways =
            Mathf::Clamp((target - boat->courseLateral) * kLineGain, -kMaxSideways, kMaxSideways);
        const float wantYaw = std::atan2(wantSideways, along) * Mathf::Rad2Deg;
        const float haveYaw = std::atan2(Vector3::Dot(vel, right), along) * Mathf::Rad2Deg;
        const float yaw = wantYaw + (wantYaw - haveYaw);
        const float limit = static_cast<float>(std::max(1, boat->rotationLimit.y));
        const float wanted = Mathf::Clamp(yaw / limit, -1.0f, 1.0f);
        // The steering value moves by the finger's sideways travel (viewport widths) times this.
        const float perViewport = HC::Core::Settings::GetSettings()->rotateSpeed * Boat::kDragStep;
        finger_.Drag(input, Mathf::Clamp(kSteerGain * (wanted - boat->horizontalValue) / perViewport,
                                         -kMaxFingerStep, kMaxFingerStep));
    }

    void Lift(ScriptedInput& input, int frame) { finger_.Lift(input, frame); }

private:
    // The way through the next gate within 30 m: the nearest obstacle the boat is not level with and whatever
    // stands within a few metres after it, so a single obstacle is passed on its far side, a row
    // through its gap, and a chicane or a slalom one row at a time (taking two rows at once would see
    // no way through). Rivals are passed too while that leaves a way; one in the only gap is run into
    // (and punched). With nothing ahead, the middle of the slide.
    float TargetLateral(float d, float half, float now) const {
        std::vector<Obstacle> gate;
        float first = -1;
        for (const Obstacle& o : obstacles_) {
            // Level with an obstacle, the boat is clear of its front: on to the next gap.
            if (o.at + 0.2f < d || o.at > d + 30) continue;
            if (first < 0) first = o.at;
            if (o.at <= first + kGateDepth) gate.push_back(o);
        }
        if (gate.empty() && rivals_.empty()) return 0;
        std::vector<Obstacle> withRivals = gate;
        withRivals.insert(withRivals.end(), rivals_.begin(), rivals_.end());
        std::vector<std::pair<float, float>> gaps = GapsBeside(withRivals, half);
        if (gaps.empty() && !gate.empty()) gaps = GapsBeside(gate, half);
        if (gaps.empty()) {
            // No way through: the side away from the middle of what blocks it.
            const std::vector<Obstacle>& all = gate.empty() ? rivals_ : gate;
            float lo = 1e9f, hi = -1e9f;
            for (const Obstacle& o : all) {
                lo = std::min(lo, o.x - o.halfWidth);
                hi = std::max(hi, o.x + o.halfWidth);
            }
            return lo + hi >= 0 ? -half : half;
        }
        // Stay in the gap the boat is in when it is wide enough, else go for the nearest one, weighed
        // by its width.
        float best = 0, bestScore = -1e9f;
        for (const auto& [lo, hi] : gaps) {
            const float aim = Mathf::Clamp(now, lo + std::min(0.3f, (hi - lo) * 0.5f),
                                           hi - std::min(0.3f, (hi - lo) * 0.5f));
            const float score = std::min(hi - lo, 2.0f) - std::fabs(aim - now);
            if (score > bestScore) {
                bestScore = score;
                best = aim;
            }
        }
        return best;
    }
    // The free stretches across the slide (within `half` of the middle) beside the obstacles, with the
    // clearance kept.
    static std::vector<std::pair<float, float>> GapsBeside(const std::vector<Obstacle>& obstacles,
                                                           float half) {
        std::vector<std::pair<float, float>> blocked;
        for (const Obstacle& o : obstacles)
            blocked.push_back({o.x - o.halfWidth - kClearance, o.x + o.halfWidth + kClearance});
        std::sort(blocked.begin(), blocked.end());
        return HumanDriver::GapsBetween(blocked, half);
    }
    static float HalfWidthOf(const LevelObject& o) {
        if (o.size.x > 0) return o.size.x * 0.5f;
        if (o.kind == "deadly") return 0.6f;
        if (o.kind == "bouncer") return 0.8f;
        return 0.5f;  // a buoy
    }
    AutopilotOptions::Driver driver_;
    TrackPath path_;
    float width_ = 7;
    std::vector<Obstacle> obstacles_;
    std::vector<Obstacle> rivals_;
    SteeringFinger finger_;
};

// The level number (1-based, as the store holds it) of a level of the first pack, the one the game
// plays; an error message when the level cannot be raced as asked.
std::optional<int> StageNumberOf(const std::string& level, std::string& error) {
    std::optional<DataReader> packs = Resources::LoadAsset("stages.json");
    if (!packs) {
        error = "cannot read stages.json";
        return std::nullopt;
    }
    const std::vector<DataReader> list = packs->Items("stagesPacks");
    for (size_t p = 0; p < list.size(); ++p) {
        int number = 0;
        for (const DataReader& stage : list[p].Items("stageData")) {
            ++number;
            if (HC::Core::StageManager::ResourceName(stage.GetString("path", "")) != level) continue;
            if (p == 0) return number;
            error = "level '" + level + "' is in pack " + std::to_string(p) +
                    " of stages.json; the game races the levels of the first pack only";
            return std::nullopt;
        }
    }
    error = "no level named '" + level + "' in stages.json";
    return std::nullopt;
}

}  // namespace

std::vector<std::string> RaceableLevels() {
    std::vector<std::string> names;
    if (std::optional<DataReader> packs = Resources::LoadAsset("stages.json")) {
        const std::vector<DataReader> list = packs->Items("stagesPacks");
        if (!list.empty())
            for (const DataReader& stage : list.front().Items("stageData"))
                names.push_back(HC::Core::StageManager::ResourceName(stage.GetString("path", "")));
    }
    return names;
}

std::optional<AutopilotOptions::Driver> AutopilotOptions::ParseDriver(const std::string& name) {
    if (name == "autopilot") return Driver::Autopilot;
    if (name == "none") return Driver::None;
    if (name == "center") return Driver::Center;
    if (name == "human") return Driver::Human;
    return std::nullopt;
}

const char* AutopilotOptions::DriverName(Driver driver) {
    switch (driver) {
        case Driver::Autopilot:
            return "autopilot";
        case Driver::None:
            return "none";
        case Driver::Center:
            return "center";
        case Driver::Human:
            return "human";
    }
    return "autopilot";
}

std::string AutopilotReport::ToJson(bool withWallTime) const {
    std::ostringstream s;
    s << "{\"level\": \"" << JsonEscaped(level) << "\", \"level_number\": " << level_number
      << ", \"seed\": " << seed << ", \"result\": \"" << result << "\", \"place\": " << place
      << ", \"revives\": " << revives << ", \"race_time\": " << Number(race_time)
      << ", \"frames\": " << frames;
    if (withWallTime) s << ", \"wall_seconds\": " << Number(wall_seconds);
    s << ", \"boats\": [";
    for (size_t i = 0; i < boats.size(); ++i) {
        const BoatEntry& b = boats[i];
        s << (i ? ", " : "") << "{\"name\": \"" << JsonEscaped(b.name)
          << "\", \"bot\": " << (b.bot ? "true" : "false") << ", \"z\": " << Number(b.z)
          << ", \"alive\": " << (b.alive ? "true" : "false")
          << ", \"died_at\": " << (b.died_at ? Number(*b.died_at) : std::string("null"))
          << ", \"finished\": " << (b.finished ? "true" : "false") << ", \"cause\": \""
          << JsonEscaped(b.cause) << "\"}";
    }
    s << "], \"skins\": [";
    for (size_t i = 0; i < skins.size(); ++i)
        s << (i ? ", " : "") << "\"" << JsonEscaped(skins[i]) << "\"";
    s << "], \"coins_before\": " << coins_before << ", \"coins_after\": " << coins_after
      << ", \"coins_earned\": " << coins_earned << ", \"screens_after\": [";
    for (size_t i = 0; i < screens_after.size(); ++i)
        s << (i ? ", " : "") << "\"" << JsonEscaped(screens_after[i]) << "\"";
    s << "]"
      << ", \"analytics\": [";
    for (size_t i = 0; i < analytics.size(); ++i)
        s << (i ? ", " : "") << engine::JsonLinesAnalytics::ToJsonLine(analytics[i], withWallTime);
    s << "]}";
    return s.str();
}

std::string AutopilotReport::Summary() const {
    std::ostringstream s;
    s << "autopilot: " << level << " (level " << level_number << "), seed " << seed << ": " << result
      << ", place " << place << " of " << boats.size() << ", " << Number(race_time) << " s race, " << frames
      << " frames in " << Number(wall_seconds) << " s";
    return s.str();
}

double AutopilotOptions::RaceTimeLimit() const {
    if (!replay) return timeLimit;
    // A replay ends as the recorded race did, or soon after: never later than the race it recorded
    // (a race that did not end counts all its frames, at most the time they took).
    double recorded = replay->raceTime;
    if (replay->result == RunRecording::Result::None) {
        recorded = 0;
        for (size_t i = replay->startFrame; i < replay->frameTimes.size(); ++i)
            recorded += replay->frameTimes[i];
    }
    return std::min<double>(timeLimit, recorded + kReplayMargin);
}

namespace {

// The race a run is asked for: the options', or the recorded race's when replaying one.
struct AskedRace {
    const RunRecording* replay = nullptr;
    // Pinned for the whole run; none when the race seeds itself as its scene loads (a played race's
    // replay), or when nobody asked for one.
    std::optional<uint32_t> seed;
    // A level's resource name; empty for the level the store holds.
    std::string level;
    // False when the replay presses play itself, at its recorded start.
    bool pressPlay = true;
};

AskedRace AskedRaceOf(const AutopilotOptions& options) {
    AskedRace asked;
    asked.replay = options.replay.get();
    asked.seed = options.seed;
    asked.level = options.level;
    if (const RunRecording* replay = asked.replay) {
        asked.level = replay->level;
        // A played race seeded itself when its scene loaded; the recorder does the same again.
        asked.seed = replay->seedMode == RunRecording::SeedMode::Process
                         ? std::optional<uint32_t>(replay->seed)
                         : std::nullopt;
        asked.pressPlay = replay->seedMode == RunRecording::SeedMode::Process;
    }
    return asked;
}

// The recorder plays the recorded race back (or records a new one) while this lives.
class ReplayInstalled {
public:
    explicit ReplayInstalled(std::shared_ptr<const RunRecording> replay) {
        RunRecorder::SetReplay(std::move(replay));
    }
    ~ReplayInstalled() { RunRecorder::SetReplay(nullptr); }
    ReplayInstalled(const ReplayInstalled&) = delete;
    ReplayInstalled& operator=(const ReplayInstalled&) = delete;
};

// Puts the process back as it starts, pins the seeds and stores the asked level as the one to play.
// Returns the count of analytics events already reported (the run's own come after them), or none
// when the level cannot be raced as asked (the report then says why).
std::optional<size_t> PrepareProcess(const AskedRace& asked, AutopilotReport& report) {
    if (asked.replay && !asked.seed) Random::PinSeeds(std::nullopt);
    report.seed = asked.replay ? asked.replay->seed : asked.seed.value_or(0);
    // Each run is a fresh process as far as the game can tell: no objects left from an earlier run (the
    // ones that outlive a scene included), every process-wide value as a process starts with it, the
    // clocks at zero (the fixed steps' phase against the frames), and then the seed.
    Statics::ResetAll();
    const size_t firstEvent = engine::Analytics::sessionEvents().size();
    if (asked.seed) {
        Random::PinSeeds(*asked.seed);
        Random::InitState(*asked.seed);
    }
    if (asked.level.empty()) return firstEvent;
    std::string error;
    std::optional<int> number = StageNumberOf(asked.level, error);
    // A level the reader refuses would be skipped by the game: racing another one is no answer.
    std::vector<std::string> problems;
    if (number) {
        std::optional<DataReader> data = Resources::Load(asked.level);
        if (!data)
            error = "level '" + asked.level + "' has no readable file";
        else if (!LevelData::Read(*data, asked.level, &problems))
            error = "level '" + asked.level +
                    "' cannot be raced: " + (problems.empty() ? std::string("rejected") : problems.front());
    }
    if (!error.empty()) {
        report.result = "error";
        report.error = error;
        return std::nullopt;
    }
    PlayerPrefs::SetInt("Stage", *number);
    return firstEvent;
}

// One run of the game from its boot to the next level's start screen, frame by frame, with a finger on
// the glass. Each step plays frames until its part of the run is over and fills in its part of the
// report.
class AutopilotRun {
public:
    AutopilotRun(const AutopilotOptions& options, const AskedRace& asked, AutopilotReport& report);

    // Notes the coins held and loads the boot scene, with a scripted touch screen in place of the player's.
    void Boot();
    // Claims the coins earned while away, presses play on the start screen and takes in the race once
    // it runs: its level, field, skins and driver. False when the frames ran out first or the game
    // played another level than the one asked for.
    bool StartRace();
    // Steers until the race ends. False when it never did within the time limit or the frames.
    bool Race();
    // After the race: answers the revive offer, the reward and the offers after a win, watches the
    // field race on, presses done, and waits for the next level's scene to load.
    enum class AfterRace { Revived, BackAtStart, OutOfFrames };
    AfterRace AnswerScreensAfterRace();
    // What the run left behind: the coins, the screens shown, the level stored, the events reported.
    void WriteReport(size_t firstEvent, std::chrono::steady_clock::time_point wallStart);

private:
    // One frame of the game; false once the run has used all its frames.
    bool NextFrame();
    // Every frame: who is alive, when each died and why, who crossed the finish line alive.
    void WatchField();
    bool FieldDone() const;
    void BeginRace();
    void EndRace(bool stuck);
    // Each answers one screen when it is up; true when it was (nothing else is pressed that frame).
    bool ClaimOfflineCoins();
    bool AnswerRevive();
    bool AnswerReward(UIScreen* screen);
    bool AnswerOffer();
    void PressDone(UIScreen* screen);
    // A tap at the centre of a control, with half a second at least since the last one.
    bool ReadyToTap() const { return frame_ - lastTap_ > 30; }
    void Tap(const Component* control);
    void Snap(const char* name);

    const AutopilotOptions& options_;
    const AskedRace& asked_;
    AutopilotReport& report_;
    ScriptedInput* input_ = nullptr;
    const double raceLimit_;
    // A replay runs its recorded frames at their own times, then the fixed ones.
    const int maxFrames_;
    int framesRun_ = 0;
    int frame_ = 0;            // the frame being played, from 0
    User* session_ = nullptr;  // this frame's
    Pilot pilot_;
    // Made at the start, when the race's seed is known (a race that seeds itself draws it then).
    std::optional<HumanDriver> human_;
    // The field as last seen: dead bots are removed from the scene a while after they crash.
    std::vector<Ref<Boat>> field_;
    TrackPath course_;
    float finishAt_ = 0;
    // A weak handle, not an address: the next level's session may be built where this one was, and
    // must not pass for it (it would read as a revive that put the race back into play).
    Ref<User> raceSession_;
    double playTime_ = 0;
    double endTime_ = 0;
    bool crashed_ = false;
    bool backAtStart_ = false;
    int lastTap_ = -1000;
    const UIMetaFlow::Step* lastStep_ = nullptr;
    bool rewardVideoTried_ = false;
    int takes_ = 0;
    int stepSince_ = 0;
    int offlineTries_ = 0;
    std::vector<std::string> shot_;
};

}  // namespace

AutopilotReport RunAutopilot(const AutopilotOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    const AskedRace asked = AskedRaceOf(options);
    const ReplayInstalled replay(options.replay);
    AutopilotReport report;
    const std::optional<size_t> firstEvent = PrepareProcess(asked, report);
    if (!firstEvent) return report;
    AutopilotRun run(options, asked, report);
    run.Boot();
    if (run.StartRace()) {
        // A bought revive puts the race back into play.
        while (run.Race() && run.AnswerScreensAfterRace() == AutopilotRun::AfterRace::Revived) {
        }
    }
    run.WriteReport(*firstEvent, wallStart);
    return report;
}

namespace {

AutopilotRun::AutopilotRun(const AutopilotOptions& options, const AskedRace& asked, AutopilotReport& report)
    : options_(options),
      asked_(asked),
      report_(report),
      raceLimit_(options.RaceTimeLimit()),
      maxFrames_(static_cast<int>((raceLimit_ + options.watchAfterWin + 60) / kFrameTime) +
                 (asked.replay ? static_cast<int>(asked.replay->frameTimes.size()) : 0)),
      pilot_(options.driver) {}

void AutopilotRun::Boot() {
    report_.coins_before = PlayerPrefs::GetInt("moneys", 0);
    input_ = &ScriptedInput::Install(ScriptedInput::Device::TouchScreen);
    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(0);
}

bool AutopilotRun::NextFrame() {
    if (framesRun_ >= maxFrames_) return false;
    frame_ = framesRun_++;
    const RunRecorder* recorder = RunRecorder::instance.get();
    AppLoop::Frame(asked_.replay && recorder ? recorder->NextFrameTime(kFrameTime) : kFrameTime);
    if (options_.onFrame) options_.onFrame(frame_);
    session_ = User::instance.get();
    return true;
}

bool AutopilotRun::StartRace() {
    while (NextFrame()) {
        if (session_ && session_->gameIsRunning) {
            BeginRace();
            return report_.error.empty();
        }
        if (ClaimOfflineCoins()) continue;
        auto* start = UIManager::GetModule<HC::Core::UIStart>();
        const UIManager* ui = UIManager::instance;
        const bool clear = ui && ui->cameraBlackFade && ui->FadeClear();
        if (asked_.pressPlay && FullyShown(start) && clear && ReadyToTap()) {
            Snap("start");
            for (ui::Button* b : start->GetComponentsInChildren<ui::Button>())
                if (b->gameObject()->name == "Play") input_->Tap(input_->frame(), ScreenPointOf(b));
            lastTap_ = frame_;
        }
    }
    return false;
}

// Coins earned while away come first: the boosted claim for a video when taking offers (a few tries;
// when no video comes, the plain claim), else the plain claim.
bool AutopilotRun::ClaimOfflineCoins() {
    auto* away = UIManager::GetModule<UIOfflineEarnings>();
    if (!FullyShown(away)) return false;
    if (!ReadyToTap()) return true;
    const bool take = options_.takeOffers && offlineTries_ < 3;
    UIPerfectButton* video = away->widgets().videoButton.get();
    ui::Button* pick = take && video && video->button ? video->button.get() : ButtonOf(away, "Claim");
    if (pick && pick->IsInteractable() && pick->gameObject()->activeInHierarchy()) {
        if (take) ++offlineTries_;
        Snap("offline");
        Tap(pick);
    }
    return true;
}

void AutopilotRun::BeginRace() {
    raceSession_ = session_;
    playTime_ = Time::timeAsDouble();
    if (auto* stages = HC::Core::StageManager::instance.get()) {
        report_.level_number = stages->currentStageID;
        if (stages->currentStageData)
            report_.level = HC::Core::StageManager::ResourceName(stages->currentStageData->path);
    }
    if (!asked_.level.empty() && report_.level != asked_.level) {
        report_.result = "error";
        report_.error = "asked to race '" + asked_.level + "', the game played '" + report_.level + "'";
        return;
    }
    if (GameManager* race = GameManager::instance) field_ = race->allBoats;
    // A race that seeded itself reports the seed it drew, which its replay needs.
    if (const RunRecorder* recorder = RunRecorder::instance.get(); recorder && !asked_.seed)
        report_.seed = recorder->recording().seed;
    report_.skins = ShopScreen::WornSkins();
    report_.boats.resize(field_.size());
    WatchField();
    if (options_.driver == AutopilotOptions::Driver::Human) human_.emplace(options_.skill, report_.seed);
    if (auto data = Resources::Load(report_.level))
        if (auto level = LevelData::Read(*data, report_.level)) {
            pilot_.Begin(*level);
            if (human_) human_->Begin(*level);
            course_ = level->path;
            finishAt_ = level->finish.at;
        }
}

bool AutopilotRun::Race() {
    while (NextFrame()) {
        const bool ended = session_ && (session_->gameWinned || session_->gameFailed);
        const bool stuck = Time::timeAsDouble() - playTime_ > raceLimit_;
        if (ended || stuck || !session_) {
            EndRace(stuck);
            return report_.result != "timeout";
        }
        WatchField();
        Boat* boat = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        if (options_.crashAfter && !crashed_ && boat &&
            Time::timeAsDouble() - playTime_ > *options_.crashAfter) {
            crashed_ = true;
            boat->Dead();
        }
        if (Time::timeAsDouble() - playTime_ > 6.0) Snap("race");
        if (asked_.replay) continue;
        if (human_)
            human_->Steer(*input_, boat);
        else
            pilot_.Steer(*input_, boat, field_);
    }
    return false;
}

void AutopilotRun::EndRace(bool stuck) {
    report_.race_time = Time::timeAsDouble() - playTime_;
    report_.result = !session_ || stuck ? "timeout" : session_->gameWinned ? "win" : "fail";
    if (GameManager* race = GameManager::instance) report_.place = race->userPlace;
    WatchField();
    if (report_.result == "win")
        for (AutopilotReport::BoatEntry& b : report_.boats)
            if (!b.bot) b.finished = true;
    endTime_ = Time::timeAsDouble();
    pilot_.Lift(*input_, input_->frame());
    if (human_) human_->Lift(*input_, input_->frame());
}

AutopilotRun::AfterRace AutopilotRun::AnswerScreensAfterRace() {
    while (NextFrame()) {
        if (session_ && raceSession_.get() == session_ && !session_->gameWinned && !session_->gameFailed) {
            ++report_.revives;
            report_.result.clear();
            return AfterRace::Revived;
        }
        if (AnswerRevive()) continue;
        // The next level's scene is loading: nothing of the last race is left to press.
        if (session_ != raceSession_.get()) break;
        UIScreen* screen = report_.result == "win"
                               ? static_cast<UIScreen*>(UIManager::GetModule<HC::Core::UIFinish>())
                               : UIManager::GetModule<HC::Core::UIFailed>();
        if (AnswerReward(screen) || AnswerOffer()) continue;
        PressDone(screen);
    }
    while (NextFrame()) {
        // The new scene has loaded its wallet and stage manager from the saved store.
        if (session_ && session_ != raceSession_.get() && session_->dataLoaded) {
            backAtStart_ = true;
            return AfterRace::BackAtStart;
        }
    }
    return AfterRace::OutOfFrames;
}

bool AutopilotRun::AnswerRevive() {
    auto* offer = UIManager::GetModule<UIReviveScreen>();
    if (!offer || options_.revive == AutopilotOptions::Revive::Wait || !FullyShown(offer) || !ReadyToTap())
        return false;
    const bool buy = options_.revive == AutopilotOptions::Revive::Buy;
    ui::Button* choice = ButtonOf(offer, buy ? "Revive" : "No Thanks");
    if (choice && choice->IsInteractable() && choice->transform()->localScale().x > 0.99f) {
        Snap("revive");
        Tap(choice);
    }
    return true;
}

// The race's reward: the x3 video when taking offers, else "No thanks" once it wakes.
bool AutopilotRun::AnswerReward(UIScreen* screen) {
    auto* reward = screen ? screen->GetComponent<UIRaceReward>() : nullptr;
    if (!reward || reward->taken()) return false;
    if (!FullyShown(screen) || !ReadyToTap()) return true;
    const UIRaceReward::Widgets& row = reward->widgets();
    ui::Button* pick = nullptr;
    if (options_.takeOffers && !rewardVideoTried_ && row.videoButton && row.videoButton->button &&
        row.videoButton->button->IsInteractable() && row.videoButton->gameObject()->activeInHierarchy())
        pick = row.videoButton->button.get();
    else if (row.noThanksButton && row.noThanksButton->gameObject()->activeInHierarchy())
        pick = row.noThanksButton.get();
    if (pick) {
        // One go at the video: when none comes, the plain choice.
        if (row.videoButton && pick == row.videoButton->button.get()) rewardVideoTried_ = true;
        Snap(report_.result == "win" ? "finish" : "failed");
        Tap(pick);
    }
    return true;
}

// The steps after a win: take or pass each; an offer that cannot be had (no video) is passed after a
// while.
bool AutopilotRun::AnswerOffer() {
    UIMetaFlow* flow = UIMetaFlow::instance.get();
    if (!flow || !flow->running()) return false;
    const UIMetaFlow::Step* step = flow->current();
    if (step != lastStep_) {
        lastStep_ = step;
        stepSince_ = frame_;
        takes_ = 0;
    }
    if (step && ReadyToTap()) {
        // A few presses take any offer; more mean it cannot be had (no video): pass it.
        const bool take = options_.takeOffers && takes_ < 3 && frame_ - stepSince_ < 60 * 20;
        if (take && step->take && step->take()) {
            ++takes_;
            lastTap_ = frame_;
        } else if (!take && step->skip && step->skip()) {
            lastTap_ = frame_;
        }
    }
    return true;
}

// After a win, once the field is done or the watch is over.
void AutopilotRun::PressDone(UIScreen* screen) {
    ui::Button* done = screen ? DoneButtonOf(screen) : nullptr;
    // Between the race's scene and the next one there is no session, and no field to watch.
    if (session_) WatchField();
    const bool watched =
        report_.result != "win" || FieldDone() || Time::timeAsDouble() - endTime_ >= options_.watchAfterWin;
    if (done && !done->gameObject()->activeInHierarchy()) done = nullptr;
    if (FullyShown(screen) && done && watched && ReadyToTap()) {
        Snap(report_.result == "win" ? "finish" : "failed");
        Tap(done);
    }
}

void AutopilotRun::WatchField() {
    const double now = Time::timeAsDouble() - playTime_;
    for (size_t i = 0; i < field_.size(); ++i) {
        AutopilotReport::BoatEntry& entry = report_.boats[i];
        Boat* b = field_[i].get();
        if (!b) {
            if (entry.alive && !entry.died_at) entry.died_at = now;
            entry.alive = false;
            if (entry.cause.empty()) entry.cause = "other";
            continue;
        }
        const Vector3 p = b->transform()->position();
        entry.name = b->gameObject()->name;
        entry.bot = b->isBot;
        entry.z = p.z;
        entry.alive = !b->isDead() && b->gameObject()->activeInHierarchy();
        if (!entry.alive && !entry.died_at && !entry.finished) entry.died_at = now;
        if (b->isDead() && entry.cause.empty()) entry.cause = b->deathCause.empty() ? "other" : b->deathCause;
        const float along =
            b->onCourse() || course_.frames().empty() ? b->courseDistance : course_.NearestDistance(p);
        if (entry.alive && finishAt_ > 0 && along >= finishAt_) entry.finished = true;
    }
}

bool AutopilotRun::FieldDone() const {
    for (const AutopilotReport::BoatEntry& b : report_.boats)
        if (b.alive && !b.finished) return false;
    return true;
}

void AutopilotRun::Tap(const Component* control) {
    input_->Tap(input_->frame(), ScreenPointOf(control));
    lastTap_ = frame_;
}

void AutopilotRun::Snap(const char* name) {
    if (options_.screenshotDir.empty() || std::find(shot_.begin(), shot_.end(), name) != shot_.end()) return;
    shot_.push_back(name);
    const std::string path = options_.screenshotDir + "/" + name + ".png";
    if (!Graphics::SaveScreenshot(path)) Log::Warning("Autopilot: cannot write ", path);
}

void AutopilotRun::WriteReport(size_t firstEvent, std::chrono::steady_clock::time_point wallStart) {
    // A race that ended but whose screens never led back to the start is not a finished run: say
    // where it stopped, and show it.
    if (report_.ended() && !backAtStart_) {
        Snap("stuck");
        if (report_.error.empty()) {
            report_.error = "the screens after the race never led back to the start";
            if (lastStep_) report_.error += " (stopped on '" + lastStep_->name + "')";
        }
    }
    report_.frames = framesRun_;
    report_.coins_after = UserData::instance ? UserData::instance->moneys : PlayerPrefs::GetInt("moneys", 0);
    report_.coins_earned = UIRaceReward::lastCoinsPaid;
    if (report_.ended()) {
        report_.screens_after.push_back("reward");
        for (const std::string& shown : UIMetaFlow::lastShown)
            report_.screens_after.push_back(shown);
    }
    report_.stored_level = PlayerPrefs::GetInt("Stage", 0);
    const auto& events = engine::Analytics::sessionEvents();
    report_.analytics.assign(events.begin() + static_cast<long>(std::min(firstEvent, events.size())),
                             events.end());
    if (report_.result.empty()) report_.result = "timeout";
    report_.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

}  // namespace
