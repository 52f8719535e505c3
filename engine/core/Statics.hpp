#pragma once
// The one home of process-wide state: everything that outlives a scene (a static field, a static inside
// a function, a cache loaded once, a global hook or event) is registered here by its owner with the
// way to put it back as a fresh process has it. ResetAll runs every registered reset, so one process
// can run race after race (or test after test) and each starts as if it were the first: nothing built
// or counted in an earlier run steers a later one.
//
// The program's own choices made at start-up stay: the audio and haptics backends it installed, the
// preference store's file, the log level, the assets folder. Saved data is not process state either:
// the store is emptied by whoever wants it empty.
//
// Owners register from their own .cpp at start-up, `const bool registered = Statics::Add(...)`, so a
// static and its reset live side by side; the game's registrations join the engine's from above.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Statics {
public:
    // When a reset runs: the scenes go first (destroying their objects can still reach other state),
    // then the game's state, then the engine's services under it.
    enum class Order { Scenes = 0, Game = 1, Engine = 2 };

    // Registers `reset` under `name` (for the list of owners); returns true, for a static initialiser.
    static bool Add(std::string name, Order order, std::function<void()> reset);
    // Every registered reset, in Order, each group in the order of registration.
    static void ResetAll();
    // The names registered, in the order ResetAll runs them.
    static std::vector<std::string> Names();
};

}  // namespace engine
