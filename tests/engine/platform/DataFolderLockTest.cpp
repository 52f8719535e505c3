/*
 * Checks that a data folder can be locked by one holder at a time, that a refused taker learns the
 * holder's process id, and that the lock ends with its owner. Real child processes play the holder
 * that dies, since its destructors must not run.
 */
#include "engine/platform/DataFolderLock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.hpp"

using engine::DataFolderLock;
using platform_test::TempDir;

// A second taker is told who holds the folder; once the holder lets go, the next one gets it.
TEST(DataFolderLock, ASecondTakerIsToldWhoHoldsIt) {
    TempDir dir;
    DataFolderLock::Result first = DataFolderLock::Acquire(dir.Path());
    ASSERT_TRUE(first.lock) << first.message;
    DataFolderLock::Result second = DataFolderLock::Acquire(dir.Path());
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.heldByOther);
    EXPECT_EQ(second.holderPid, static_cast<long>(::getpid()));
    EXPECT_NE(second.message.find("process " + std::to_string(::getpid())), std::string::npos)
        << second.message;
    // Destroying the lock object releases the folder.
    first.lock.reset();
    EXPECT_TRUE(DataFolderLock::Acquire(dir.Path()).lock);
}

// A holder that crashes or is killed leaves the file behind but not the lock.
TEST(DataFolderLock, ACrashedHolderReleasesIt) {
    TempDir dir;
    for (int signal : {0, SIGKILL}) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DataFolderLock::Result held = DataFolderLock::Acquire(dir.Path());
            char ok = held.lock ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            // _exit skips destructors, so nothing in the child releases the lock explicitly.
            if (signal == 0) _exit(3);  // gone without a word, as after a crash
            ::pause();
            _exit(4);
        }
        char ok = 0;
        // Waits until the child has tried the lock; otherwise the parent could take the folder
        // first.
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ASSERT_EQ(ok, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        // Only the child waiting to be killed is sure to be alive here.
        if (signal) {
            DataFolderLock::Result busy = DataFolderLock::Acquire(dir.Path());
            EXPECT_TRUE(busy.heldByOther);
            EXPECT_EQ(busy.holderPid, static_cast<long>(child));
            ::kill(child, signal);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // waitpid has returned, so the holder is gone before this attempt.
        EXPECT_TRUE(DataFolderLock::Acquire(dir.Path()).lock) << "after signal " << signal;
    }
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileIsAnErrorNotAHolder) {
    DataFolderLock::Result r = DataFolderLock::Acquire("/nonexistent/flume");
    EXPECT_FALSE(r.lock);
    EXPECT_FALSE(r.heldByOther);
    EXPECT_NE(r.message.find("/nonexistent/flume"), std::string::npos);
}
