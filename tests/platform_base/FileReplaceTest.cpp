#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "common/NotAFiles.h"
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
