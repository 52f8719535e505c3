/*
 * Turns a recorded race into bytes and back, and judges whether decoded bytes could describe a
 * real race. Encode appends the fields through Writer in a fixed order and closes with a checksum;
 * Decode reads them back through Reader in that same order, so the two must change together, along
 * with kVersion and the size bound. Save puts Encode's bytes on disk, and Load reads a bounded
 * regular file and hands it to Decode, which ends by asking Implausible. OffCourse is a separate
 * check for callers that have the course at hand, since Decode knows only the level's name.
 */
#include "game/race/RunRecording.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "game/levels/LevelData.hpp"
#include "game/levels/TrackPath.hpp"

namespace {

// Has no terminating zero, so sizeof gives exactly the 8 bytes that Encode writes and Decode
// compares.
constexpr char kMagic[8] = {'F', 'L', 'U', 'M', 'E', 'R', 'U', 'N'};
// Bounds that no honest file reaches: a level name, and an hour of frames or steps.
constexpr uint32_t kMaxName = 256;
// 864000 items. It caps both the number of stored runs and the number of values they expand to,
// because a few stored bytes can stand for a great many values.
constexpr uint32_t kMaxItems = 60u * 60u * 240u;
// Pauses, resumes and revives of one race.
constexpr uint32_t kMaxEvents = 10000;
// The largest file those bounds allow (header, frame and steering runs, events, ghost, trailer): a
// bigger one is refused before a byte of it is read.
constexpr uint64_t kMaxFileBytes =
    8 + 2 + 1 + 4 + 2 + kMaxName + 5 * 8 + 4 + 4 + 8 + 4 + (4 + uint64_t{kMaxItems} * 12) +
    (4 + uint64_t{kMaxItems} * 8) + (4 + uint64_t{kMaxEvents} * 5) +
    (4 + (uint64_t{kMaxItems} / RunRecording::kGhostEvery + 1) * 32) + 1 + 4 + 8 + 4;
// Clocks and times: no process runs for 30 years, no frame lasts 11 days.
constexpr double kMaxClock = 1e9;
constexpr double kMaxFrameTime = 1e6;
// The fixed-step remainder is below a step; a frame adds at most the capped frame time to it.
constexpr double kMaxAccumulator = 1.0;
constexpr float kMaxTimeScale = 100;
// Every level lies within its course's length of the origin.
constexpr float kMaxCoordinate = 4 * LevelData::kMaxCourseLength;

// The standard reflected CRC-32, one byte at a time. The table is built on the first call and
// kept; each entry holds the effect of eight single-bit steps on one byte value, so the main loop
// needs one lookup per byte.
uint32_t Crc32(const char* data, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    // The cast to an unsigned byte matters: where char is signed, a byte above 127 would extend to
    // a negative value and disturb the upper bits.
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Little-endian fields, whatever the machine.
class Writer {
public:
    template <class T>
    void Put(T v) {
        // The value is copied as raw bytes, so a type with pointers or its own copy logic must not
        // get in here.
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
        out.append(reinterpret_cast<const char*>(b), sizeof(T));
    }
    // The length takes two bytes, so the caller has to keep the string within 65535; Encode cuts
    // the level name to kMaxName first.
    void PutString(const std::string& s) {
        Put(static_cast<uint16_t>(s.size()));
        out += s;
    }
    // Equal neighbours are stored once with their count.
    template <class T>
    void PutRuns(const std::vector<T>& values) {
        // Neighbours are compared by their bits, not with ==, so 0.0 and -0.0 stay separate runs
        // and a replay gets back exactly the recorded values. Steering of 0, 0, 0.5 becomes the
        // runs (0, 2) and (0.5, 1): 4 bytes of run count plus two runs of 8 bytes, 20 in all.
        std::vector<std::pair<T, uint32_t>> runs;
        for (const T& v : values)
            if (!runs.empty() && std::memcmp(&runs.back().first, &v, sizeof(T)) == 0)
                ++runs.back().second;
            else
                runs.push_back({v, 1});
        Put(static_cast<uint32_t>(runs.size()));
        // Value and count are written separately, because a pair of double and uint32_t can carry
        // padding that would otherwise end up in the file.
        for (const auto& [v, n] : runs) {
            Put(v);
            Put(n);
        }
    }
    std::string out;
};

class Reader {
public:
    // Keeps a reference, not a copy: the string must outlive the reader and stay unchanged while
    // it is in use.
    explicit Reader(const std::string& s) : s_(s) {}
    template <class T>
    bool Get(T& v) {
        // pos_ never passes the end, so the subtraction cannot wrap around. A failed read moves
        // nothing and leaves v as it was.
        if (s_.size() - pos_ < sizeof(T)) return false;
        unsigned char b[sizeof(T)];
        std::memcpy(b, s_.data() + pos_, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
        std::memcpy(&v, b, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool GetString(std::string& out) {
        uint16_t n = 0;
        if (!Get(n) || n > kMaxName || s_.size() - pos_ < n) return false;
        out.assign(s_, pos_, n);
        pos_ += n;
        return true;
    }
    // Whether `count` items of `size` bytes each can still follow: a count beyond the file is refused
    // before anything is allocated for it.
    bool Fits(uint64_t count, uint64_t size) const { return count <= (s_.size() - pos_) / size; }
    template <class T>
    bool GetRuns(std::vector<T>& out) {
        uint32_t runs = 0;
        // Each stored run takes the value plus a 4-byte count, so a run count that the remaining
        // bytes cannot hold is refused before the loop starts.
        if (!Get(runs) || runs > kMaxItems || !Fits(runs, sizeof(T) + sizeof(uint32_t))) return false;
        for (uint32_t i = 0; i < runs; ++i) {
            T v{};
            uint32_t n = 0;
            // The expanded total is checked before the insert: a single run of 12 bytes could
            // otherwise ask for four billion frame times. A count of zero is refused because
            // PutRuns starts every run at 1.
            if (!Get(v) || !Get(n) || n == 0 || out.size() + n > kMaxItems) return false;
            out.insert(out.end(), n, v);
        }
        return true;
    }
    size_t pos() const { return pos_; }

private:
    const std::string& s_;
    size_t pos_ = 0;
};

}  // namespace

std::string RunRecording::Encode() const {
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.Put(kVersion);
    w.Put(static_cast<uint8_t>(seedMode));
    w.Put(seed);
    // GetString refuses names longer than kMaxName, so a longer one is cut here to keep the file
    // readable.
    w.PutString(level.size() > kMaxName ? level.substr(0, kMaxName) : level);
    w.Put(clock.time);
    w.Put(clock.unscaledTime);
    w.Put(clock.fixedTime);
    w.Put(clock.accumulator);
    w.Put(clock.levelLoadTime);
    w.Put(clock.timeScale);
    // The width is fixed in the file, whatever integer type the clock itself uses.
    w.Put(static_cast<int32_t>(clock.frameCount));
    w.Put(clock.fixedSteps);
    w.Put(startFrame);
    w.PutRuns(frameTimes);
    w.PutRuns(steering);
    w.Put(static_cast<uint32_t>(events.size()));
    for (const Event& e : events) {
        w.Put(e.frame);
        w.Put(static_cast<uint8_t>(e.kind));
    }
    w.Put(static_cast<uint32_t>(ghost.size()));
    for (const GhostSample& g : ghost) {
        for (float f : {g.time, g.position.x, g.position.y, g.position.z, g.rotation.x, g.rotation.y,
                        g.rotation.z, g.rotation.w})
            w.Put(f);
    }
    w.Put(static_cast<uint8_t>(result));
    w.Put(place);
    w.Put(raceTime);
    // The checksum is computed before Put appends it, so it covers everything from the magic up to
    // the race time but not itself.
    w.Put(Crc32(w.out.data(), w.out.size()));
    return w.out;
}

std::optional<RunRecording> RunRecording::Decode(const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<RunRecording> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("not a recorded run of this game");
    Reader r(bytes);
    // The magic was already compared above; reading it here only moves the reader past it, so that
    // pos() counts from the start of the file.
    char magic[sizeof kMagic];
    for (char& c : magic)
        r.Get(c);
    uint16_t version = 0;
    if (!r.Get(version)) return fail("the file ends early (truncated)");
    // Checked before any other field, since another format may lay out the rest differently; the
    // player then reads about the version instead of a truncated or damaged file.
    if (version != kVersion)
        return fail("recorded by another version of the game (format " + std::to_string(version) +
                    ", this game reads format " + std::to_string(kVersion) + ")");
    RunRecording rec;
    uint8_t mode = 0, result = 0;
    uint32_t ghosts = 0, events = 0;
    int32_t frameCount = 0;
    // The && chain fixes the order of the reads and stops at the first one that fails, so it must
    // list the fields exactly as Encode writes them.
    const bool clockRead = r.Get(mode) && r.Get(rec.seed) && r.GetString(rec.level) &&
                           r.Get(rec.clock.time) && r.Get(rec.clock.unscaledTime) &&
                           r.Get(rec.clock.fixedTime) && r.Get(rec.clock.accumulator) &&
                           r.Get(rec.clock.levelLoadTime) && r.Get(rec.clock.timeScale) &&
                           r.Get(frameCount) && r.Get(rec.clock.fixedSteps);
    rec.clock.frameCount = frameCount;
    if (!(clockRead && r.Get(rec.startFrame) && r.GetRuns(rec.frameTimes) && r.GetRuns(rec.steering) &&
          r.Get(events)))
        return fail("the file ends early (truncated)");
    if (events > kMaxEvents) return fail("more race events than a race has (" + std::to_string(events) + ")");
    // An event takes 5 bytes: 4 for the frame and 1 for the kind. Checking this first keeps
    // reserve from allocating for events that the file does not hold.
    if (!r.Fits(events, 5)) return fail("the file ends early (truncated)");
    rec.events.reserve(events);
    for (uint32_t i = 0; i < events; ++i) {
        Event e;
        uint8_t kind = 0;
        if (!r.Get(e.frame) || !r.Get(kind)) return fail("the file ends early (truncated)");
        // Tested before the cast, so an Event never holds a kind outside the three named ones.
        if (kind > 2) return fail("unknown race event " + std::to_string(kind));
        e.kind = static_cast<Event::Kind>(kind);
        rec.events.push_back(e);
    }
    if (!r.Get(ghosts)) return fail("the file ends early (truncated)");
    // The steering is already expanded here, so it bounds the ghost: 12 steps allow 12 / 5 + 1 = 3
    // samples.
    if (ghosts > rec.steering.size() / kGhostEvery + 1)
        return fail("more ghost samples (" + std::to_string(ghosts) + ") than its " +
                    std::to_string(rec.steering.size()) + " steps have");
    if (!r.Fits(ghosts, 8 * sizeof(float))) return fail("the file ends early (truncated)");
    rec.ghost.reserve(ghosts);
    for (uint32_t i = 0; i < ghosts; ++i) {
        GhostSample g;
        float* fields[] = {&g.time,       &g.position.x, &g.position.y, &g.position.z,
                           &g.rotation.x, &g.rotation.y, &g.rotation.z, &g.rotation.w};
        for (float* f : fields)
            if (!r.Get(*f)) return fail("the file ends early (truncated)");
        rec.ghost.push_back(g);
    }
    if (!r.Get(result) || !r.Get(rec.place) || !r.Get(rec.raceTime))
        return fail("the file ends early (truncated)");
    // Marks where the checksummed part ends; it has to be taken before the checksum itself is
    // read.
    const size_t body = r.pos();
    uint32_t crc = 0;
    if (!r.Get(crc)) return fail("the file ends early (truncated)");
    if (r.pos() != bytes.size()) return fail("unexpected bytes after the end of the recording");
    if (crc != Crc32(bytes.data(), body)) return fail("the file is damaged (checksum mismatch)");
    // Mode and result stay plain bytes until the checksum has matched, so a damaged byte here is
    // reported as damage and not as an unknown mode or result.
    if (mode > 1) return fail("unknown seed mode " + std::to_string(mode));
    if (result > 2) return fail("unknown race result " + std::to_string(result));
    rec.seedMode = static_cast<SeedMode>(mode);
    rec.result = static_cast<Result>(result);
    if (rec.level.empty()) return fail("the recording names no level");
    // A matching checksum only shows that the bytes are the ones that were written, not that the
    // values make sense, so the ranges are checked on the finished recording.
    if (std::string why = rec.Implausible(); !why.empty()) return fail(why);
    return rec;
}

// Returns the first problem found, going from the clocks through frames, steering, events and
// ghost to the result. Later checks rely on earlier ones: the ghost's end is compared with a race
// time already known to be finite.
std::string RunRecording::Implausible() const {
    auto number = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    // NaN and infinities fail here for every caller; both bounds are inclusive.
    auto within = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    const std::pair<const char*, double> clocks[] = {{"game time", clock.time},
                                                     {"unscaled time", clock.unscaledTime},
                                                     {"fixed time", clock.fixedTime},
                                                     {"level-load time", clock.levelLoadTime}};
    for (const auto& [name, v] : clocks)
        if (!within(v, 0, kMaxClock))
            return "the clocks are impossible (" + std::string(name) + " " + number(v) + ")";
    if (!within(clock.accumulator, 0, kMaxAccumulator))
        return "the clocks are impossible (fixed-step remainder " + number(clock.accumulator) + ")";
    // Zero is allowed, as the scale of a stopped game clock.
    if (!within(clock.timeScale, 0, kMaxTimeScale))
        return "the clocks are impossible (time scale " + number(clock.timeScale) + ")";
    if (clock.frameCount < 0 || clock.fixedSteps > (uint64_t{1} << 53))
        return "the clocks are impossible (frame or step count)";
    // startFrame counts the frames before the start, so it may equal the number of frames: 100
    // recorded frames allow 0 to 100.
    if (startFrame > frameTimes.size())
        return "the race starts on frame " + std::to_string(startFrame) + " of " +
               std::to_string(frameTimes.size());
    for (size_t i = 0; i < frameTimes.size(); ++i)
        if (!within(frameTimes[i], 0, kMaxFrameTime))
            return "frame " + std::to_string(i) + " has an impossible time (" + number(frameTimes[i]) + ")";
    for (size_t i = 0; i < steering.size(); ++i)
        if (!within(steering[i], -1, 1))
            return "step " + std::to_string(i) + " steers by " + number(steering[i]) + " (-1 to 1)";
    // Events may share a frame but must not run backwards. As with startFrame, an event may come
    // after exactly all recorded frames.
    for (size_t i = 0; i < events.size(); ++i) {
        if (i > 0 && events[i].frame < events[i - 1].frame)
            return "race event " + std::to_string(i) + " goes back in time";
        if (events[i].frame > frameTimes.size())
            return "race event " + std::to_string(i) + " is after the last frame";
    }
    for (size_t i = 0; i < ghost.size(); ++i) {
        const GhostSample& g = ghost[i];
        // The first steps run on the fixed clock, which can lag the frame that started the race.
        if (!within(g.time, -1, kMaxClock) || (i > 0 && g.time < ghost[i - 1].time))
            return "ghost sample " + std::to_string(i) + " has an impossible time (" + number(g.time) + ")";
        for (float c : {g.position.x, g.position.y, g.position.z})
            if (!within(c, -kMaxCoordinate, kMaxCoordinate))
                return "ghost sample " + std::to_string(i) + " is out of the world (" + number(c) + ")";
        // Only a quaternion of length 1 is a rotation; the margin leaves room for float rounding.
        // Summing in double keeps large float components from overflowing, and a NaN component
        // makes the length NaN, which within refuses.
        const double norm =
            std::sqrt(double{g.rotation.x} * g.rotation.x + double{g.rotation.y} * g.rotation.y +
                      double{g.rotation.z} * g.rotation.z + double{g.rotation.w} * g.rotation.w);
        if (!within(norm, 0.95, 1.05))
            return "ghost sample " + std::to_string(i) + " has no rotation (length " + number(norm) + ")";
    }
    // Runs from 0, the default of a recording without a place, to one more than the most bots, the
    // player being the extra boat.
    if (!within(place, 0, LevelData::kMaxBots + 1)) return "impossible place " + std::to_string(place);
    const bool ended = result != Result::None;
    // A race that ended took time; none can end before it starts.
    if (!within(raceTime, 0, kMaxClock) || (ended && !(raceTime > 0)))
        return "impossible race time " + number(raceTime);
    // Allows one second of slack: a race of 42 s may have its last ghost sample at 43 s but not at
    // 43.5 s. Samples are in time order by now, so looking at the last one is enough.
    if (!ghost.empty() && ghost.back().time > raceTime + 1 && ended)
        return "the ghost rides on after the race ended";
    return {};
}

std::string RunRecording::OffCourse(const TrackPath& course) const {
    // A course without frames gives nothing to measure against, so it raises no objection.
    if (course.frames().empty()) return {};
    for (size_t i = 0; i < ghost.size(); ++i) {
        const engine::Vector3 p = ghost[i].position;
        // Each pose is compared with the slide at the point of the course nearest to it, not at
        // the distance the boat should have reached by then. With a width of 10 there, a pose up
        // to 70 from the axis passes.
        const TrackFrame f = course.Sample(course.NearestDistance(p));
        // Ramps throw boats over the walls, well clear of the slide, and they come back down on it.
        if ((p - f.axis()).magnitude() > f.width + kMaxFlight)
            return "ghost sample " + std::to_string(i) + " is off the course";
    }
    return {};
}

bool RunRecording::Save(const std::string& path, std::string* error) const {
    std::error_code ec;
    const std::filesystem::path target(path);
    // The error is not looked at here: if the folder could not be made, opening the temporary file
    // below fails and is reported.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Lies beside the target, so the rename stays within one file system and can replace the old
    // file in one step.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        const std::string bytes = Encode();
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The stream buffers its output, so a full disk may show only on the flush; testing the
        // stream earlier could miss it.
        f.flush();
        if (!f) {
            if (error) *error = "cannot write " + tmp;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // The block above has closed the stream by now, so the complete file is what gets renamed. The
    // call also resets ec, so an error left from creating the folder does not count here.
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        // The message is built before the clean-up, because remove overwrites ec.
        if (error) *error = "cannot write " + path + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<RunRecording> RunRecording::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<RunRecording> {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    };
    // Without blocking: a named pipe with no writer would otherwise wait here forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open the file (") + std::strerror(errno) + ")");
    // Closes the descriptor on every return below, including the failures.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor and not the path, so the type and size belong to the very file that
    // is read, even if the path is replaced meanwhile.
    if (fstat(fd, &st) != 0) return fail(std::string("cannot read the file (") + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode)) return fail("is a folder, not a recorded run");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file (a device, pipe or socket)");
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
        return fail("too large for a recorded run (" + std::to_string(st.st_size) + " bytes, at most " +
                    std::to_string(kMaxFileBytes) + ")");
    // The size is fixed from here on: if the file grows while being read, the extra bytes are left
    // out.
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // read may deliver less than asked or be interrupted by a signal, so it is repeated until the
    // buffer is full or the file ends.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::string("cannot read the file (") + std::strerror(errno) + ")");
        if (n == 0) break;  // it shrank while being read: what is there is judged as it stands
        got += static_cast<size_t>(n);
    }
    // Drops the zero bytes that were never filled, so Decode sees only what was really read.
    bytes.resize(got);
    std::string why;
    std::optional<RunRecording> rec = Decode(bytes, &why);
    if (!rec) return fail(why);
    return rec;
}

std::string RunRecording::BestPath(const std::string& folder, const std::string& level) {
    // Level names are data: only letters and digits reach the file name.
    std::string name;
    // "Stages/Stage 1" becomes best-Stages_Stage_1.run; the slash must go, or it would point into
    // a subfolder. The cast is needed because isalnum is undefined for negative char values.
    for (char c : level)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return folder + "/best-" + name + ".run";
}
