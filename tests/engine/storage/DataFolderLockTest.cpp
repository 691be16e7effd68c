/*
 * Checks that one DataFolderLock at a time holds a data folder, both within one process and
 * between a parent and a forked child. The lock lasts as long as its object or its process, and a
 * refused lock explains itself through Problem.
 */
#include "engine/storage/DataFolderLock.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace engine {
namespace {

using State = DataFolderLock::State;

// Regression: two games on one folder each overwrote the other's progress.
TEST(DataFolderLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    test::TempFolder folder;
    const auto data = folder.Path() / "data";
    {
        DataFolderLock first(data);
        ASSERT_EQ(first.GetState(), State::Held) << first.Problem();
        // Refused even inside the same process, so the lock belongs to the object and not to the
        // process. The number in the message is therefore this test's own.
        DataFolderLock second(data);
        EXPECT_EQ(second.GetState(), State::HeldElsewhere);
        EXPECT_EQ(second.Problem(),
                  data.string() + " is in use by another copy of the game (process " + std::to_string(getpid()) + ")");
    }
    DataFolderLock again(data);
    EXPECT_EQ(again.GetState(), State::Held) << again.Problem();
}

// The kernel drops the lock of a killed process: a stale lock file locks no one out.
TEST(DataFolderLock, LockOfAKilledProcessIsReleased) {
    test::TempFolder folder;
    // The pipe tells the parent when the child has the lock; without it the parent could look too
    // early and take the lock itself.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock lock(folder.Path());
        char held = lock.GetState() == State::Held ? 'y' : 'n';
        if (write(fds[1], &held, 1) != 1) _exit(2);
        // Keeps the lock until the kill. The child leaves only through _exit, so it never runs the
        // cleanup of the TempFolder it shares with the parent.
        pause();
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(fds[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    EXPECT_EQ(DataFolderLock(folder.Path()).GetState(), State::HeldElsewhere);
    kill(child, SIGKILL);
    // kill only sends the signal; the lock is surely gone once the child has been waited for.
    waitpid(child, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(DataFolderLock(folder.Path()).GetState(), State::Held);
}

TEST(DataFolderLock, FolderThatCannotExistHasNothingToGuard) {
    test::TempFolder folder;
    std::ofstream(folder.Path() / "plain-file") << "x";
    DataFolderLock lock(folder.Path() / "plain-file" / "data");
    EXPECT_EQ(lock.GetState(), State::Unavailable);
    EXPECT_NE(lock.Problem().find("dribblon.lock"), std::string::npos) << lock.Problem();
}

} // namespace
} // namespace engine
