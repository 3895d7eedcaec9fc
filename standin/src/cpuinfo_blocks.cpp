// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The reading of /proc/cpuinfo's blocks: their name fields, bare blocks, each CPU's block.
#include "cpuinfo_blocks.h"

#include <utility>

#include "sources.h"

namespace hwsummary::standin {

void NameFields::add(std::string_view key, std::string_view value) {
    for (std::size_t i = 0; i < keyCount; ++i) {
        if (key == nameKeys[i].text) {
            if (!seen[i]) {
                seen[i] = true;
                if (value.size() <= maxNameSize) {
                    values[i] = value;
                }
            }
            return;
        }
    }
}

void NameFields::addAll(const NameFields& other) {
    for (std::size_t i = 0; i < keyCount; ++i) {
        if (other.seen[i] && !seen[i]) {
            seen[i] = true;
            values[i] = other.values[i];
        }
    }
}

bool BlockParser::line(std::string_view text) {
    text = trimSpace(text);
    if (text.empty()) {
        return close();
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || (skipping_ && text.front() != 'p')) {
        return false;
    }
    const std::string_view key = trimSpace(text.substr(0, colon));
    const std::string_view value = trimSpace(text.substr(colon + 1));
    unsigned long long number = 0;
    if (key == "processor" && parseUnsigned(value, number)) {
        const bool bare = numbered_ && !hasLines_;
        const bool finished = close();
        doneBare_ = bare;
        numbered_ = true;
        // A number no kernel gives names no online CPU.
        number_ = static_cast<unsigned>(std::min<unsigned long long>(number, maxCpuCount));
        skipping_ = wanted_ != nullptr && !(number_ < wanted_->size() && (*wanted_)[number_]);
        return finished;
    }
    hasLines_ = true;
    if (!skipping_) {
        open_.add(key, value);
    }
    return false;
}

bool BlockParser::close() {
    const bool numbered = numbered_;
    if (numbered) {
        done_ = std::move(open_);
        doneNumber_ = number_;
    } else {
        shared_.addAll(open_);
    }
    open_ = NameFields{};
    numbered_ = false;
    skipping_ = false;
    hasLines_ = false;
    doneBare_ = false;
    return numbered;
}

bool nextBlock(SourceLines& reader, BlockParser& parser) {
    std::string_view line;
    while (reader.next(line)) {
        if (parser.line(line)) {
            return true;
        }
    }
    return !reader.failed() && parser.finish();
}

CpuPlaces::CpuPlaces(const std::vector<PackageCpus>& packages) {
    for (std::size_t p = 0; p < packages.size(); ++p) {
        for (const unsigned cpu : packages[p].cpus) {
            packageOf_.resize(std::max<std::size_t>(packageOf_.size(), cpu + 1), -1);
            packageOf_[cpu] = static_cast<int>(p);
        }
    }
    unsigned rank = 0;
    for (const int package : packageOf_) {
        rank_.push_back(rank);
        rank += package >= 0 ? 1 : 0;
    }
    rank_.push_back(rank);
}

void CpuBlocks::take(BlockParser& parser, const CpuPlaces& places) {
    bare_.push_back(parser.number());
    if (parser.bare()) {
        return;
    }
    const bool wanted =
        std::any_of(bare_.begin(), bare_.end(), [&](unsigned n) { return places.package(n) >= 0; });
    if (wanted) {
        for (const unsigned n : bare_) {
            if (n < blockOf_.size()) {
                blockOf_[n] = blocks_.size();
            }
        }
        blocks_.push_back(std::move(parser.fields()));
    }
    bare_.clear();
}

} // namespace hwsummary::standin
