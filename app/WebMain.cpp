// flume in a browser: the same game in the page's canvas. The browser owns the loop (one frame per
// animation frame), the store lives in the browser's IndexedDB (mounted at /data, read back before the
// game starts, written through after every save), and sound waits for the first tap.
//
// The page's address may carry options, as the command line does on the desktop:
//   ?seed=N             pins every random generator
//   ?width=N            the picture's width in pixels (its height follows the 9:16 shape)
//   ?autopilot&level=Stages/Stage%201&seed=N
//                       races one level with the autopilot (headless, silent, on a store of its own),
//                       then publishes the report as window.flumeAutopilot (the desktop's
//                       `flume --autopilot --report` in the same form)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/JsonText.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/DataFolderLock.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/WindowDriver.hpp"
#include "engine/ui/Button.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/race/Player.hpp"
#include "game/race/RunRecorder.hpp"
#include "game/services/ServicesSettings.hpp"
#include "game/ui/ShopScreen.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

constexpr const char* kDataDir = "/data";

// --- the page side --------------------------------------------------------------------------------

// Mounts the browser's storage at /data and copies what it holds into the file system, then calls
// flume_web_start. A browser without IndexedDB (a private window in some) plays without saving. One tab
// at a time keeps the save (a lock for the life of the page): a second tab would overwrite the first
// one's progress with its own, so it plays on, saving nothing, as a second desktop process does.
EM_JS(void, MountStorage, (const char* dir), {
    var path = UTF8ToString(dir);
    FS.mkdir(path);
    try {
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn("flume: no browser storage (" + e + "); progress will not be kept");
    }
    function start(otherTab) {
        FS.syncfs(
            true, function(err) {
                if (err) console.warn("flume: cannot read the saved progress (" + err + ")");
                Module.flumeSync = {busy : false, again : false, done : 0};
                _flume_web_start(otherTab);
            });
    }
    if (navigator.locks && navigator.locks.request) {
        navigator.locks.request(
            "flume-rush-save", {ifAvailable : true}, function(lock) {
                start(lock ? 0 : 1);
                if (lock) return new Promise(function(){});
            });
    } else {
        start(0);
    }
});

// Writes the file system through to the browser's storage. One copy at a time: a save during a copy
// asks for one more after it, so the last save always reaches the storage.
EM_JS(void, PersistStorage, (), {
    var s = Module.flumeSync;
    if (!s) return;
    if (s.busy) {
        s.again = true;
        return;
    }
    s.busy = true;
    FS.syncfs(
        false, function(err) {
            s.busy = false;
            if (err)
                console.warn("flume: cannot write the progress to the browser's storage (" + err + ")");
            else
                s.done++;
            if (s.again) {
                s.again = false;
                _flume_web_persist();
            }
        });
});

EM_JS(int, SavesWritten, (), { return Module.flumeSync ? Module.flumeSync.done : 0; });

