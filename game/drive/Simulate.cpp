#include "game/drive/Simulate.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/audio/Audio.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "game/drive/Autopilot.hpp"

using namespace engine;

namespace {

// A driver as the tables name it.
struct DriverSpec {
    AutopilotOptions::Driver driver = AutopilotOptions::Driver::Autopilot;
    float skill = 0.5f;
    std::string Name() const {
        if (driver != AutopilotOptions::Driver::Human) return AutopilotOptions::DriverName(driver);
        char buf[32];
        std::snprintf(buf, sizeof buf, "human %.1f", skill);
        return buf;
    }
};

struct Race {
    std::string level;
    uint32_t seed = 0;
    size_t driver = 0;  // index into the batch's drivers
};

// What the table needs of one race, sent by a worker ahead of the race's report line.
struct Outcome {
    bool done = false;
    std::string result;
    int place = 0;
    double raceTime = 0;
    int bots = 0;
    int botsFinished = 0;
    std::map<std::string, int> crashes;
    std::string json;
};

// Digits only: no sign, no spaces, nothing a C conversion would wrap or skip.
bool ParseSeed(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= 0xFFFFFFFFull;
}

bool ParseSeeds(const std::string& text, uint32_t& first, uint32_t& last) {
    uint64_t a = 0, b = 0;
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseSeed(text, a)) return false;
        b = a;
    } else if (!ParseSeed(text.substr(0, dash), a) || !ParseSeed(text.substr(dash + 1), b)) {
        return false;
    }
    if (a > b || b - a >= 1000000) return false;
    first = static_cast<uint32_t>(a);
    last = static_cast<uint32_t>(b);
    return true;
}

// One line per race: index, result, place, race time, bots, bots finished, crashes ("cause:n,..."), then
// the report itself; tabs never occur in the report.
std::string Line(size_t index, const AutopilotReport& r) {
    std::map<std::string, int> crashes;
    int bots = 0, finished = 0;
    for (const AutopilotReport::BoatEntry& b : r.boats) {
        if (b.bot) {
            ++bots;
            finished += b.finished ? 1 : 0;
        }
        // A boat that fell off the end of the slide after the line finished its race: no crash.
        if (!b.alive && !b.finished) ++crashes[b.cause.empty() ? "other" : b.cause];
    }
    std::ostringstream s;
    s << index << '\t' << r.result << '\t' << r.place << '\t' << r.race_time << '\t' << bots << '\t'
      << finished << '\t';
    bool first = true;
    for (const auto& [cause, n] : crashes) {
        s << (first ? "" : ",") << cause << ':' << n;
        first = false;
    }
    s << '\t' << r.ToJson(false) << '\n';
    return s.str();
}

std::optional<std::pair<size_t, Outcome>> ParseLine(const std::string& line) {
    std::vector<std::string> f;
    size_t start = 0;
    for (int k = 0; k < 7; ++k) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos) return std::nullopt;
        f.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    Outcome o;
    o.done = true;
    o.result = f[1];
    o.place = std::atoi(f[2].c_str());
    o.raceTime = std::atof(f[3].c_str());
    o.bots = std::atoi(f[4].c_str());
    o.botsFinished = std::atoi(f[5].c_str());
    std::stringstream causes(f[6]);
    for (std::string item; std::getline(causes, item, ',');)
        if (size_t colon = item.find(':'); colon != std::string::npos)
            o.crashes[item.substr(0, colon)] += std::atoi(item.c_str() + colon + 1);
    o.json = line.substr(start);
    if (o.json.size() < 2 || o.json.front() != '{' || o.json.back() != '}') return std::nullopt;
    return std::make_pair(static_cast<size_t>(std::strtoul(f[0].c_str(), nullptr, 10)), std::move(o));
}

bool WriteAll(int fd, const std::string& text) {
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t n = write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// A process forked for a batch dies with the process that forked it: a killed `flume simulate` (even
// by SIGKILL, which it cannot see) leaves no worker or race behind. A parent that died before this
// was in place is caught by the parent check.
void DieWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
}

