// The atomic writer: a replaced file keeps its permissions, and a failure leaves the old file and
// no temporary.
#include "common/atomic_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace common;
using testing_support::CountEntries;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheTargetAndKeepsItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no POSIX permission bits to keep";
#endif
    TempDir dir;
    WriteBytes(dir / "job.JPT", "old contents");
    fs::permissions(dir / "job.JPT",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(WriteFileAtomically(dir / "job.JPT", "new"));
    EXPECT_EQ(ReadBytes(dir / "job.JPT"), "new");
    EXPECT_EQ(fs::status(dir / "job.JPT").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(AtomicFile, WritesThroughASymbolicLinkToItsTarget) {
#ifdef _WIN32
    GTEST_SKIP() << "making a symbolic link on Windows takes a privilege tests do not have";
#endif
    TempDir dir;
    WriteBytes(dir / "real.txt", "old");
    fs::create_symlink(dir / "real.txt", dir / "link.txt");
    ASSERT_FALSE(WriteFileAtomically(dir / "link.txt", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadBytes(dir / "real.txt"), "new");
}

TEST(AtomicFile, FailsWithoutTouchingAnythingWhenTheTargetCannotBeWritten) {
    TempDir dir;
    WriteBytes(dir / "plain", "a regular file");
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path target;
        const char* why;
    } cases[] = {
        {dir / "plain" / "job.JPT", "parent is a regular file"},
        {dir / "folder", "target is a directory"},
        {dir / "missing" / "job.JPT", "parent does not exist"},
    };
    for (const auto& c : cases) {
        const Status error = WriteFileAtomically(c.target, "data");
        ASSERT_TRUE(error) << c.why;
        EXPECT_EQ(error->operation, kCannotWrite);
        EXPECT_EQ(error->file, c.target);
        EXPECT_FALSE(error->reason.empty()) << c.why;
    }
    EXPECT_EQ(ReadBytes(dir / "plain"), "a regular file");
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(CountEntries(dir.path()), 2);
}

TEST(AtomicFile, DiscardedOrFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    WriteBytes(dir / "out.dxf", "previous");
    {
        AtomicFile file;
        ASSERT_FALSE(file.Open(dir / "out.dxf"));
        ASSERT_FALSE(file.Write("half of a"));
        EXPECT_EQ(CountEntries(dir.path()), 2); // the temporary beside the target
    }                                           // destroyed without Commit
    EXPECT_EQ(ReadBytes(dir / "out.dxf"), "previous");
    EXPECT_EQ(CountEntries(dir.path()), 1);
}

#ifndef _WIN32 // symbolic links need a privilege on Windows
TEST(AtomicFile, WritesThroughADanglingLinkAndRefusesALoopWithTheSystemsReason) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    fs::create_symlink("sub/missing.txt", dir / "dangling.txt");
    ASSERT_FALSE(WriteFileAtomically(dir / "dangling.txt", "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "dangling.txt")));
    EXPECT_EQ(ReadBytes(dir / "sub" / "missing.txt"), "new");

    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    const Status error = WriteFileAtomically(dir / "loop-a", "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, SystemReason(ELOOP));
    EXPECT_EQ(error->file, dir / "loop-a");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "loop-a")));
}

#endif

TEST(AtomicFile, ALongValidNameIsWrittenAndItsTemporaryNameStaysWithinTheLimit) {
    TempDir dir;
    for (std::size_t length : {200u, 240u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".JPT";
        ASSERT_FALSE(WriteFileAtomically(dir / name, "new")) << "a " << length << "-byte name";
        EXPECT_EQ(ReadBytes(dir / name), "new");
    }
    EXPECT_EQ(CountEntries(dir.path()), 3);
}

#ifndef _WIN32 // devices and process numbers as POSIX names them
TEST(AtomicFile, ADeviceIsWrittenDirectly) {
    ASSERT_FALSE(WriteFileAtomically("/dev/null", "bytes"));
    const Status full = WriteFileAtomically("/dev/full", std::string(1 << 16, 'x'));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->reason, SystemReason(ENOSPC));
}

TEST(AtomicFile, ClearsTheTemporariesOfItsTargetThatNoRunningProcessOwns) {
    TempDir dir;
    // A process number no process has (above the largest the system hands out).
    const std::string gone = ".job.JPT.2147483646-0.tmp";
    const std::string running = ".job.JPT." + std::to_string(::getppid()) + "-3.tmp";
    const std::string other = ".other.JPT.2147483646-0.tmp";
    for (const std::string& name : {gone, running, other})
        WriteBytes(dir / name, "partial");
    ASSERT_FALSE(WriteFileAtomically(dir / "job.JPT", "new"));
    EXPECT_FALSE(fs::exists(dir / gone));
    EXPECT_TRUE(fs::exists(dir / running)) << "its process may still be writing";
    EXPECT_TRUE(fs::exists(dir / other)) << "another target's";
}

#endif

TEST(AtomicFile, AnEmptyNameSaysSo) {
    const Status error = WriteFileAtomically("", "new");
    ASSERT_TRUE(error);
    EXPECT_NE(error->Message().find("the file name is empty"), std::string::npos);
}

TEST(AtomicFile, AFileWrittenToTheDiskWhileItGrowsIsWholeAfterTheCommit) {
    // Past several stretches that are handed to the disk before the commit, in pieces of every
    // size, and a discarded one of the same size leaves the old file.
    TempDir dir;
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < 13 * 1024 * 1024 + 17; ++i)
        bytes += std::to_string(i * 7919) + (i % 3 == 0 ? "\r\n" : ",");
    WriteBytes(dir / "drawing.dxf", "old");
    for (const bool commit : {false, true}) {
        AtomicFile file;
        ASSERT_FALSE(file.Open(dir / "drawing.dxf"));
        for (std::size_t at = 0, piece = 1; at < bytes.size();
             at += piece, piece = piece * 3 % 2000003)
            ASSERT_FALSE(file.Write(std::string_view(bytes).substr(at, piece)));
        if (commit)
            ASSERT_FALSE(file.Commit());
        else
            file.Discard();
        EXPECT_EQ(ReadBytes(dir / "drawing.dxf"), commit ? bytes : "old");
        EXPECT_EQ(CountEntries(dir.path()), 1);
    }
}

