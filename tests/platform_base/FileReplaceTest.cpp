#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "common/NotAFiles.h"
#include "common/OrdinaryUser.h"
#include "common/TestEnv.h"
#include "platform/base/FileReplace.h"

namespace fs = std::filesystem;
using namespace qeltest;

namespace {

fs::path FreshDir(const char* name)
{
    const fs::path dir = TempRoot() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const fs::path& p, const std::string& s)
{
    std::ofstream(p, std::ios::binary) << s;
}

// Renamed over, a pipe or a device would have become a file and been lost; a folder gave a
// reason of its own. Each is refused with the reader's words, before anything is written.
TEST(FileReplace, ANameThatIsNoFileIsRefusedAndLeftAsItWas)
{
    const fs::path dir = FreshDir("replace-not-a-file");
    for (const NotAFile& target : MakeNotAFiles(dir, ".out")) {
        SCOPED_TRACE(target.kind);
        const std::string before = Describe(dir);
        try {
            ReplaceFileContents(target.path, "new contents");
            ADD_FAILURE() << "written";
        } catch (const CFileWriteError& e) {
            EXPECT_STREQ(e.what(), kNotAFileMessage);
        }
        EXPECT_EQ(Describe(dir), before); // nothing replaced, no temporary file left
        EXPECT_TRUE(IsNotAFile(target.path));
    }
    // A link to a file is followed as before: the file it names takes the new contents.
    WriteAll(dir / "real.out", "old");
    fs::create_symlink(dir / "real.out", dir / "link to a file.out");
    ReplaceFileContents(dir / "link to a file.out", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link to a file.out"));
    EXPECT_EQ(ReadAll(dir / "real.out"), "new");
    EXPECT_FALSE(IsNotAFile(dir / "real.out"));
    EXPECT_FALSE(IsNotAFile(dir / "missing.out"));
}

// A rename needs only the folder's right: a file the user may not write would be replaced
// all the same. It is refused, as every writer refuses it, with the same words.
TEST(FileReplace, AFileTheUserMayNotWriteIsRefusedAndLeftAsItWas)
{
    const fs::path dir = OrdinaryUsersFolder("replace-read-only");
    MakeReadOnlyFile(dir / "read-only.out", "old");
    fs::create_symlink("read-only.out", dir / "link to it.out");
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    WriteAll(locked / "writable.out", "old");
    fs::permissions(locked / "writable.out", fs::perms::all);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(locked.c_str(), kNobody, kNoGroup), 0);
    }
    fs::permissions(locked,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string before = Describe(dir);

    const CAsOrdinaryUser user;
    if (!user.Ok())
        GTEST_SKIP() << "cannot act as an ordinary user here";
    for (const fs::path& target : {dir / "read-only.out", dir / "link to it.out", locked / "writable.out"}) {
        SCOPED_TRACE(target.string());
        EXPECT_EQ(CheckReplaceable(target), EACCES);
        try {
            ReplaceFileContents(target, "new");
            ADD_FAILURE() << "written";
        } catch (const CFileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Access to " + target.string() + " was denied.");
            EXPECT_EQ(e.Refusal(), EACCES);
        }
    }
    EXPECT_EQ(Describe(dir), before);
    EXPECT_EQ(ReadAll(dir / "read-only.out"), "old");
    // The user's own writable file beside them is replaced.
    WriteAll(dir / "writable.out", "old");
    ReplaceFileContents(dir / "writable.out", "new");
    EXPECT_EQ(ReadAll(dir / "writable.out"), "new");
}

// A link is followed to the end of a chain, and to a file that is not there yet, which is
// made where it names; a link left as it was. Links in a loop are refused in the reader's
// words.
TEST(FileReplace, LinksAreFollowedToTheFileTheyNameAndALoopIsRefused)
{
    const fs::path dir = FreshDir("replace-links");
    fs::create_directories(dir / "sub");
    WriteAll(dir / "sub" / "real.out", "old");
    fs::create_symlink("sub/real.out", dir / "first.out");
    fs::create_symlink(dir / "first.out", dir / "chain.out");
    fs::create_symlink("not yet.out", dir / "sub" / "dangling.out");
    fs::create_symlink("sub/dangling.out", dir / "to dangling.out");
    fs::create_symlink("no such folder/x.out", dir / "into nothing.out");
    fs::create_symlink("loop-b.out", dir / "loop-a.out");
    fs::create_symlink("loop-a.out", dir / "loop-b.out");
    fs::create_symlink("self.out", dir / "self.out");
    const auto links = [&] {
        std::string s;
        for (const char* name : {"first.out", "chain.out", "sub/dangling.out", "to dangling.out", "into nothing.out",
                                 "loop-a.out", "loop-b.out", "self.out"})
            s += std::string(name) + " -> " + fs::read_symlink(dir / name).string() + "; ";
        return s;
    };
    const std::string linksBefore = links();

    ReplaceFileContents(dir / "chain.out", "through two links");
    EXPECT_EQ(ReadAll(dir / "sub" / "real.out"), "through two links");
    ReplaceFileContents(dir / "to dangling.out", "made");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "sub" / "not yet.out")));
    EXPECT_EQ(ReadAll(dir / "sub" / "not yet.out"), "made");

    const std::string loop = std::string("Cannot open the file: ") + std::strerror(ELOOP);
    const struct {
        const char* name;
        int err;
        std::string words;
    } refused[] = {
        {"loop-a.out", ELOOP, loop},
        {"self.out", ELOOP, loop},
        {"into nothing.out", ENOENT, std::string("Cannot create a file in the folder: ") + std::strerror(ENOENT)},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CheckReplaceable(dir / r.name), r.err);
        try {
            ReplaceFileContents(dir / r.name, "new");
            ADD_FAILURE() << "written";
        } catch (const CFileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), r.words);
        }
    }
    EXPECT_EQ(links(), linksBefore);
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
}

// Each file set aside keeps its own name: none set aside before is replaced, and a name
// taken by anything (here a dangling link) is passed over.
TEST(FileReplace, FilesMovedAsideNeverReplaceOneMovedBefore)
{
    const fs::path dir = FreshDir("move-aside");
    const fs::path file = dir / "QEL.xml";
    fs::create_symlink(dir / "nowhere", dir / "QEL.xml.bad.2");
    const char* const expected[] = {"QEL.xml.bad", "QEL.xml.bad.1", "QEL.xml.bad.3", "QEL.xml.bad.4"};
    for (int i = 0; i < 4; ++i) {
        WriteAll(file, "damaged " + std::to_string(i));
        EXPECT_EQ(MoveAsideAsBad(file), dir / expected[i]);
        EXPECT_FALSE(fs::exists(file));
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadAll(dir / expected[i]), "damaged " + std::to_string(i));
    EXPECT_TRUE(fs::is_symlink(dir / "QEL.xml.bad.2"));
    // Nothing to move: no name.
    EXPECT_EQ(MoveAsideAsBad(file), fs::path());
}

} // namespace
