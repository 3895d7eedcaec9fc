// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// One way to read the kernel's sources: a folder opened once (the stand-in's root, the CPU
// folder, /sys/block), whose files are opened relative to it.
//
// The link rule: links on the way to a file are followed, the file itself must not be one.
// sysfs is made of links to folders (/sys/block/sda, every device's "device", the
// subsystem links), so the folders of a path are followed wherever they lead; but every
// source the stand-in reads is a regular file the kernel serves in place (sysfs and procfs
// attributes, the SMBIOS table, udev's database), so a final symbolic link is refused
// (ELOOP): it would be a file someone put there, not the kernel's.
//
// Every file is opened without blocking (a FIFO would hold open() until a writer came) and
// read only when it is a regular file, up to a limit; anything else is a source that cannot
// be read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace hwsummary::standin {

// The most a source may hold. The largest real one, /proc/cpuinfo of a machine with
// thousands of CPUs, holds a few MiB; an SMBIOS table rarely 64 KiB.
constexpr std::size_t maxSourceSize = std::size_t{64} << 20;

// The most of a sysfs attribute that is read: a list of 8192 CPUs, every other one, is
// about 20 KiB.
constexpr std::size_t maxAttributeSize = std::size_t{1} << 20;

// The error code of a source that is not a regular file (a FIFO, a device, a folder).
constexpr int notRegularFile = -1;

// Why a source could not be read: an errno value (ELOOP for a final symbolic link, EFBIG
// for a source past its limit), or notRegularFile.
struct SourceError {
    int code = 0;
    // The C library's text for an errno value, the stand-in's own for its checks.
    std::string text() const;
    // The source is not there at all (as opposed to there but unreadable).
    bool missing() const;
};

template <typename T> using SourceResult = Result<T, SourceError>;

// A source's lines, read a piece at a time so that reading can stop early (/proc/cpuinfo is
// built afresh for every CPU on every read). Made by SourceFolder::lines.
class SourceLines {
public:
    SourceLines(const SourceLines&) = delete;
    SourceLines& operator=(const SourceLines&) = delete;
    SourceLines(SourceLines&& other) noexcept;
    SourceLines& operator=(SourceLines&&) = delete;
    ~SourceLines();

    // The next line without its "\n", valid until the next call; false at the end or on a
    // failure (failed() tells which).
    bool next(std::string_view& line);
    // The source could not be opened or read, or holds more than the limit.
    bool failed() const { return failed_; }
    // The bytes of the source taken as lines so far.
    std::size_t position() const { return total_ - (buffer_.size() - start_); }
    // Sizes the next read for about `bytes` more of the source (the kernel builds as many of
    // cpuinfo's blocks as a read has room for).
    void expect(std::size_t bytes);

private:
    friend class SourceFolder;
    SourceLines(int fd, bool failed, std::size_t limit);
    void readMore();

    static constexpr std::size_t minChunk = 2048;
    static constexpr std::size_t maxChunk = std::size_t{256} << 10;
    int fd_;
    std::size_t limit_;
    std::string buffer_;
    std::size_t start_ = 0;
    std::size_t total_ = 0;
    std::size_t chunk_ = minChunk;
    bool atEnd_ = false;
    bool failed_ = false;
};

class SourceFolder {
public:
    // Paths taken as they stand: absolute, or relative to the working folder.
    SourceFolder();
    // Opens the folder at path (following links). One that cannot be opened gives its
    // error to every read of a relative path.
    explicit SourceFolder(const std::string& path);
    // A folder below another one.
    SourceFolder(const SourceFolder& parent, const std::string& relative);
    SourceFolder(const SourceFolder&) = delete;
    SourceFolder& operator=(const SourceFolder&) = delete;
    SourceFolder(SourceFolder&& other) noexcept;
    SourceFolder& operator=(SourceFolder&&) = delete;
    ~SourceFolder();

    // The folder's path as given, ending with "/" ("" for the working folder).
    const std::string& path() const { return path_; }
    // Why the folder could not be opened; none when it was.
    std::optional<SourceError> openError() const;

    // In every read, `relative` is a path below the folder; an absolute path is read as it
    // stands.

    // The whole source, read until its end: any source (procfs files come a piece per read,
    // so a short read says nothing). More than limit bytes fail with EFBIG.
    SourceResult<std::string> readText(const std::string& relative,
                                       std::size_t limit = maxSourceSize) const;
    // A sysfs attribute: the kernel gives it whole in one read, ended by a newline, so a
    // short read that ends with one is the end and needs no second read.
    SourceResult<std::string> readAttribute(const std::string& relative,
                                            std::size_t limit = maxAttributeSize) const;
    // The first line of an attribute (one page, one read), surrounding white space removed;
    // "" when it cannot be read.
    std::string readValue(const std::string& relative) const;
    // An attribute that holds an unsigned decimal number and nothing else; none otherwise.
    std::optional<unsigned long long> readNumber(const std::string& relative) const;
    // A source's lines, streamed; at most limit bytes of it.
    SourceLines lines(const std::string& relative, std::size_t limit = maxSourceSize) const;
    // The names in a folder below this one ("" for this one), without "." and "..", in no
    // particular order.
    SourceResult<std::vector<std::string>> list(const std::string& relative = "") const;
    // Whether anything is at the path (links followed).
    bool exists(const std::string& relative) const;
    // Where the symbolic link at `relative` leads, as a path below this folder: its target
    // taken from the link's own folder, "." and ".." resolved by name (sysfs's links lead
    // through real folders), held within this folder (".." stops at it, an absolute target
    // starts from it); "." for the folder itself. "" when no readable link is there.
    std::string linkTarget(const std::string& relative) const;

private:
    // A descriptor of the source, or -1 with error set.
    int openSource(const std::string& relative, SourceError& error) const;
    // The whole source, at most limit bytes; an attribute's read may stop at a short read that
    // ends a line (the kernel serves it in one piece).
    SourceResult<std::string> readWhole(const std::string& relative, std::size_t limit,
                                        bool attribute) const;

    int fd_;
    int openErrno_ = 0;
    std::string path_;
};

} // namespace hwsummary::standin