// The signals that stop a batch, blocked around each fork so that a child starts with its own
// (default) handling before any of them can reach it.
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_stopSignal = 0;

sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kStopSignals)
        sigaddset(&set, sig);
    return set;
}

void DefaultStopSignals() {
    for (int sig : kStopSignals)
        std::signal(sig, SIG_DFL);
    const sigset_t set = StopSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Reads a race's output to its end; the race's line counts only when the race exited cleanly and
// the output is that one whole line (a race killed while writing leaves a part of one).
std::optional<std::string> ReadRace(int fd, pid_t pid) {
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1) return std::nullopt;
    return text;
}

// One race from an empty store.
AutopilotReport RunRace(const Race& race, const std::vector<DriverSpec>& drivers, float watch) {
    PlayerPrefs::DeleteAll();
    AutopilotOptions o;
    o.seed = race.seed;
    o.level = race.level;
    o.watchAfterWin = watch;
    o.driver = drivers[race.driver].driver;
    o.skill = drivers[race.driver].skill;
    return RunAutopilot(o);
}

// A worker: races every `stride`-th race from `first`, each in a process of its own forked from the
// worker before any race ran (so a race that crashes takes only itself down), or with `inProcess` one
// after another in the worker's own process; either way each race starts from an empty store and the
// process-wide state of a fresh process, so a seed races the same in any batch, in any order and on any
// number of workers. Passes each race's line on to `fd`; a race whose process dies sends no line.
[[noreturn]] void Work(const std::vector<Race>& races, const std::vector<DriverSpec>& drivers, float watch,
                       bool inProcess, size_t first, size_t stride, int fd) {
    Log::SetLevel(Log::Level::Off);
    Audio::UseSilent();
    PlayerPrefs::Close();  // in memory: a batch never touches the player's store
    const pid_t worker = getpid();
    for (size_t i = first; i < races.size(); i += stride) {
        if (inProcess) {
            if (!WriteAll(fd, Line(i, RunRace(races[i], drivers, watch)))) _exit(1);
            continue;
        }
        int fds[2];
        if (pipe(fds) != 0) _exit(1);
        const pid_t pid = fork();
        if (pid < 0) _exit(1);
        if (pid > 0) {
            close(fds[1]);
            std::optional<std::string> line = ReadRace(fds[0], pid);
            if (line && !WriteAll(fd, *line)) _exit(1);
            continue;
        }
        DieWithParent(worker);
        close(fds[0]);
        close(fd);
        _exit(WriteAll(fds[1], Line(i, RunRace(races[i], drivers, watch))) ? 0 : 1);
    }
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    close(fd);
    _exit(0);
}

void Progress(size_t done, size_t total, double seconds) {
    const int width = 30;
    const int filled = total ? static_cast<int>(width * done / total) : width;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu races, %.0f s",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), '.').c_str(), done, total, seconds);
    std::fflush(stderr);
}

std::string Shorter(const std::string& level) {
    size_t slash = level.find_last_of('/');
    return slash == std::string::npos ? level : level.substr(slash + 1);
}

