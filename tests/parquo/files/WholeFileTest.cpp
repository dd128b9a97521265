#include "parquo/files/WholeFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace parquo {
namespace {

namespace fs = std::filesystem;
using evo::test::contentsOf;

// A regular file is replaced whole, keeping its permissions, and a file beside it that is
// named like a fixed temporary name is left alone; nothing else is left behind.
TEST(WholeFile, ReplacesARegularFileWholeAndLeavesItsNeighboursAlone)
{
    const evo::test::TemporaryFolder folder;
    const fs::path target = folder.path / "p.txt";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::ofstream(folder.path / "p.txt.tmp") << "someone else's";

    ASSERT_FALSE(writeWholeFile(target, "new"));

    EXPECT_EQ(contentsOf(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(contentsOf(folder.path / "p.txt.tmp"), "someone else's");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 2);

    const fs::path fresh = folder.path / "fresh.txt";
    ASSERT_FALSE(writeWholeFile(fresh, "made"));
    EXPECT_EQ(contentsOf(fresh), "made");
    EXPECT_TRUE((fs::status(fresh).permissions() & fs::perms::others_read) != fs::perms::none);
}

// What is not a regular file is written as it stands: a pipe's reader gets the text and the
// pipe stays a pipe, a device stays a device; a link stays a link to the file it names, and
// that file is replaced.
TEST(WholeFile, WritesPipesDevicesAndLinksAsTheyStand)
{
    const evo::test::TemporaryFolder folder;
    const fs::path pipe = folder.path / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::future<std::string> read = std::async(std::launch::async, [&] { return contentsOf(pipe); });
    ASSERT_FALSE(writeWholeFile(pipe, "through the pipe"));
    EXPECT_EQ(read.get(), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(pipe));

    const fs::path device = folder.path / "null";
    fs::create_symlink("/dev/null", device);
    ASSERT_FALSE(writeWholeFile(device, "nothing"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(device)));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const fs::path file = folder.path / "file.txt";
    std::ofstream(file) << "old";
    const fs::path link = folder.path / "link.txt";
    fs::create_symlink(file, link);
    ASSERT_FALSE(writeWholeFile(link, "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(contentsOf(file), "new");
}

TEST(WholeFile, SaysWhyItCannotWrite)
{
    const evo::test::TemporaryFolder folder;
    const std::error_code reason = writeWholeFile(folder.path / "missing" / "p.txt", "text");
    EXPECT_EQ(reason, std::make_error_code(std::errc::no_such_file_or_directory));
}

}  // namespace
}  // namespace parquo
