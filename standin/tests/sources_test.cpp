// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The stand-in's reading of sources, against a hostile tree too: sources that are not the
// kernel's regular files, and values holding control characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "answer.h"
#include "fixture_tree.h"
#include "powershell/commands.h"
#include "source_folder.h"
#include "sources.h"

namespace hwsummary::standin {
namespace {

// A FIFO would block open() for good: the alarm ends the test binary instead.
class SourcesTest : public ::testing::Test {
protected:
    // SIGALRM ends the process by default, and a new alarm() replaces the pending one, so the 60
    // seconds start afresh for each test of this fixture.
    void SetUp() override { ::alarm(60); }
    // Cancels the pending alarm, which would otherwise run on into tests that do not use this
    // fixture.
    void TearDown() override { ::alarm(0); }
};

// An empty file of that size (sparse, so the test writes nothing).
void makeSized(const std::string& path, std::size_t size) {
    // Callers have already joined root and name, so the whole path goes in as the root, with an
    // empty relative part and empty content.
    fixture::writeFile(path, "", "");
    // A failed ASSERT here returns from this helper only; the calling test goes on with the file
    // as it is.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

TEST_F(SourcesTest, OnlyRegularFilesUpToTheBoundAreRead) {
    fixture::TempFolder root;
    const std::string& r = root.path();
    fixture::writeFile(r, "target", "1\n");
    fixture::writeFile(r, "real/attribute", "42\n");
    // Lets "dev/zero" reach a real device without creating one, which would take privileges. The
    // link is on the way to the file, not at its end, so it is followed and the device itself has
    // to be refused.
    fixture::makeLink(r, "dev", "/dev");
    fixture::makeLink(r, "linked", "real");
    const struct {
        const char* what;
        const char* relative;
        std::function<void(const std::string&)> make;
        // An errno value or notRegularFile. A link as the last part of the path gives ELOOP even
        // where its target is a regular file: the link is refused, whatever it points to.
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
    // Opened before the cases create their entries: reads look names up at the time of the call.
    const SourceFolder folder(r);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(r + c.relative);
        const SourceResult<std::string> text = folder.readText(c.relative);
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.error().code, c.error) << text.error().text();
        // lines() returns no error itself. next() also gives false at the end of a good file, so
        // only failed() tells the two apart.
        SourceLines lines = folder.lines(c.relative);
        std::string_view line;
        EXPECT_FALSE(lines.next(line));
        EXPECT_TRUE(lines.failed());
        if (c.error != EFBIG) { // an attribute is one page read once: bounded anyway
            // readValue() turns a failure into "", the same as an empty value; a caller who needs
            // the reason uses readAttribute().
            EXPECT_EQ(folder.readValue(c.relative), "");
            EXPECT_FALSE(folder.readAttribute(c.relative).ok());
        }
    }
    // Exactly the bound is still a source.
    makeSized(r + "full", maxSourceSize);
    const SourceResult<std::string> full = folder.readText("full");
    ASSERT_TRUE(full.ok()) << full.error().text();
    EXPECT_EQ(full->size(), maxSourceSize);
    // Links on the way to a file are followed (sysfs is made of them); so is the folder's own
    // path, and an absolute path is read as it stands.
    EXPECT_EQ(folder.readValue("linked/attribute"), "42");
    EXPECT_EQ(SourceFolder(r + "linked").readNumber("attribute"), 42u);
    EXPECT_EQ(SourceFolder(folder, "linked").readText("attribute").value(), "42\n");
    // The folder here could not be opened, yet the absolute path is read: it does not depend on
    // the folder.
    EXPECT_EQ(SourceFolder(r + "missing").readText(r + "target").value(), "1\n");
    EXPECT_EQ(SourceFolder().readValue(r + "linked/attribute"), "42");
}

TEST_F(SourcesTest, AFolderThatCannotBeOpenedFailsEveryRead) {
    fixture::TempFolder root;
    fixture::writeFile(root.path(), "file", "x\n");
    for (const std::string name : {"missing", "file"}) {
        SCOPED_TRACE(name);
        const SourceFolder folder(root.path() + name);
        ASSERT_TRUE(folder.openError().has_value());
        // A path that exists but is a regular file gives ENOTDIR. missing() covers this code as
        // well as ENOENT, so both cases count as an absent source.
        EXPECT_EQ(folder.openError()->code, name == "missing" ? ENOENT : ENOTDIR);
        EXPECT_TRUE(folder.openError()->missing());
        // Reads and listings hand back the error kept from opening the folder, while readNumber()
        // and exists() reduce it to "no number" and "no".
        EXPECT_EQ(folder.readText("x").error().code, folder.openError()->code);
        EXPECT_EQ(folder.list().error().code, folder.openError()->code);
        EXPECT_EQ(folder.readNumber("x"), std::nullopt);
        EXPECT_FALSE(folder.exists("x"));
    }
}

// sysfs's links, as the kernel makes them: relative, from the link's own folder
// (sys/block/sda -> ../devices/.../block/sda, each device's "device" -> ../../../H:C:T:L).
TEST(SourceLinks, TargetsResolvedBelowTheFolder) {
    fixture::TempFolder root;
    const std::string& r = root.path();
    const std::string device = "sys/devices/pci0000:00/host0/target0:0:0/0:0:0:0";
    fixture::writeFile(r, device + "/block/sda/size", "2\n");
    fixture::makeLink(r, "sys/block/sda",
                      "../devices/pci0000:00/host0/target0:0:0/0:0:0:0/block/sda");
    // From the folder block/sda, the three ".." climb through block and 0:0:0:0 to target0:0:0,
    // and the last part goes down into 0:0:0:0 again.
    fixture::makeLink(r, device + "/block/sda/device", "../../../0:0:0:0");
    // Two of the six ".." lead from sys/block to the root and the other four have no effect; "."
    // is dropped, which leaves x/y. Nothing exists there, so a target need not exist to be
    // resolved.
    fixture::makeLink(r, "sys/block/up", "../../../../../../x/./y");
    // An absolute target is counted from the folder too, not from the machine's own root.
    fixture::makeLink(r, "sys/block/absolute", "/sys/devices/virtual/block/loop0");
    fixture::makeLink(r, "sys/block/self", "..");
    const SourceFolder folder(r);
    const struct {
        const char* link;
        const char* target;
    } cases[] = {
        {"sys/block/sda", "sys/devices/pci0000:00/host0/target0:0:0/0:0:0:0/block/sda"},
        {"sys/devices/pci0000:00/host0/target0:0:0/0:0:0:0/block/sda/device",
         "sys/devices/pci0000:00/host0/target0:0:0/0:0:0:0"},
        {"sys/block/up", "x/y"}, // ".." stops at the folder
        {"sys/block/absolute", "sys/devices/virtual/block/loop0"},
        {"sys/block/self", "sys"},
        {"sys/block", ""}, // a folder, not a link
        {"sys/block/missing", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folder.linkTarget(c.link), c.target) << c.link;
    }
    // Targets are relative to the folder asked, so the same link read from "sys" loses the leading
    // "sys/".
    EXPECT_EQ(SourceFolder(folder, "sys").linkTarget("block/sda"),
              "devices/pci0000:00/host0/target0:0:0/0:0:0:0/block/sda");
    EXPECT_EQ(SourceFolder(r + "missing").linkTarget("sys/block/sda"), "");
}

TEST_F(SourcesTest, AttributesAndNumbers) {
    fixture::TempFolder root;
    const std::string& r = root.path();
    fixture::writeFile(r, "number", " 17 \n");
    fixture::writeFile(r, "negative", "-1\n");
    fixture::writeFile(r, "two", "first line \nsecond\n");
    fixture::writeFile(r, "big", std::string(maxAttributeSize, '1'));
    fixture::writeFile(r, "bigger", std::string(maxAttributeSize + 1, '1'));
    const SourceFolder folder(r);
    EXPECT_EQ(folder.readNumber("number"), 17u);
    EXPECT_EQ(folder.readNumber("negative"), std::nullopt);
    EXPECT_EQ(folder.readNumber("two"), std::nullopt);
    // readValue() gives the first line without its trailing space; readAttribute() keeps the
    // content byte for byte.
    EXPECT_EQ(folder.readValue("two"), "first line");
    EXPECT_EQ(folder.readAttribute("two").value(), "first line \nsecond\n");
    EXPECT_EQ(folder.readAttribute("big")->size(), maxAttributeSize);
    // The bound is inclusive: maxAttributeSize bytes pass and one more is an error, not a
    // shortened value. readText() applies the limit passed to it in the same way.
    EXPECT_EQ(folder.readAttribute("bigger").error().code, EFBIG);
    EXPECT_EQ(folder.readText("bigger", maxAttributeSize).error().code, EFBIG);
    EXPECT_TRUE(folder.readText("bigger").ok());
    EXPECT_TRUE(folder.exists("number"));
    std::vector<std::string> names = folder.list().value();
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"big", "bigger", "negative", "number", "two"}));
}

