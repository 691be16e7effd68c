#pragma once
// One game per data folder: an exclusive lock on <folder>/dribblon.lock, held for the life
// of this object (the process, in the game). Two games writing one preference store would
// each overwrite the other's progress; the second one is told instead, before it writes.
//
// The lock is an flock(2) on the file, so the kernel drops it when the process dies, kill -9
// included: a stale lock file never locks anyone out. The holder writes its process id into
// the file so the refusal can name it.
#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "dribblon.lock";

    enum class State : int {
        Held = 0,          // this process holds the folder
        HeldElsewhere = 1, // another process holds it: do not touch the folder
        Unavailable = 2,   // the folder cannot hold a lock file (unwritable, say): nothing to guard
    };

    // Creates the folder when missing, then tries the lock once without waiting.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return _state; }
    // For HeldElsewhere: "... in use by another copy of the game (process 4242)"; for
    // Unavailable: the system's reason. Empty when held.
    const std::string& Problem() const { return _problem; }

private:
    int _fd = -1;
    State _state = State::Unavailable;
    std::string _problem;
};

} // namespace engine
