#pragma once
// The preference store: typed values (int, float, string) by key, kept in an SQLite file once Open()
// has been called, purely in memory before that. Set/Delete changes stay pending in memory until
// Save(), which commits all of them in one transaction; a crash keeps the last committed state.
#include <cstddef>
#include <functional>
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

    // The type a key holds now (pending changes included), so a reader can tell a missing value from
    // one stored as another type.
    enum class Type { None, Int, Float, String };
    static Type TypeOf(const std::string& key);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // How long a save (or the open) waits for a lock another program holds on the file before it
    // gives up for now; the game's main thread waits, so this stays short.
    static constexpr int kLockWaitMs = 250;

    // Commits every pending change at once. False when the file refused them (locked by another
    // program, a full disk): the changes stay pending in memory, are read back by the getters and are
    // written by the next Save, and the reason is logged and kept in LastError().
    static bool Save();
    // Called (on the saving thread, outside the store's lock) after every Save that wrote changes to the
    // file: the browser build copies its file system to the browser's storage then. Empty: nothing.
    static void SetOnSaved(std::function<void()> hook);
    // Pending changes not yet in the file.
    static size_t UnsavedChanges();
    // Why the last Open or Save failed ("" after a success), for messages to the player.
    static std::string LastError();
};

}  // namespace engine