// The balancing table: a row per level.
void PrintTable(FILE* out, const std::vector<std::string>& levels, const std::vector<Race>& races,
                const std::vector<Outcome>& outcomes) {
    std::fprintf(out, "%-10s %6s %6s %6s %9s %8s  %s\n", "level", "races", "win %", "place", "bots fin",
                 "time s", "crashes by cause (all boats)");
    for (const std::string& level : levels) {
        int n = 0, wins = 0, placed = 0, placeSum = 0, bots = 0, finished = 0;
        double time = 0;
        std::map<std::string, int> crashes;
        for (size_t i = 0; i < races.size(); ++i) {
            const Outcome& o = outcomes[i];
            if (races[i].level != level || !o.done) continue;
            ++n;
            wins += o.result == "win" ? 1 : 0;
            if (o.place > 0) {
                ++placed;
                placeSum += o.place;
            }
            bots += o.bots;
            finished += o.botsFinished;
            time += o.raceTime;
            for (const auto& [cause, k] : o.crashes)
                crashes[cause] += k;
        }
        std::string causes;
        for (const auto& [cause, k] : crashes)
            causes += (causes.empty() ? "" : ", ") + cause + " " + std::to_string(k);
        if (n == 0) {
            std::fprintf(out, "%-10s %6d  (no race finished)\n", Shorter(level).c_str(), 0);
            continue;
        }
        char botsText[32];
        std::snprintf(botsText, sizeof botsText, "%d/%d", finished, bots);
        std::fprintf(out, "%-10s %6d %6.0f %6.2f %9s %8.1f  %s\n", Shorter(level).c_str(), n,
                     100.0 * wins / n, placed ? static_cast<double>(placeSum) / placed : 0.0, botsText,
                     time / n, causes.empty() ? "none" : causes.c_str());
    }
}

// A share of races won and the mean place of those won, summed over races.
struct Tally {
    int races = 0, wins = 0, placeSum = 0, behind = 0;
    void Add(const Outcome& o) {
        ++races;
        if (o.result != "win") return;
        ++wins;
        placeSum += o.place;
        behind += o.place >= 2 ? 1 : 0;
    }
    std::string Cell() const {
        char buf[32];
        if (races == 0) return "          -";
        if (wins == 0)
            std::snprintf(buf, sizeof buf, "%4.0f%%    -", 0.0);
        else
            std::snprintf(buf, sizeof buf, "%4.0f%% %4.2f", 100.0 * wins / races,
                          static_cast<double>(placeSum) / wins);
        return buf;
    }
};

// The difficulty table: a row per level and per band of levels, a column per driver, and the share of
// the wins of a human at skill 0.6 that came home second or lower.
void PrintDifficulty(FILE* out, const std::vector<std::string>& pack, const std::vector<std::string>& levels,
                     const std::vector<DriverSpec>& drivers, const std::vector<Race>& races,
                     const std::vector<Outcome>& outcomes, const std::string& seeds) {
    const size_t middle = 3;  // human 0.6
    auto numberOf = [&](const std::string& level) {
        return static_cast<int>(std::find(pack.begin(), pack.end(), level) - pack.begin()) + 1;
    };
    std::fprintf(out,
                 "difficulty, seeds %s: per driver the share of races won (the player's boat over the line) "
                 "and the mean place of those won\n",
                 seeds.c_str());
    std::fprintf(out, "%-12s", "level");
    for (const DriverSpec& d : drivers)
        std::fprintf(out, " %11s", d.Name().c_str());
    std::fprintf(out, "  %s\n", "human 0.6 won 2nd or lower");
    auto row = [&](const std::string& label, auto inBand) {
        std::vector<Tally> t(drivers.size());
        for (size_t i = 0; i < races.size(); ++i)
            if (outcomes[i].done && inBand(races[i].level)) t[races[i].driver].Add(outcomes[i]);
        if (std::all_of(t.begin(), t.end(), [](const Tally& x) { return x.races == 0; })) return;
        std::fprintf(out, "%-12s", label.c_str());
        for (const Tally& x : t)
            std::fprintf(out, " %11s", x.Cell().c_str());
        const Tally& h = t[middle];
        if (h.wins > 0)
            std::fprintf(out, "  %3.0f%% (%d of %d)\n", 100.0 * h.behind / h.wins, h.behind, h.wins);
        else
            std::fprintf(out, "     -\n");
    };
    for (const std::string& level : levels)
        row(Shorter(level), [&](const std::string& l) { return l == level; });
    const std::pair<int, int> bands[] = {{1, 3}, {4, 10}, {11, 18}, {5, 18}, {1, 18}};
    for (const auto& [lo, hi] : bands) {
        char label[32];
        std::snprintf(label, sizeof label, "Stages %d-%d", lo, hi);
        row(label, [&](const std::string& l) {
            const int n = numberOf(l);
            return n >= lo && n <= hi;
        });
    }
}

}  // namespace

