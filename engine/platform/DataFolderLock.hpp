#pragma once
// One game process per data folder: the lock file "<folder>/flume.lock" is held with flock() for as
// long as the process runs, with its process id written inside so a second process can say who holds
// it. The kernel drops the lock when the holder exits, crashes or is killed, so a stale file never
// locks anyone out.
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
public:
    struct Result {
        std::unique_ptr<DataFolderLock> lock;  // null when not taken
        bool heldByOther = false;              // another process holds it (as opposed to an error)
        long holderPid = 0;                    // that process, when its id could be read
        std::string message;                   // why the lock was not taken, for the player
    };
    static constexpr const char* kFileName = "flume.lock";

    // Never blocks.
    static Result Acquire(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
