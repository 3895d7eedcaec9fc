// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The stand-in's whole answers for the fixture machines, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "answer.h"
#include "fixture_tree.h"
#include "listing.h"
#include "powershell/commands.h"
#include "sources.h"

namespace hwsummary::standin {
namespace {

// A listing written with LF line ends as the stand-in writes it: with CR LF.
std::string crlf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The '\r' goes out just before its '\n', so "a\n" becomes "a\r\n". A text that already
        // had CR LF would end up with two '\r' in a row, so the expected listings are written with
        // LF alone.
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// One query put to one fixture machine. The listing is the whole expected answer with LF line
// ends, and the test turns it into CR LF before comparing. An empty listing means that the query
// succeeds and prints nothing.
struct MachineCase {
    const char* kind;
    std::string_view command;
    const char* listing;
};

// The blank lines are part of what is checked: a listing that is not empty opens with two line
// ends, has one blank line between objects and closes with two blank lines. The server's memory
// has no row here, because ServerMemoryListsTheFilledSlotsOnly checks it by counting.
const MachineCase machineCases[] = {
    {"server", cpuCommand,
     "\n\n"
     "Name                      : Intel(R) Xeon(R) Silver 4114 CPU @ 2.20GHz\n"
     "NumberOfCores             : 10\n"
     "NumberOfLogicalProcessors : 20\n"
     "\n"
     "Name                      : Intel(R) Xeon(R) Silver 4114 CPU @ 2.20GHz\n"
     "NumberOfCores             : 10\n"
     "NumberOfLogicalProcessors : 20\n"
     "\n\n"},
    {"laptop", cpuCommand,
     "\n\n"
     "Name                      : 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\n"
     "NumberOfCores             : 4\n"
     "NumberOfLogicalProcessors : 8\n"
     "\n\n"},
    {"vm", cpuCommand,
     "\n\n"
     "Name                      : QEMU Virtual CPU version 2.5+\n"
     "NumberOfCores             : 4\n"
     "NumberOfLogicalProcessors : 4\n"
     "\n\n"},
    {"laptop", memoryCommand,
     "\n\n"
     "__GENUS          : 2\n"
     "__CLASS          : Win32_PhysicalMemory\n"
     "__SUPERCLASS     : \n"
     "__DYNASTY        : \n"
     "__RELPATH        : \n"
     "__PROPERTY_COUNT : 3\n"
     "__DERIVATION     : {}\n"
     "__SERVER         : \n"
     "__NAMESPACE      : \n"
     "__PATH           : \n"
     "Capacity         : 8589934592\n"
     "MemoryType       : 26\n"
     "Speed            : 3200\n"
     "PSComputerName   : \n"
     "\n"
     "__GENUS          : 2\n"
     "__CLASS          : Win32_PhysicalMemory\n"
     "__SUPERCLASS     : \n"
     "__DYNASTY        : \n"
     "__RELPATH        : \n"
     "__PROPERTY_COUNT : 3\n"
     "__DERIVATION     : {}\n"
     "__SERVER         : \n"
     "__NAMESPACE      : \n"
     "__PATH           : \n"
     "Capacity         : 8589934592\n"
     "MemoryType       : 26\n"
     "Speed            : 3200\n"
     "PSComputerName   : \n"
     "\n\n"},
    // No SMBIOS table: no modules, and like Windows with nothing to list, no output.
    {"vm", memoryCommand, ""},
    {"server", diskCommand,
     "\n\n"
     "MediaType    : HDD\n"
     "FriendlyName : ST4000NM0035-1V4107\n"
     "Size         : 4000787030016\n"
     "\n"
     "MediaType    : SSD\n"
     "FriendlyName : SAMSUNG MZ7LH960HAJR-00005\n"
     "Size         : 960197124096\n"
     "\n"
     "MediaType    : HDD\n"
     "FriendlyName : SEAGATE ST1200MM0009\n"
     "Size         : 1200243695616\n"
     "\n\n"},
    {"laptop", diskCommand,
     "\n\n"
     "MediaType    : SSD\n"
     "FriendlyName : SAMSUNG MZVLB512HAJQ-000L7\n"
     "Size         : 512110190592\n"
     "\n\n"},
    {"vm", diskCommand,
     "\n\n"
     "MediaType    : Unspecified\n"
     "FriendlyName : QEMU HARDDISK\n"
     "Size         : 21474836480\n"
     "\n"
     "MediaType    : Unspecified\n"
     "FriendlyName : VirtIO Block Device\n"
     "Size         : 274877906944\n"
     "\n\n"},
};

TEST(MachineListings, AnswerEachQueryOfEachFixtureMachine) {
    for (const MachineCase& c : machineCases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + std::string(c.command));
        // A new folder for each row keeps the files of one machine out of the next one's answer.
        // It has to outlive the call to answerCommand, which reads the tree, and is removed at the
        // end of the pass.
        fixture::TempFolder root;
        ASSERT_TRUE(fixture::writeMachine(c.kind, root.path()));
        ::setenv("HWSUMMARY_STANDIN_ROOT", root.path().c_str(), 1);
        // The answer depends on the environment variable, so the call sits between setting and
        // clearing it. Clearing comes before the assertions because a failed ASSERT leaves the
        // test at once, and later tests would then still point at a folder that is gone.
        const Answer answer = answerCommand(c.command);
        ::unsetenv("HWSUMMARY_STANDIN_ROOT");
        // ASSERT rather than EXPECT, since the next line takes the value out of the answer and
        // there is none after an error.
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(*answer, crlf(c.listing));
    }
}

// Counts matches by searching again from one character past the last hit, so overlapping matches
// count too: "aa" is found twice in "aaa". The part must not be empty, as an empty text matches at
// every position.
std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// 32 GB is 32 * 1024 * 1024 * 1024 = 34359738368 bytes, the capacity expected of each module. The
// three lines are searched for as one text with CR LF, so they must also follow one another in
// this order.
TEST(MachineListings, ServerMemoryListsTheFilledSlotsOnly) {
    fixture::TempFolder root;
    ASSERT_TRUE(fixture::writeMachine("server", root.path()));
    ::setenv("HWSUMMARY_STANDIN_ROOT", root.path().c_str(), 1);
    const Answer answer = answerCommand(memoryCommand);
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    ASSERT_TRUE(answer.ok()) << answer.error();
    // Four 32 GB modules (in the extended size field) among eight slots.
    EXPECT_EQ(occurrences(*answer, "Capacity         : 34359738368\r\n"
                                   "MemoryType       : 26\r\n"
                                   "Speed            : 2666\r\n"),
              4u);
    // The count above shows four complete modules. This one shows that there is no further object
    // with some other capacity, so the four empty slots are left out and not listed with a size of
    // zero.
    EXPECT_EQ(occurrences(*answer, "Capacity"), 4u);
}

TEST(Answers, OnlyTheThreeCommandTextsByteForByte) {
    // Near misses of a known command: no text at all, one character too many at the end, a text in
    // lower case, and a command without its first character. None of them may be trimmed or
    // matched loosely into an answer.
    for (const std::string& bad : {std::string(), std::string(cpuCommand) + " ",
                                   std::string("get-wmiobject -class win32_processor"),
                                   std::string(diskCommand.substr(1))}) {
        const Answer answer = answerCommand(bad);
        ASSERT_FALSE(answer.ok()) << bad;
        // A refusal has to carry a message as well, not just the failed state.
        EXPECT_NE(answer.error(), "") << bad;
    }
}

TEST(Answers, SourcesThatCannotBeReadAreAnError) {
    fixture::TempFolder empty;
    ::setenv("HWSUMMARY_STANDIN_ROOT", empty.path().c_str(), 1);
    // All three answers are taken while the variable points at the empty folder, and judged only
    // after it is cleared, so a failing ASSERT cannot leave it set.
    const Answer cpu = answerCommand(cpuCommand);
    const Answer disk = answerCommand(diskCommand);
    const Answer memory = answerCommand(memoryCommand);
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    EXPECT_FALSE(cpu.ok());
    EXPECT_FALSE(disk.ok());
    // No firmware table is not an error: many machines have none.
    ASSERT_TRUE(memory.ok()) << memory.error();
    // Success with an empty text, the same result as the "vm" memory row in machineCases.
    EXPECT_EQ(*memory, "");
}

TEST(FormatList, PadsLabelsToTheLongestAndSeparatesObjects) {
    // Without objects there is no text at all, not even the blank lines that surround a list.
    EXPECT_EQ(formatList({}), "");
    // "Longer" has six characters, so "A" is filled up with five spaces before " : ". The width is
    // shared by the whole list: the second object's "A" lines up with the first one's, though it
    // has no long label itself. An empty value keeps the space after its colon, and a value with "
    // : " in it stays as it is.
    EXPECT_EQ(formatList({{{"A", "1"}, {"Longer", ""}}, {{"A", "x : y"}}}),
              "\r\n\r\nA      : 1\r\nLonger : \r\n\r\nA      : x : y\r\n\r\n\r\n");
}

TEST(SourceRoot, DefaultsToTheMachinesOwnRoot) {
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    EXPECT_EQ(sourceRoot(), "/");
    ::setenv("HWSUMMARY_STANDIN_ROOT", "", 1);
    // A variable that is set but empty counts as not set.
    EXPECT_EQ(sourceRoot(), "/");
    ::setenv("HWSUMMARY_STANDIN_ROOT", "/no/such/tree", 1);
    // The folder does not have to exist at this point. The closing "/" is added so that relative
    // paths can be appended directly.
    EXPECT_EQ(sourceRoot(), "/no/such/tree/");
    // A relative root becomes absolute, so device links compare with it.
    char* cwd = ::getcwd(nullptr, 0);
    ::setenv("HWSUMMARY_STANDIN_ROOT", ".", 1);
    // getcwd gives no closing "/" except for the root folder itself. Without the distinction a run
    // from "/" would expect "//".
    EXPECT_EQ(sourceRoot(), std::string(cwd) + (std::string_view(cwd) == "/" ? "" : "/"));
    // getcwd allocated this buffer because it was given a null pointer, so it is freed here, after
    // its last use above.
    std::free(cwd);
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
}

TEST(FormatList, NoControlCharacterLeavesALabelOrValueRaw) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    // Each pair is a raw value and the text expected for it. Some literals are split after a \x
    // escape because the escape takes in all hex digits that follow: "\x9B" and "2J" written
    // together would be read as \x9B2. The value with a zero byte needs its length, 12, or the
    // string would end at "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"Model\nSize : 99999999999999999", "Model" + r + "Size : 99999999999999999"},
        {"a\r\nb", "a" + r + r + "b"},
        {"\x1B[2J\x1B]0;title\x07", r + "[2J" + r + "]0;title" + r},
        {std::string("nul\0tab\tdel\x7F", 12), "nul" + r + "tab" + r + "del" + r},
        {"C1 \xC2\x9B"
         "2J and NEL \xC2\x85",
         "C1 " + r + "2J and NEL " + r},
        // Printable text and well-formed UTF-8 pass unchanged, up to U+10FFFF.
        {"Café\xC2\xA0中文 \xF0\x9F\x98\x80 \xED\x9F\xBF \xF4\x8F\xBF\xBF",
         "Café\xC2\xA0中文 \xF0\x9F\x98\x80 \xED\x9F\xBF \xF4\x8F\xBF\xBF"},
        // A brand string with 8-bit CSIs (0x9B), as a hypervisor may set it: no raw byte left.
        {"A\x9B"
         "1;31mRED\x9B?1049h\x9B"
         "2J",
         "A" + r + "1;31mRED" + r + "?1049h" + r + "2J"},
        // Bytes that are not UTF-8: one U+FFFD for each maximal subpart of a sequence.
        {"\x80\xBF \xFF\xFE", r + r + " " + r + r},         // continuations alone, no lead byte
        {"\xC0\xAF \xE0\x80\xAF", r + r + " " + r + r + r}, // overlong forms of "/"
        {"\xED\xA0\x80", r + r + r},                        // a surrogate
        {"\xF4\x90\x80\x80 \xF5", r + r + r + r + " " + r}, // past U+10FFFF
        {"\xE2\x82 x \xF0\x9F\x98", r + " x " + r},         // cut short: one each
        {"end \xE2\x82", "end " + r},
    };
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value);
        // "Name" is the only label, so there is no padding and the difference can only come from
        // the value.
        EXPECT_EQ(formatList({{{"Name", value}}}), "\r\n\r\nName : " + shown + "\r\n\r\n\r\n");
    }
    // Labels are cleaned before the width is measured. "A\nB" becomes A, the three bytes of U+FFFD
    // and B, five bytes in all, so "C" gets four spaces, which is r.size() + 1. The width
    // therefore counts bytes, not characters.
    EXPECT_EQ(formatList({{{"A\nB", "1"}, {"C", "2"}}}),
              "\r\n\r\nA" + r + "B : 1\r\nC" + std::string(r.size() + 1, ' ') + " : 2\r\n\r\n\r\n");
}

} // namespace
} // namespace hwsummary::standin
