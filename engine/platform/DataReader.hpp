#pragma once
// Read-only access to one node of a parsed data file (JSON), with its file and field path
// ("boats[2].speed") so every problem in the data is reported where it is. Getters never throw:
// a missing or malformed field logs a warning naming the file and the field and yields the default.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// Problems found while reading, one message each ("file: field \"x\" should be a number, using 1").
using DataErrors = std::vector<std::string>;

class DataReader {
public:
    // Optional fields may be absent without a report; a present but malformed one is still reported.
    enum Presence { Required, Optional };

    // Data files are small; these bound what a hostile or broken one can cost to read.
    static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;

    // An empty reader: no node, every getter returns its default.
    DataReader();
    // nameForMessages is the file name used in reports. On failure (bad syntax, a number no double
    // holds, nesting deeper than kMaxDepth) returns nullopt, logs the problem (with line and column
    // for a syntax error) and stores it in *error when given. FromFile reads regular files only, of at
    // most kMaxFileSize bytes.
    static std::optional<DataReader> FromString(std::string_view text, const std::string& nameForMessages,
                                                std::string* error = nullptr);
    static std::optional<DataReader> FromFile(const std::string& path, std::string* error = nullptr);

    // The same node, also appending every report to errors (which must outlive the readers made from it).
    DataReader WithErrors(DataErrors& errors) const;

    const std::string& File() const;
    // The field path from the file's root, "" for the root itself.
    const std::string& Path() const { return path_; }
    bool Exists() const { return node_ != nullptr; }
    bool IsObject() const;
    bool IsArray() const;
    // Elements of an array or members of an object; 0 for anything else.
    size_t Size() const;
    bool Has(std::string_view name) const;
    // Member names of an object, in file order.
    std::vector<std::string> Keys() const;

    // Fields of an object node.
    float GetFloat(std::string_view name, float def, Presence presence = Required) const;
    int GetInt(std::string_view name, int def, Presence presence = Required) const;
    bool GetBool(std::string_view name, bool def, Presence presence = Required) const;
    std::string GetString(std::string_view name, const std::string& def, Presence presence = Required) const;
    // [x, y] or {"x": .., "y": ..}.
    Vector2 GetVector2(std::string_view name, Vector2 def, Presence presence = Required) const;
    // [x, y, z] or {"x": .., "y": .., "z": ..}.
    Vector3 GetVector3(std::string_view name, Vector3 def, Presence presence = Required) const;
    // "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a] with components in 0..1.
    Color GetColor(std::string_view name, Color def, Presence presence = Required) const;

    // This node itself as a value (for array elements); an empty reader returns def silently.
    float AsFloat(float def) const;
    int AsInt(int def) const;
    bool AsBool(bool def) const;
    std::string AsString(const std::string& def) const;
    Vector2 AsVector2(Vector2 def) const;
    Vector3 AsVector3(Vector3 def) const;
    Color AsColor(Color def) const;

    // An object member; reported when missing (if required) or not an object. Never null: a bad
    // child is an empty reader whose getters quietly return their defaults.
    DataReader Child(std::string_view name, Presence presence = Required) const;
    // The elements of an array member (or, with no name, of this node), with index paths.
    std::vector<DataReader> Items(std::string_view name, Presence presence = Required) const;
    std::vector<DataReader> Items() const;
    // One element of this array node; an empty reader when out of range.
    DataReader At(size_t index) const;

    // Reports a problem the loader found in field name ("" for this node) with the file and field path.
    void Report(std::string_view name, std::string_view problem) const;

    struct Document;

private:
    DataReader(std::shared_ptr<const Document> doc, const void* node, std::string path, DataErrors* errors);
    std::string FieldPath(std::string_view name) const;
    DataReader Member(std::string_view name) const;
    template <class T>
    T Read(std::string_view name, const T& def, Presence presence) const;
    template <class T>
    T As(const T& def) const;

    std::shared_ptr<const Document> doc_;
    const void* node_ = nullptr;  // a JSON value inside *doc_
    std::string path_;
    DataErrors* errors_ = nullptr;
};

}  // namespace engine
