// The stand-in's reading of sources and writing of listings against a hostile tree: sources
// that are not the kernel's regular files, and values holding control characters.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "answer.h"
#include "fixture_tree.h"
#include "powershell/commands.h"
#include "sources.h"

namespace hwsummary::standin {
namespace {

// A FIFO would block open() for good: the alarm ends the test binary instead.
class SourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ::alarm(60); }
    void TearDown() override { ::alarm(0); }
};

// An empty file of that size (sparse, so the test writes nothing).
void makeSized(const std::string& path, std::size_t size) {
    fixture::writeFile(path, "", "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

TEST_F(SourcesTest, OnlyRegularFilesUpToTheBoundAreRead) {
    fixture::TempFolder root;
    const std::string& r = root.path();
    fixture::writeFile(r, "target", "1\n");
    fixture::makeLink(r, "dev", "/dev");
    const struct {
        const char* what;
        const char* relative;
        std::function<void(const std::string&)> make;
        int error;
    } cases[] = {
        {"a FIFO", "fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         notRegularFile},
        {"a link to /dev/zero", "zero",
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }, ELOOP},
        {"a link to a regular file", "link",
         [&r](const std::string& p) { ASSERT_EQ(::symlink((r + "target").c_str(), p.c_str()), 0); },
         ELOOP},
        {"a device in a linked folder", "dev/zero", [](const std::string&) {}, notRegularFile},
        {"a folder", "folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); },
         notRegularFile},
        {"one byte past the bound", "huge",
         [](const std::string& p) { makeSized(p, maxSourceSize + 1); }, EFBIG},
        {"missing", "missing", [](const std::string&) {}, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = r + c.relative;
        c.make(path);
        const FileText file = readFileText(path);
        EXPECT_EQ(file.error, c.error) << sourceErrorText(file.error);
        EXPECT_EQ(file.text, "");
        if (c.error != EFBIG) { // an attribute is one page read once: bounded anyway
            EXPECT_EQ(readAttribute(path), "");
        }
    }
    // Exactly the bound is still a source.
    makeSized(r + "full", maxSourceSize);
    const FileText file = readFileText(r + "full");
    EXPECT_EQ(file.error, 0);
    EXPECT_EQ(file.text.size(), maxSourceSize);
}

TEST(FormatList, NoControlCharacterLeavesALabelOrValueRaw) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const std::pair<std::string, std::string> cases[] = {
        {"Model\nSize : 99999999999999999", "Model" + r + "Size : 99999999999999999"},
        {"a\r\nb", "a" + r + r + "b"},
        {"\x1B[2J\x1B]0;title\x07", r + "[2J" + r + "]0;title" + r},
        {std::string("nul\0tab\tdel\x7F", 12), "nul" + r + "tab" + r + "del" + r},
        {"C1 \xC2\x9B"
         "2J and NEL \xC2\x85",
         "C1 " + r + "2J and NEL " + r},
        // Printable text passes unchanged, other UTF-8 and a lone C1 byte included.
        {"Café\xC2\xA0中文 \x9B", "Café\xC2\xA0中文 \x9B"},
    };
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(formatList({{{"Name", value}}}), "\r\n\r\nName : " + shown + "\r\n\r\n\r\n");
    }
    EXPECT_EQ(formatList({{{"A\nB", "1"}, {"C", "2"}}}),
              "\r\n\r\nA" + r + "B : 1\r\nC" + std::string(r.size() + 1, ' ') + " : 2\r\n\r\n\r\n");
}

TEST_F(SourcesTest, AQueryWhoseSourceIsAFifoAnswersAtOnce) {
    fixture::TempFolder root;
    ASSERT_TRUE(fixture::writeMachine("laptop", root.path()));
    const std::string table = root.path() + "sys/firmware/dmi/tables/DMI";
    ASSERT_EQ(::unlink(table.c_str()), 0);
    ASSERT_EQ(::mkfifo(table.c_str(), 0400), 0);
    ::setenv("HWSUMMARY_STANDIN_ROOT", root.path().c_str(), 1);
    const Answer fromUdev = answerCommand(memoryCommand);
    ASSERT_EQ(::unlink((root.path() + "run/udev/data/+dmi:id").c_str()), 0);
    const Answer none = answerCommand(memoryCommand);
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    EXPECT_EQ(fromUdev.error, "");
    EXPECT_NE(fromUdev.listing.find("Capacity         : 8589934592\r\n"), std::string::npos);
    EXPECT_NE(none.error.find("DMI (not a regular file)"), std::string::npos) << none.error;
}

TEST(Answers, AModelHoldingEscapeSequencesIsListedVisibly) {
    fixture::TempFolder root;
    ASSERT_TRUE(fixture::writeMachine("laptop", root.path()));
    // sysfs attributes hold what the device reports: here a model with a screen-clearing
    // sequence and a window-title sequence.
    fixture::writeFile(root.path(), "sys/devices/virtual/nvme-subsystem/nvme-subsys0/model",
                       "X\x1B[2J\x1B]0;pwned\x07 \n");
    ::setenv("HWSUMMARY_STANDIN_ROOT", root.path().c_str(), 1);
    const Answer answer = answerCommand(diskCommand);
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    EXPECT_EQ(answer.error, "");
    EXPECT_EQ(answer.listing.find('\x1B'), std::string::npos);
    EXPECT_EQ(answer.listing.find('\x07'), std::string::npos);
    EXPECT_NE(
        answer.listing.find("FriendlyName : X\xEF\xBF\xBD[2J\xEF\xBF\xBD]0;pwned\xEF\xBF\xBD\r\n"),
        std::string::npos)
        << answer.listing;
}

} // namespace
} // namespace hwsummary::standin
