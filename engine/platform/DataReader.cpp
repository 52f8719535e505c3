/*
 * Parses JSON text into one shared document and hands out readers, each a pointer to a node plus
 * the field path that leads to it. FromFile checks and reads the bytes, then passes them to
 * FromString, which parses them and returns the root reader. The typed getters go through Read,
 * Member and As to the Convert overload for the default's type; a mismatch is reported with the
 * matching Expected and Describe texts, and the default is returned. Readers share ownership of
 * the document, so a node pointer stays valid as long as some reader of it lives.
 */
#include "engine/platform/DataReader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.hpp"

namespace engine {

// Objects keep their file order, so catalogues list their entries the way they were written.
using Json = nlohmann::ordered_json;

// Readers point straight into root, so it must not change once FromString has returned.
struct DataReader::Document {
    Json root;
    std::string file;
};

namespace {

// The node must not be null; callers test node_ first.
const Json& J(const void* node) {
    return *static_cast<const Json*>(node);
}

bool Convert(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // Checked as a double, because narrowing an out-of-range value to float is undefined: 1e39 is
    // refused here. A tiny value such as 1e-60 passes and becomes 0.
    if (std::fabs(v) > FLT_MAX) return false;
    out = static_cast<float>(v);
    return true;
}

bool Convert(const Json& j, int& out) {
    // Tested before the signed case because is_number_integer is true for unsigned values too, and
    // one above the int64 range would wrap negative there. 3000000000 is refused, being above
    // 2147483647.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    // Tools that write every number as a float still mean an integer by 3.0.
    if (j.is_number_float()) {
        double v = j.get<double>();
        // 3.0 passes and 3.5 does not. The range test must come before the cast, which is
        // undefined for values an int cannot hold.
        if (v != std::floor(v) || v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

bool Convert(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool Convert(const Json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

// n floats from [a, b, ..] or from the named members of an object.
bool Components(const Json& j, float* out, size_t n, const char* const* names) {
    if (j.is_array()) {
        // The length must match exactly: [1, 2, 3] is not accepted for two components.
        if (j.size() != n) return false;
        // A failure at a later element leaves the earlier ones written to out. As copes with that
        // by dropping its temporary and returning the default.
        for (size_t i = 0; i < n; ++i)
            if (!Convert(j[i], out[i])) return false;
        return true;
    }
    if (j.is_object()) {
        // Only the named members are looked up, so {"x": 1, "y": 2, "z": 3} reads as a Vector2 of
        // (1, 2), while a missing "y" fails.
        for (size_t i = 0; i < n; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end() || !Convert(*it, out[i])) return false;
        }
        return true;
    }
    return false;
}

constexpr const char* kXyz[] = {"x", "y", "z"};

bool Convert(const Json& j, Vector2& out) {
    // Writes through a pointer to x, so the vector's members must stay adjacent floats in x, y
    // order; the Vector3 overload needs the same with z after them.
    return Components(j, &out.x, 2, kXyz);
}
bool Convert(const Json& j, Vector3& out) {
    return Components(j, &out.x, 3, kXyz);
}

bool Convert(const Json& j, Color& out) {
    if (j.is_string()) return Color::TryParseHtml(j.get_ref<const std::string&>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i)
        if (!Convert(j[i], c[i])) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// The argument's value is ignored; its type picks the overload, so As can name what it wanted for
// whichever T it reads.
const char* Expected(float) {
    return "a number";
}
const char* Expected(int) {
    return "an integer";
}
const char* Expected(bool) {
    return "true or false";
}
const char* Expected(const std::string&) {
    return "a string";
}
const char* Expected(Vector2) {
    return "[x, y] or {\"x\", \"y\"} numbers";
}
const char* Expected(Vector3) {
    return "[x, y, z] or {\"x\", \"y\", \"z\"} numbers";
}
const char* Expected(Color) {
    return "a colour \"#RRGGBB[AA]\" or [r, g, b(, a)]";
}

// A stream prints 1.0f as "1", where std::to_string would give "1.000000".
std::string Describe(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
std::string Describe(int v) {
    return std::to_string(v);
}
// Without this overload a bool would promote to int and be reported as 1 or 0.
std::string Describe(bool v) {
    return v ? "true" : "false";
}
std::string Describe(const std::string& v) {
    return "\"" + v + "\"";
}
std::string Describe(Vector2 v) {
    return "(" + Describe(v.x) + ", " + Describe(v.y) + ")";
}
std::string Describe(Vector3 v) {
    return "(" + Describe(v.x) + ", " + Describe(v.y) + ", " + Describe(v.z) + ")";
}
std::string Describe(Color c) {
    return "(" + Describe(c.r) + ", " + Describe(c.g) + ", " + Describe(c.b) + ", " + Describe(c.a) + ")";
}

// Returns nullopt so that each load failure can log, fill error and leave in one return statement.
std::optional<DataReader> Fail(const std::string& message, std::string* error) {
    Log::Error(message);
    if (error) *error = message;
    return std::nullopt;
}

}  // namespace

DataReader::DataReader() = default;

DataReader::DataReader(std::shared_ptr<const Document> doc, const void* node, std::string path,
                       DataErrors* errors)
    : doc_(std::move(doc)), node_(node), path_(std::move(path)), errors_(errors) {}

std::optional<DataReader> DataReader::FromString(std::string_view text, const std::string& nameForMessages,
                                                 std::string* error) {
    auto doc = std::make_shared<Document>();
    doc->file = nameForMessages;
    // Thrown from the parser's callback to stop at the first level too deep; caught just below.
    struct TooDeep {};
    try {
        // Returning true keeps every parsed value. TooDeep is not derived from Json::exception, so
        // the depth limit gets its own message instead of the parser's.
        doc->root = Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        return Fail(nameForMessages + ": nested deeper than " + std::to_string(kMaxDepth) + " levels", error);
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers beyond what a double holds (1e999), alike:
        // what() is "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
        std::string_view what = e.what();
        // Drops the bracketed id together with the "] " that ends it; a message without that mark
        // is kept whole.
        if (auto cut = what.find("] "); cut != std::string_view::npos) what.remove_prefix(cut + 2);
        return Fail(nameForMessages + ": " + std::string(what), error);
    }
    // Taken before doc is moved from. The move hands over ownership but leaves the Document at the
    // same address, so the pointer stays good.
    const void* root = &doc->root;
    return DataReader(std::move(doc), root, "", nullptr);
}

std::optional<DataReader> DataReader::FromFile(const std::string& path, std::string* error) {
    // Non-blocking, so that opening a named pipe never waits for a writer; anything but a regular
    // file is refused before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(path + ": cannot open (" + std::strerror(errno) + ")", error);
    // Closes the descriptor on every return below, including the early failures.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Fail(path + ": cannot read (" + std::strerror(errno) + ")", error);
    // Asks about the open descriptor, not the path, so the file tested is the very one that gets
    // read.
    if (!S_ISREG(info.st_mode)) return Fail(path + ": not a regular file", error);
    if (info.st_size > static_cast<off_t>(kMaxFileSize))
        return Fail(path + ": " + std::to_string(info.st_size) + " bytes, larger than the " +
                        std::to_string(kMaxFileSize / (1024 * 1024)) + " MB a data file may have",
                    error);
    std::string text;
    char buffer[65536];
    while (true) {
        // A read may return fewer bytes than asked for, so the loop goes on until it gets 0. A
        // call interrupted by a signal is simply repeated.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(path + ": cannot read (" + std::strerror(errno) + ")", error);
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // The file grew while being read.
        if (text.size() > kMaxFileSize)
            return Fail(path + ": grew past the size a data file may have", error);
    }
    return FromString(text, path, error);
}

// Only the copy reports to errors. Readers obtained from it through Member or At inherit the
// pointer.
DataReader DataReader::WithErrors(DataErrors& errors) const {
    DataReader copy = *this;
    copy.errors_ = &errors;
    return copy;
}

// Returns a reference, so a reader without a document needs a string that outlives the call.
const std::string& DataReader::File() const {
    static const std::string none;
    return doc_ ? doc_->file : none;
}

bool DataReader::IsObject() const {
    return node_ && J(node_).is_object();
}
bool DataReader::IsArray() const {
    return node_ && J(node_).is_array();
}
// The type test matters because the library's size() is 1 for a number or a string, which should
// count as 0 here.
size_t DataReader::Size() const {
    return IsObject() || IsArray() ? J(node_).size() : 0;
}
bool DataReader::Has(std::string_view name) const {
    return IsObject() && J(node_).contains(name);
}

std::vector<std::string> DataReader::Keys() const {
    std::vector<std::string> keys;
    if (IsObject())
        for (const auto& item : J(node_).items())
            keys.push_back(item.key());
    return keys;
}

// In "boats[2]" the name "speed" gives "boats[2].speed"; at the root it gives just "speed". An
// empty name means this node itself.
std::string DataReader::FieldPath(std::string_view name) const {
    if (name.empty()) return path_;
    if (path_.empty()) return std::string(name);
    return path_ + "." + std::string(name);
}

// An absent member still yields a reader with its full path, only without a node, so callers can
// tell it is missing and reports can name it.
DataReader DataReader::Member(std::string_view name) const {
    const void* found = nullptr;
    if (IsObject())
        if (auto it = J(node_).find(name); it != J(node_).end()) found = &*it;
    return DataReader(doc_, found, FieldPath(name), errors_);
}

void DataReader::Report(std::string_view name, std::string_view problem) const {
    std::string field = FieldPath(name);
    std::string message = File() + ": " + (field.empty() ? "top level" : "field \"" + field + "\"") + " " +
                          std::string(problem);
    Log::Warning(message);
    if (errors_) errors_->push_back(std::move(message));
}

// The empty value serves to select the Convert overload and to take its result, so a
// half-converted value never reaches the caller.
template <class T>
T DataReader::As(const T& def) const {
    if (!node_) return def;
    T value{};
    if (Convert(J(node_), value)) return value;
    Report("", std::string("should be ") + Expected(def) + ", using " + Describe(def));
    return def;
}

// Presence matters only when the member is absent. An explicit null in the file counts as present:
// Member finds it, Convert refuses it, and As reports it even for an Optional field.
template <class T>
T DataReader::Read(std::string_view name, const T& def, Presence presence) const {
    // Inside a missing or malformed parent, which was reported already.
    if (!node_) return def;
    DataReader field = Member(name);
    if (!field.node_) {
        if (presence == Required) Report(name, "is missing, using " + Describe(def));
        return def;
    }
    return field.As(def);
}

float DataReader::GetFloat(std::string_view n, float d, Presence p) const {
    return Read(n, d, p);
}
int DataReader::GetInt(std::string_view n, int d, Presence p) const {
    return Read(n, d, p);
}
bool DataReader::GetBool(std::string_view n, bool d, Presence p) const {
    return Read(n, d, p);
}
std::string DataReader::GetString(std::string_view n, const std::string& d, Presence p) const {
    return Read(n, d, p);
}
Vector2 DataReader::GetVector2(std::string_view n, Vector2 d, Presence p) const {
    return Read(n, d, p);
}
Vector3 DataReader::GetVector3(std::string_view n, Vector3 d, Presence p) const {
    return Read(n, d, p);
}
Color DataReader::GetColor(std::string_view n, Color d, Presence p) const {
    return Read(n, d, p);
}

float DataReader::AsFloat(float d) const {
    return As(d);
}
int DataReader::AsInt(int d) const {
    return As(d);
}
bool DataReader::AsBool(bool d) const {
    return As(d);
}
std::string DataReader::AsString(const std::string& d) const {
    return As(d);
}
Vector2 DataReader::AsVector2(Vector2 d) const {
    return As(d);
}
Vector3 DataReader::AsVector3(Vector3 d) const {
    return As(d);
}
Color DataReader::AsColor(Color d) const {
    return As(d);
}

DataReader DataReader::Child(std::string_view name, Presence presence) const {
    DataReader child = Member(name);
    if (!node_) return child;
    if (!child.node_) {
        if (presence == Required) Report(name, "is missing");
    } else if (!child.IsObject()) {
        // The name is empty because the child's own path already ends with it. Clearing the node
        // afterwards makes the child's getters return defaults quietly, so one bad object gives
        // one report.
        child.Report("", "should be an object");
        child.node_ = nullptr;
    }
    return child;
}

std::vector<DataReader> DataReader::Items(std::string_view name, Presence presence) const {
    DataReader list = Member(name);
    if (!node_) return {};
    if (!list.node_) {
        if (presence == Required) Report(name, "is missing");
        return {};
    }
    return list.Items();
}

std::vector<DataReader> DataReader::Items() const {
    std::vector<DataReader> items;
    if (!node_) return items;
    if (!IsArray()) {
        Report("", "should be an array");
        return items;
    }
    items.reserve(J(node_).size());
    // Goes through At so that each element carries its index in its path.
    for (size_t i = 0; i < J(node_).size(); ++i)
        items.push_back(At(i));
    return items;
}

// An index past the end, or a node that is no array, gives an empty reader without a report.
// Elements of a root array get paths such as "[0]".
DataReader DataReader::At(size_t index) const {
    std::string path = path_ + "[" + std::to_string(index) + "]";
    const void* element = IsArray() && index < J(node_).size() ? &J(node_)[index] : nullptr;
    return DataReader(doc_, element, std::move(path), errors_);
}

}  // namespace engine
