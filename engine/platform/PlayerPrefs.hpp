#pragma once
// The preference store: typed values (int, float, string) by key, kept in an SQLite file once Open()
// has been called, purely in memory before that. Set/Delete changes stay pending in memory until
// Save(), which commits all of them in one transaction; a crash keeps the last committed state.
#include <string>

namespace engine {

class PlayerPrefs {
public:
    // Opens (or creates) the store file and loads it; pending changes are dropped. A file that
    // cannot be read as a store is renamed to "<path>.corrupt-<timestamp>" and a fresh store is
    // started. False when no file could be used: the store then keeps working in memory.
    static bool Open(const std::string& path);
    // Closes the file without saving; the store is empty and in memory afterwards.
    static void Close();
    static bool IsOpen();

    // A key holds one type: reading it as another type returns the default.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Commits every pending change at once. False (changes kept pending) when the file refused them.
    static bool Save();
};

}  // namespace engine