TEST_F(SourcesTest, LinesComeOneAtATimeUpToTheLimit) {
    fixture::TempFolder root;
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "processor\t: " + std::to_string(i) + "\n\n";
    }
    fixture::writeFile(root.path(), "cpuinfo", text + "no newline at the end");
    const SourceFolder folder(root.path());
    {
        SourceLines lines = folder.lines("cpuinfo");
        std::string_view line;
        ASSERT_TRUE(lines.next(line));
        EXPECT_EQ(line, "processor\t: 0");
        ASSERT_TRUE(lines.next(line));
        EXPECT_EQ(line, "");
        // Read a piece at a time: stopping here has read far less than the whole.
        EXPECT_EQ(lines.position(), std::string_view("processor\t: 0\n\n").size());
        std::size_t count = 2;
        std::string_view last;
        while (lines.next(line)) {
            ++count;
            last = line;
        }
        EXPECT_FALSE(lines.failed());
        // 2000 rounds of two lines make 4000, and the text without a newline is one more.
        EXPECT_EQ(count, 4001u);
        // last is a view, so this relies on the final line's text staying in place after next()
        // has returned false.
        EXPECT_EQ(last, "no newline at the end");
    }
    SourceLines bounded = folder.lines("cpuinfo", 1000);
    std::string_view line;
    std::size_t count = 0;
    while (bounded.next(line)) {
        ++count;
    }
    // Lines can be handed out before the limit is met, so a caller must check failed() after the
    // loop. The first 1000 bytes hold 126 whole lines: ten records of 15 bytes, then 53 of 16, two
    // lines in each.
    EXPECT_TRUE(bounded.failed());
    EXPECT_LT(count, 200u);
}