int RunSimulate(const SimulateOptions& options, FILE* out) {
    const std::vector<std::string> pack = RaceableLevels();
    if (pack.empty()) {
        std::fprintf(stderr, "flume simulate: no levels in %s/stages.json\n", Resources::Root().c_str());
        return 2;
    }
    std::vector<std::string> levels;
    const bool all = options.levels.empty() ||
                     std::find(options.levels.begin(), options.levels.end(), "all") != options.levels.end();
    if (all) {
        levels = pack;
    } else {
        for (const std::string& name : options.levels) {
            std::string full = name.rfind("Stages/", 0) == 0 ? name : "Stages/" + name;
            if (std::find(pack.begin(), pack.end(), full) == pack.end()) {
                std::fprintf(stderr, "flume simulate: --levels: no level named '%s' in stages.json\n",
                             name.c_str());
                return 2;
            }
            levels.push_back(full);
        }
    }
    uint32_t firstSeed = 0, lastSeed = 0;
    if (!ParseSeeds(options.seeds, firstSeed, lastSeed)) {
        std::fprintf(
            stderr,
            "flume simulate: --seeds wants A-B (A <= B, fewer than a million) or one seed, got '%s'\n",
            options.seeds.c_str());
        return 2;
    }
    std::vector<DriverSpec> drivers;
    if (options.difficulty) {
        using D = AutopilotOptions::Driver;
        drivers = {{D::None, 0},     {D::Center, 0},   {D::Human, 0.3f},
                   {D::Human, 0.6f}, {D::Human, 0.9f}, {D::Autopilot, 0}};
    } else {
        std::optional<AutopilotOptions::Driver> d = AutopilotOptions::ParseDriver(options.driver);
        if (!d) {
            std::fprintf(stderr,
                         "flume simulate: --driver wants autopilot, none, center or human, got '%s'\n",
                         options.driver.c_str());
            return 2;
        }
        drivers = {{*d, options.skill}};
    }
    const float watch = options.difficulty ? 0.0f : options.watch;
    std::vector<Race> races;
    for (const std::string& level : levels)
        for (size_t driver = 0; driver < drivers.size(); ++driver)
            for (uint32_t seed = firstSeed;; ++seed) {
                races.push_back({level, seed, driver});
                if (seed == lastSeed) break;
            }
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = std::clamp(options.jobs > 0 ? options.jobs : cores, 1, static_cast<int>(races.size()));
    int file = -1;
    if (!options.out.empty() &&
        (file = open(options.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) < 0) {
        std::fprintf(stderr, "flume simulate: cannot write %s\n", options.out.c_str());
        return 2;
    }

    // Interrupted or told to stop, the batch stops its workers, keeps the races that finished and
    // says so; it never leaves them racing on.
    struct sigaction stop {};
    stop.sa_handler = [](int sig) { g_stopSignal = sig; };
    sigemptyset(&stop.sa_mask);
    struct sigaction previous[std::size(kStopSignals)];
    for (size_t k = 0; k < std::size(kStopSignals); ++k)
        sigaction(kStopSignals[k], &stop, &previous[k]);
    g_stopSignal = 0;
    const sigset_t stopSet = StopSignalSet();
    sigset_t unblocked;
    sigprocmask(SIG_BLOCK, &stopSet, &unblocked);

    const auto start = std::chrono::steady_clock::now();
    std::fflush(nullptr);  // nothing buffered is written twice by the workers
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string buffer;
    };
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    const pid_t self = getpid();
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::fprintf(stderr, "flume simulate: cannot start a worker\n");
            break;
        }
        pid_t pid = fork();
        if (pid == 0) {
            DefaultStopSignals();
            DieWithParent(self);
            close(fds[0]);
            if (file >= 0) close(file);
            for (int k = 0; k < w; ++k)
                if (workers[static_cast<size_t>(k)].fd >= 0) close(workers[static_cast<size_t>(k)].fd);
            Work(races, drivers, watch, options.inProcess, static_cast<size_t>(w), static_cast<size_t>(jobs),
                 fds[1]);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            std::fprintf(stderr, "flume simulate: cannot start a worker\n");
            break;
        }
        workers[static_cast<size_t>(w)] = {pid, fds[0], {}};
    }
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);

    std::vector<Outcome> outcomes(races.size());
    size_t done = 0;
    // --out gets each race's line as soon as every race before it is in, one whole line at a time,
    // so a batch stopped at any moment leaves whole lines in level and seed order.
    size_t written = 0;
    bool outOk = true;
    auto writeOut = [&](size_t upTo, bool skipMissing) {
        for (; written < upTo && file >= 0 && outOk; ++written) {
            const Outcome& o = outcomes[written];
            if (!o.done) {
                if (skipMissing) continue;
                break;
            }
            outOk = WriteAll(file, o.json + "\n");
        }
    };
    const bool terminal = isatty(fileno(stderr));
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (!g_stopSignal) {
        std::vector<pollfd> open;
        for (const Worker& w : workers)
            if (w.fd >= 0) open.push_back({w.fd, POLLIN, 0});
        if (open.empty()) break;
        if (poll(open.data(), open.size(), 500) < 0) continue;
        for (const pollfd& p : open) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w =
                *std::find_if(workers.begin(), workers.end(), [&](const Worker& x) { return x.fd == p.fd; });
            char chunk[65536];
            ssize_t n = read(w.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                continue;
            }
            w.buffer.append(chunk, static_cast<size_t>(n));
            for (size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
                if (auto parsed = ParseLine(w.buffer.substr(0, nl));
                    parsed && parsed->first < outcomes.size() && !outcomes[parsed->first].done) {
                    outcomes[parsed->first] = std::move(parsed->second);
                    ++done;
                }
                w.buffer.erase(0, nl + 1);
            }
        }
        writeOut(outcomes.size(), false);
        if (terminal) Progress(done, races.size(), elapsed());
    }
    const int stoppedBy = g_stopSignal;
    if (stoppedBy)
        for (Worker& w : workers)
            if (w.pid > 0) kill(w.pid, SIGKILL);  // their races die with them
    bool workersOk = true;
    for (Worker& w : workers) {
        int status = 0;
        if (w.fd >= 0) close(w.fd);
        pid_t reaped = -1;
        while (w.pid > 0 && (reaped = waitpid(w.pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (w.pid > 0 && (reaped < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) workersOk = false;
    }
    for (size_t k = 0; k < std::size(kStopSignals); ++k)
        sigaction(kStopSignals[k], &previous[k], nullptr);
    const double wall = elapsed();
    if (terminal) std::fprintf(stderr, "\n");

    if (file >= 0) {
        writeOut(outcomes.size(), true);
        if (close(file) != 0) outOk = false;
        if (!outOk) std::fprintf(stderr, "flume simulate: cannot write %s\n", options.out.c_str());
    }

    if (options.difficulty) {
        PrintDifficulty(out, pack, levels, drivers, races, outcomes, options.seeds);
    } else {
        std::fprintf(out, "driver %s, seeds %s\n", drivers.front().Name().c_str(), options.seeds.c_str());
        PrintTable(out, levels, races, outcomes);
    }
    std::fprintf(out, "%zu of %zu races in %.1f s with %d worker%s\n", done, races.size(), wall, jobs,
                 jobs == 1 ? "" : "s");
    if (stoppedBy) {
        std::fprintf(stderr,
                     "flume simulate: stopped by %s: %zu of %zu races ran, their workers are stopped\n",
                     strsignal(stoppedBy), done, races.size());
        return 128 + stoppedBy;
    }
    if (done < races.size() || !workersOk) {
        std::fprintf(stderr, "flume simulate: %zu races did not run (a worker stopped early)\n",
                     races.size() - done);
        return 1;
    }
    return 0;
}