TEST(AtomicFile, PiecesWrittenTogetherKeepTheirOrderAmongSingleWrites) {
    // Groups of every size (past the system's limit of pieces a call, empty pieces among them)
    // between single writes that stdio still holds.
    TempDir dir;
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < 9 * 1024 * 1024; ++i)
        bytes += std::to_string(i * 104729) + (i % 5 == 0 ? "\r\n" : ";");
    AtomicFile file;
    ASSERT_FALSE(file.Open(dir / "points.pts"));
    std::size_t at = 0;
    for (std::size_t round = 0, piece = 1; at < bytes.size(); ++round) {
        std::vector<std::string_view> group;
        for (std::size_t i = 0; i < round * 97 % 2500 && at < bytes.size(); ++i) {
            group.push_back(std::string_view(bytes).substr(at, i % 7 == 3 ? 0 : piece));
            at += group.back().size();
            piece = piece * 5 % 9001 + 1;
        }
        ASSERT_FALSE(file.Write(group));
        const std::string_view single = std::string_view(bytes).substr(at, round % 300);
        ASSERT_FALSE(file.Write(single));
        at += single.size();
    }
    ASSERT_FALSE(file.Commit());
    const std::string written = ReadBytes(dir / "points.pts");
    EXPECT_EQ(written.size(), bytes.size());
    EXPECT_TRUE(written == bytes) << "the pieces are out of order";
}

#ifndef _WIN32
TEST(AtomicFile, PiecesWrittenTogetherToAFullDeviceFailWithItsReason) {
    AtomicFile file;
    ASSERT_FALSE(file.Open("/dev/full"));
    const std::string piece(1 << 16, 'x');
    const std::vector<std::string_view> pieces{piece, piece};
    const Status full = file.Write(pieces);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->reason, SystemReason(ENOSPC));
    EXPECT_TRUE(file.Commit()) << "the failure is kept";
}
#endif
