/*
 * Replays a recorded run as a moving model, driven by the session's events. Initialisation settles
 * on a run and places the model at its start, the race start sets the clock, and LateUpdate then
 * samples the track by elapsed time. The finish stops the replay and turns the two race times into
 * a gap. Clearing run is how the ghost is called off: the later steps do nothing without it.
 */
#include "game/race/GhostBoat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/User.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/RunRecorder.hpp"

using engine::Quaternion;
using engine::Vector3;
using HC::Core::User;

GhostBoat::Pose GhostBoat::PoseAt(const RunRecording& run, double t) {
    const auto& g = run.ghost;
    if (g.empty()) return {};
    // Written so that a time that is NaN (or a track out of order) still lands on a sample.
    if (!(t > g.front().time)) return {g.front().position, g.front().rotation};
    // A track of one sample has returned by here, so at least two remain below.
    if (!(t < g.back().time)) return {g.back().position, g.back().rotation};
    auto next = std::upper_bound(
        g.begin(), g.end(), t, [](double time, const RunRecording::GhostSample& s) { return time < s.time; });
    // Keeps both next and the sample before it inside the track even when the times are out of
    // order and the search lands on an end.
    next = std::clamp(next, g.begin() + 1, g.end() - 1);
    const RunRecording::GhostSample& b = *next;
    const RunRecording::GhostSample& a = *(next - 1);
    const float span = b.time - a.time;
    // With samples at 2.0 s and 2.5 s, t = 2.1 gives k = 0.2. Two samples with the same time give
    // 1, the later pose, instead of a division by zero.
    const float k = span > 0 ? std::clamp(static_cast<float>((t - a.time) / span), 0.0f, 1.0f) : 1.0f;
    return {Vector3::Lerp(a.position, b.position, k), Quaternion::Slerp(a.rotation, b.rotation, k)};
}

std::string GhostBoat::GapText(double gap) {
    char buf[64];
    // A smaller gap would be printed as 0.00 s.
    if (std::fabs(gap) < 0.005) return "Level with your best";
    std::snprintf(buf, sizeof buf, "%.2f s %s your best", std::fabs(gap), gap > 0 ? "ahead of" : "behind");
    return buf;
}

void GhostBoat::Awake() {
    instance = this;
    if (User* session = User::instance.get()) {
        session->onGameInit.Add(this, [this] { OnRaceInit(); });
        session->onGameRunned.Add(this, [this] { OnRaceStart(); });
        session->onGameFinished.Add(this, [this] { OnFinish(); });
    }
}

void GhostBoat::OnRaceInit() {
    // A run set beforehand is kept; only an empty one is looked up on disk, and a loaded run
    // counts only if it was won on this same level.
    if (!run && ComfortSettings::ghost() && !RunRecorder::folder().empty()) {
        const HC::Core::StageManager* stages = HC::Core::StageManager::instance.get();
        if (stages && stages->currentStageData) {
            const std::string level = HC::Core::StageManager::ResourceName(stages->currentStageData->path);
            std::string error;
            if (auto best = RunRecording::Load(RunRecording::BestPath(RunRecorder::folder(), level), &error))
                if (best->won() && best->level == level) run = std::make_shared<const RunRecording>(*best);
        }
    }
    if (!run || run->ghost.empty() || !ComfortSettings::ghost() || !RidesThisCourse()) {
        run = nullptr;
        return;
    }
    // Moved to the first sample before the model is shown, so it does not appear somewhere else
    // first.
    const Pose p = PoseAt(*run, 0);
    transform()->SetPositionAndRotation(p.position, p.rotation);
    if (model) model->SetActive(true);
}

bool GhostBoat::riding() const {
    return run && model && model->activeInHierarchy();
}

// A best run whose track leaves the level's course (a damaged or crafted file) is no ghost. The level
// may still be on its way when the race is initialised: then it is checked when the race starts.
bool GhostBoat::RidesThisCourse() {
    if (courseChecked_ || !run) return true;
    const TrackPath* course = RunRecorder::CurrentCourse();
    // No course yet means not refused yet: courseChecked_ stays false, so the call at the race
    // start tests the run again.
    if (!course) return true;
    courseChecked_ = true;
    if (std::string why = run->OffCourse(*course); !why.empty()) {
        engine::Log::Warning("Ghost: the best run on this level is not ridden: ", why);
        return false;
    }
    return true;
}

void GhostBoat::OnRaceStart() {
    if (run && !RidesThisCourse()) {
        run = nullptr;
        if (model) model->SetActive(false);
        return;
    }
    racing_ = true;
    startTime_ = engine::Time::timeAsDouble();
}

void GhostBoat::LateUpdate() {
    if (!run || !racing_) return;
    // Once the recording has run out, PoseAt keeps the ghost at its last sample.
    const Pose p = PoseAt(*run, engine::Time::timeAsDouble() - startTime_);
    transform()->SetPositionAndRotation(p.position, p.rotation);
}

void GhostBoat::OnFinish() {
    if (!run || !racing_) return;
    // Freezes the ghost where it is and makes a second finish event do nothing.
    racing_ = false;
    finished = true;
    // A run of 62.50 s against a finish after 61.66 s gives 0.84, ahead; a slower race comes out
    // negative.
    gap = run->raceTime - (engine::Time::timeAsDouble() - startTime_);
    if (engine::ui::Text* text = gapText.get()) {
        text->text = GapText(gap);
        text->gameObject()->SetActive(true);
    }
}