TEST(Results, AValueOrAnError) {
    const Result<std::string> value = std::string("text");
    const Result<std::string> error = fail("why");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, "text");
    ASSERT_FALSE(error);
    EXPECT_EQ(error.error(), "why");
    // The second parameter sets the error type; without it the error is text, as above.
    const Result<int, SourceError> code = fail(SourceError{ENOENT});
    EXPECT_TRUE(code.error().missing());
}

TEST_F(SourcesTest, AQueryWhoseSourceIsAFifoAnswersAtOnce) {
    fixture::TempFolder root;
    ASSERT_TRUE(fixture::writeMachine("laptop", root.path()));
    const std::string table = root.path() + "sys/firmware/dmi/tables/DMI";
    ASSERT_EQ(::unlink(table.c_str()), 0);
    ASSERT_EQ(::mkfifo(table.c_str(), 0400), 0);
    ::setenv("HWSUMMARY_STANDIN_ROOT", root.path().c_str(), 1);
    // The table is now a FIFO and is refused, so the answer comes from udev's database, where the
    // laptop's modules have a SIZE of 8589934592.
    const Answer fromUdev = answerCommand(memoryCommand);
    // With udev's copy gone too, no source is left, and the error has to name the table and why it
    // was refused.
    ASSERT_EQ(::unlink((root.path() + "run/udev/data/+dmi:id").c_str()), 0);
    const Answer none = answerCommand(memoryCommand);
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    ASSERT_TRUE(fromUdev.ok()) << fromUdev.error();
    EXPECT_NE(fromUdev->find("Capacity         : 8589934592\r\n"), std::string::npos);
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().find("DMI (not a regular file)"), std::string::npos) << none.error();
}

TEST(Answers, AModelHoldingEscapeSequencesIsListedVisibly) {
    fixture::TempFolder root;
    ASSERT_TRUE(fixture::writeMachine("laptop", root.path()));
    // sysfs attributes hold what the device reports: here a model with a screen-clearing
    // sequence and a window-title sequence.
    fixture::writeFile(root.path(), "sys/devices/virtual/nvme-subsystem/nvme-subsys0/model",
                       "X\x1B[2J\x1B]0;pwned\x07 \n");
    ::setenv("HWSUMMARY_STANDIN_ROOT", root.path().c_str(), 1);
    // The variable is unset before the first check of the answer, because a failing ASSERT leaves
    // the test and would pass this root on to later ones.
    const Answer answer = answerCommand(diskCommand);
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer->find('\x1B'), std::string::npos);
    EXPECT_EQ(answer->find('\x07'), std::string::npos);
    // Both ESC bytes and the BEL each become U+FFFD (EF BF BD in UTF-8). The printable rest of the
    // sequences stays, now harmless text, and the trailing space is trimmed.
    EXPECT_NE(answer->find("FriendlyName : X\xEF\xBF\xBD[2J\xEF\xBF\xBD]0;pwned\xEF\xBF\xBD\r\n"),
              std::string::npos)
        << *answer;
}

} // namespace
} // namespace hwsummary::standin
