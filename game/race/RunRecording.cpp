/*
 * Turns a race recording into bytes and back, and keeps those bytes on disk. Encode appends fields
 * through Writer in a fixed order and closes with a checksum of everything before it. Decode reads
 * through Reader in that same order, so a field added, moved or resized on one side must change on
 * the other, together with kVersion. Save and Load wrap the pair with file access; a recording
 * comes back only after each check has passed.
 */
#include "game/race/RunRecording.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

// No terminating zero, so sizeof gives exactly the 8 bytes that go into the file.
constexpr char kMagic[8] = {'F', 'L', 'U', 'M', 'E', 'R', 'U', 'N'};
// Bounds that no honest file reaches: a level name, and an hour of frames or steps.
constexpr uint32_t kMaxName = 256;
// 864,000 items. For the run-coded lists it limits the expanded length, since a few bytes of value
// and count can stand for billions of entries.
constexpr uint32_t kMaxItems = 60u * 60u * 240u;

// The common reflected CRC-32: the register starts as all ones and is inverted at the end, so the
// text 123456789 gives 0xCBF43926. The table is built once, on the first call.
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
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Little-endian fields, whatever the machine.
class Writer {
public:
    // The argument's type alone decides how many bytes are written, which is why callers cast
    // sizes and enums to a fixed width first.
    template <class T>
    void Put(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
        out.append(reinterpret_cast<const char*>(b), sizeof(T));
    }
    // A 16-bit length, then the bytes without a terminator. The length must fit 16 bits; Encode
    // cuts the name well below that.
    void PutString(const std::string& s) {
        Put(static_cast<uint16_t>(s.size()));
        out += s;
    }
    // Equal neighbours are stored once with their count.
    template <class T>
    void PutRuns(const std::vector<T>& values) {
        // Neighbours are compared by bits, not by value, so 0.0 and -0.0 stay apart and a replay
        // gets back exactly what was recorded. The floats 0.5, 0.5, 0.5, -1 become a count of 2,
        // then (0.5, 3) and (-1, 1): 20 bytes.
        std::vector<std::pair<T, uint32_t>> runs;
        for (const T& v : values)
            if (!runs.empty() && std::memcmp(&runs.back().first, &v, sizeof(T)) == 0)
                ++runs.back().second;
            else
                runs.push_back({v, 1});
        Put(static_cast<uint32_t>(runs.size()));
        for (const auto& [v, n] : runs) {
            Put(v);
            Put(n);
        }
    }
    std::string out;
};

// Holds a reference, so the string must outlive the reader. pos_ never passes the end of the
// string, which keeps the subtraction in the bounds checks from wrapping below zero.
class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}
    template <class T>
    bool Get(T& v) {
        // On a short read neither the value nor the position changes.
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
    template <class T>
    bool GetRuns(std::vector<T>& out) {
        uint32_t runs = 0;
        if (!Get(runs) || runs > kMaxItems) return false;
        for (uint32_t i = 0; i < runs; ++i) {
            T v{};
            uint32_t n = 0;
            // PutRuns never writes a zero count, so one marks bad data. The total is checked
            // before the insert, so a huge count is refused without allocating for it.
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
    // The checksum is computed before Put appends it, so it covers every byte so far but not
    // itself.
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
    // Only moves the reader past the signature; the size check above guarantees these reads
    // succeed.
    char magic[sizeof kMagic];
    for (char& c : magic)
        r.Get(c);
    // The version is judged before any later field, because the layout of the rest depends on it.
    uint16_t version = 0;
    if (!r.Get(version)) return fail("the file ends early (truncated)");
    if (version != kVersion)
        return fail("recorded by another version of the game (format " + std::to_string(version) +
                    ", this game reads format " + std::to_string(kVersion) + ")");
    RunRecording rec;
    uint8_t mode = 0, result = 0;
    uint32_t ghosts = 0, events = 0;
    int32_t frameCount = 0;
    // The && chain reads strictly left to right and stops at the first failure, so its order must
    // match Encode's.
    const bool clockRead = r.Get(mode) && r.Get(rec.seed) && r.GetString(rec.level) &&
                           r.Get(rec.clock.time) && r.Get(rec.clock.unscaledTime) &&
                           r.Get(rec.clock.fixedTime) && r.Get(rec.clock.accumulator) &&
                           r.Get(rec.clock.levelLoadTime) && r.Get(rec.clock.timeScale) &&
                           r.Get(frameCount) && r.Get(rec.clock.fixedSteps);
    rec.clock.frameCount = frameCount;
    if (!(clockRead && r.Get(rec.startFrame) && r.GetRuns(rec.frameTimes) && r.GetRuns(rec.steering) &&
          r.Get(events) && events <= kMaxItems))
        return fail("the file ends early (truncated)");
    for (uint32_t i = 0; i < events; ++i) {
        Event e;
        uint8_t kind = 0;
        if (!r.Get(e.frame) || !r.Get(kind)) return fail("the file ends early (truncated)");
        if (kind > 2) return fail("unknown race event " + std::to_string(kind));
        e.kind = static_cast<Event::Kind>(kind);
        rec.events.push_back(e);
    }
    if (!r.Get(ghosts) || ghosts > kMaxItems) return fail("the file ends early (truncated)");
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
    // Taken before the stored checksum is read, so the sum below spans the same bytes that Encode
    // summed.
    const size_t body = r.pos();
    uint32_t crc = 0;
    if (!r.Get(crc)) return fail("the file ends early (truncated)");
    if (r.pos() != bytes.size()) return fail("unexpected bytes after the end of the recording");
    if (crc != Crc32(bytes.data(), body)) return fail("the file is damaged (checksum mismatch)");
    // Checked after the checksum, so a flipped byte here is reported as damage, and an unknown
    // value means the file was written that way.
    if (mode > 1) return fail("unknown seed mode " + std::to_string(mode));
    if (result > 2) return fail("unknown race result " + std::to_string(result));
    rec.seedMode = static_cast<SeedMode>(mode);
    rec.result = static_cast<Result>(result);
    if (rec.level.empty()) return fail("the recording names no level");
    return rec;
}

bool RunRecording::Save(const std::string& path, std::string* error) const {
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Placed beside the target, so the rename stays within one directory and replaces an older
    // recording in a single step.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        const std::string bytes = Encode();
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out so that a write error, such as a full disk, shows in the
        // stream state tested next. The enclosing block then closes the file before the rename.
        f.flush();
        if (!f) {
            if (error) *error = "cannot write " + tmp;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        if (error) *error = "cannot write " + path + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// A missing file is an ordinary null result; RunRecorder relies on this when a level has no best
// run yet.
std::optional<RunRecording> RunRecording::Load(const std::string& path, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = path + ": cannot open the file";
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string why;
    std::optional<RunRecording> rec = Decode(bytes, &why);
    if (!rec && error) *error = path + ": " + why;
    return rec;
}

std::string RunRecording::BestPath(const std::string& folder, const std::string& level) {
    // Level names are data: only letters and digits reach the file name.
    std::string name;
    // "Stages/Stage 1" becomes best-Stages_Stage_1.run, so the slash cannot create a subfolder.
    // The cast is needed because isalnum is undefined for negative char values.
    for (char c : level)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return folder + "/best-" + name + ".run";
}