// The page's address options (location.search), one at a time. (The bodies of EM_JS are C++ tokens to
// clang-format, which splits "===", and one line to the browser: no "===", no "//" comments in them.)
EM_JS(char*, QueryOption, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v == null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// A small read-only status for the page and its tests: window.flumeStatus, replaced every few frames.
EM_JS(void, PublishStatus, (const char* json),
      { window.flumeStatus = Object.freeze(JSON.parse(UTF8ToString(json))); });

EM_JS(void, PublishAutopilot, (const char* json), {
    window.flumeAutopilot = Object.freeze(JSON.parse(UTF8ToString(json)));
    console.log("flume: autopilot report " + UTF8ToString(json));
});

// The canvas's backing size: the phone-shaped picture (9:16) at the screen's pixel density, at most the
// desktop's 720x1280. The page scales the canvas to the largest 9:16 box that fits, with bars.
// ?width=N asks for another width (180 to 1440), for slow devices and for measuring.
EM_JS(int, PictureWidth, (), {
    var asked = parseInt(new URLSearchParams(location.search).get("width"), 10);
    if (asked > 0) return Math.max(180, Math.min(1440, asked));
    var box = Module.flumePictureBox ? Module.flumePictureBox() : {w : innerWidth, h : innerHeight};
    var dpr = window.devicePixelRatio || 1;
    return Math.max(180, Math.min(720, Math.round(box.w * dpr)));
});

std::optional<std::string> Option(const char* name) {
    char* v = QueryOption(name);
    if (!v) return std::nullopt;
    std::string s(v);
    std::free(v);
    return s;
}

std::optional<uint32_t> SeedOption() {
    auto v = Option("seed");
    if (!v || v->empty()) return std::nullopt;
    char* end = nullptr;
    unsigned long n = std::strtoul(v->c_str(), &end, 10);
    if (*end != 0) {
        std::fprintf(stderr, "flume: ?seed= wants a number, got '%s'\n", v->c_str());
        return std::nullopt;
    }
    return static_cast<uint32_t>(n);
}

// --- the game side --------------------------------------------------------------------------------

WindowDriver* g_window = nullptr;
std::optional<DataFolderLock::Result> g_folder;
int g_frames = 0;
double g_raceStart = -1, g_raceFrames = 0, g_raceWall = 0, g_raceFps = 0;
// Milliseconds the game's own frame took (update and the GL calls, not the browser's drawing).
double g_frameMs = 0, g_raceFrameMs = 0;
double g_lastWall = 0;

std::string JsonString(const std::string& s) {
    return "\"" + JsonEscaped(s) + "\"";
}

// The buttons a finger can press now: active, interactable, on a screen that is fully shown, as
// fractions of the canvas from its top-left corner (the page's own direction).
std::string ButtonsJson() {
    std::ostringstream o;
    o << "[";
    bool first = true;
    const UIManager* ui = UIManager::instance;
    const bool clear = ui && ui->cameraBlackFade && ui->cameraBlackFade->color.a <= 0.001f;
    if (clear && Screen::width() > 0 && Screen::height() > 0)
        for (Scene* scene : SceneManager::LoadedScenes())
            for (GameObject* root : scene->GetRootGameObjects())
                for (ui::Button* b : root->GetComponentsInChildren<ui::Button>()) {
                    if (!b->IsInteractable() || !b->gameObject()->activeInHierarchy()) continue;
                    const UIScreen* screen = b->GetComponentInParent<UIScreen>();
                    if (!screen || !screen->canvas || screen->canvas->alpha < 0.999f ||
                        !screen->canvas->interactable)
                        continue;
                    const Vector3 p = b->transform()->position();
                    o << (first ? "" : ",") << "{\"name\":" << JsonString(b->gameObject()->name)
                      << ",\"x\":" << p.x / Screen::width() << ",\"y\":" << 1.0 - p.y / Screen::height()
                      << "}";
                    first = false;
                }
    o << "]";
    return o.str();
}

void Publish() {
    const User* session = User::instance.get();
    const auto* stages = HC::Core::StageManager::instance.get();
    const Player* boat = HC::Core::Player::user.get();
    std::ostringstream o;
    o << "{\"frames\":" << g_frames << ",\"scene\":" << JsonString(SceneManager::GetActiveScene()->name)
      << ",\"width\":" << Screen::width() << ",\"height\":" << Screen::height()
      << ",\"webgl2\":" << (GraphicsContext::isES() ? "true" : "false")
      << ",\"started\":" << (session && session->gameStarted ? "true" : "false")
      << ",\"running\":" << (session && session->gameIsRunning ? "true" : "false")
      << ",\"won\":" << (session && session->gameWinned ? "true" : "false")
      << ",\"failed\":" << (session && session->gameFailed ? "true" : "false")
      << ",\"level\":" << (stages ? stages->currentStageID : PlayerPrefs::GetInt("Stage", 0))
      << ",\"storedLevel\":" << PlayerPrefs::GetInt("Stage", 0)
      << ",\"coins\":" << (UserData::instance ? UserData::instance->moneys : PlayerPrefs::GetInt("moneys", 0))
      << ",\"storedCoins\":" << PlayerPrefs::GetInt("moneys", 0) << ",\"skins\":[";
    const std::vector<std::string> skins = ShopScreen::WornSkins();
    for (size_t i = 0; i < skins.size(); ++i)
        o << (i ? "," : "") << JsonString(skins[i]);
    o << "],\"savesWritten\":" << SavesWritten() << ",\"unsaved\":" << PlayerPrefs::UnsavedChanges()
      << ",\"saving\":" << (PlayerPrefs::IsOpen() ? "true" : "false")
      << ",\"paused\":" << (Application::isPaused() ? "true" : "false")
      << ",\"touch\":" << (engine::Input::touchFirst() ? "true" : "false");
    if (boat) {
        const Vector3 p = boat->transform()->position();
        o << ",\"boat\":{\"x\":" << p.x << ",\"z\":" << p.z;
        // The steering the finger gave (-1 left to 1 right) and the place across the slide.
        if (const auto* b = dynamic_cast<const Boat*>(boat))
            o << ",\"steer\":" << b->horizontalValue << ",\"lateral\":" << b->courseLateral
              << ",\"alive\":" << (b->isDead() ? "false" : "true");
        o << "}";
    }
    const Graphics::FrameStats& drawn = Graphics::stats();
    o << ",\"drawCalls\":" << drawn.drawCalls << ",\"triangles\":" << drawn.triangles;
    o << ",\"raceFps\":" << g_raceFps << ",\"raceFrames\":" << g_raceFrames
      << ",\"raceFrameMs\":" << (g_raceFrames > 0 ? g_raceFrameMs / g_raceFrames : 0.0)
      << ",\"buttons\":" << ButtonsJson() << "}";
    PublishStatus(o.str().c_str());
}

// Frames per second of the race alone: from play to the finish (or the crash), in real time.
void MeasureRace(double wall) {
    const User* session = User::instance.get();
    const bool racing = session && session->gameIsRunning;
    if (racing) {
        if (g_raceStart < 0) {
            g_raceStart = wall;
            g_raceFrames = 0;
            g_raceFrameMs = 0;
        } else {
            ++g_raceFrames;
            g_raceFrameMs += g_frameMs;
        }
        g_raceWall = wall - g_raceStart;
        if (g_raceWall > 0) g_raceFps = g_raceFrames / g_raceWall;
    } else if (g_raceStart >= 0 && !(session && (session->gameWinned || session->gameFailed))) {
        g_raceStart = -1;  // a new level: the next race is measured from its own start
    }
}

void Frame() {
    if (!g_window) return;
    const double t0 = emscripten_get_now();
    g_window->RunFrame();
    g_frameMs = emscripten_get_now() - t0;
    ++g_frames;
    const double wall = emscripten_get_now() / 1000.0;
    MeasureRace(wall);
    if (g_frames % 6 == 0 || wall - g_lastWall > 0.1) {
        g_lastWall = wall;
        Publish();
    }
}

int RunAutopilotPage(std::optional<uint32_t> seed) {
    // A race of its own: a store in memory under /tmp, never the player's progress.
    SystemServices::SetUserDataFolder("/tmp/autopilot");
    PlayerPrefs::Open("/tmp/autopilot/prefs.db");
    RunRecorder::SetFolder("/tmp/autopilot/runs");
    Audio::UseSilent();
    AutopilotOptions o;
    o.seed = seed;
    if (auto level = Option("level")) o.level = *level;
    if (auto driver = Option("driver"))
        if (auto d = AutopilotOptions::ParseDriver(*driver)) o.driver = *d;
    AutopilotReport report = RunAutopilot(o);
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    std::string json =
        report.error.empty() ? report.ToJson(false) : "{\"error\":" + JsonString(report.error) + "}";
    PublishAutopilot(json.c_str());
    return report.ended() ? 0 : 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void flume_web_persist() {
    PersistStorage();
}

// The page going to the background (another app, another tab, the phone's lock) stops the browser's
// frames at once, so the pause (and the save the game makes on it) cannot wait for the next frame's
// events: a tab closed from there would lose the progress since the last save.
EMSCRIPTEN_KEEPALIVE void flume_web_hidden() {
    if (!g_window) return;
    Application::SetPaused(true);
    PlayerPrefs::Save();
}

EMSCRIPTEN_KEEPALIVE void flume_web_shown() {
    if (!g_window) return;
    Application::SetPaused(false);
}

EMSCRIPTEN_KEEPALIVE void flume_web_start(int otherTab) {
    const std::optional<uint32_t> seed = SeedOption();
    if (seed) Random::PinSeeds(*seed);
    if (Option("autopilot")) {
        RunAutopilotPage(seed);
        return;
    }
    SystemServices::SetUserDataFolder(kDataDir);
    // Between tabs the page's own lock (MountStorage) decides; inside the page the folder lock keeps
    // the desktop's rule, and steps aside where the file system cannot lock, as on any such folder.
    g_folder = DataFolderLock::Acquire(kDataDir);
    if (otherTab) {
        g_folder->heldByOther = true;
        g_folder->message = "the game is already open in another tab";
    }
    if (!g_folder->lock && !g_folder->heldByOther)
        Log::Warning("Data folder: ", g_folder->message, "; running without the folder lock");
    if (g_folder->heldByOther) {
        Log::Warning(g_folder->message, "; this page saves nothing");
        User::notSavingNotice = "NOT SAVING\nthe game is already open in another tab";
    }
    // The log goes to the browser's console only: kept in the browser's storage it would grow with
    // every visit. Analytics stay in memory for the visit.
    if (!g_folder->heldByOther) {
        PlayerPrefs::SetOnSaved([] { PersistStorage(); });
        PlayerPrefs::Open(std::string(kDataDir) + "/prefs.db");
        RunRecorder::SetFolder(std::string(kDataDir) + "/runs");
    }
    Analytics::SetSink(std::make_shared<JsonLinesAnalytics>("/tmp/" + ServicesSettings::Get().analyticsFile));

    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(SceneManager::BuildIndexOf("Loading"));

    static WindowDriver window;
    GraphicsContext::Options o;
    // A multiple of 9 pixels wide, so the picture is exactly 9:16.
    o.width = PictureWidth() / 9 * 9;
    o.height = o.width * 16 / 9;
    // The page sizes the canvas on screen; its pixels stay the picture's.
    o.resizable = false;
    std::string error;
    if (!window.Open(o, &error)) {
        std::fprintf(stderr, "flume: no WebGL 2 (%s)\n", error.c_str());
        EM_ASM({
            if (Module.flumeFailed)
                Module.flumeFailed("This browser cannot show the game: it needs WebGL 2.");
        });
        return;
    }
    g_window = &window;
    Input::Init();
    EM_ASM({
        if (Module.flumeStarted) Module.flumeStarted();
    });
    emscripten_set_main_loop(Frame, 0, false);
}

}  // extern "C"

int main() {
    // The assets were packed into the page's file system at /assets.
    setenv("FLUME_ASSETS", "/assets", 1);
    Log::SetLevel(Log::Level::Info);
    MountStorage(kDataDir);
    // The game starts from flume_web_start once the saved progress has been read.
    return 0;
}
