// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/raw_report_batch.h"

#include <algorithm>

namespace quorrel {

namespace {

constexpr char kMagic[3] = {'Q', 'R', 'B'};
constexpr size_t kHeaderSize = sizeof kMagic + 1 + 2;  // magic, version, source count
constexpr size_t kReportHeaderSize = 2 + 8 + 1 + 2;    // source, arrival, report ID, size
constexpr size_t kLongestSourceName = 255;
constexpr size_t kMostSources = 65535;

void PutLittle(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetLittle(const std::string& in, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(in[at + size_t(i)]);
    return value;
}

std::string SourceName(const std::string& source) {
    return source.substr(0, kLongestSourceName);
}

}  // namespace

std::string RawReportsTopic(const std::string& prefix, const std::string& gateway) {
    return prefix + "/" + gateway + "/quorrel/reports";
}

std::string RawMarkerTopic(const std::string& prefix, const std::string& gateway) {
    return prefix + "/" + gateway + "/quorrel/raw";
}

RawBatchWriter::RawBatchWriter() = default;

size_t RawBatchWriter::Size() const {
    return kHeaderSize + sourceBytes_ + reports_.size();
}

size_t RawBatchWriter::SourceCost(const std::string& source) const {
    return sourceIndex_.count(SourceName(source)) ? 0 : 1 + SourceName(source).size();
}

bool RawBatchWriter::Fits(const RawReport& report) const {
    if (sources_.size() >= kMostSources && SourceCost(report.source) > 0)
        return false;
    return Size() + SourceCost(report.source) + kReportHeaderSize + report.bytes.size() <=
           kRawBatchLimit;
}

void RawBatchWriter::Add(const RawReport& report) {
    const std::string name = SourceName(report.source);
    auto [it, added] = sourceIndex_.try_emplace(name, uint16_t(sources_.size()));
    if (added) {
        sources_.push_back(name);
        sourceBytes_ += 1 + name.size();
    }
    size_t room = kRawBatchLimit - std::min(kRawBatchLimit, Size() + kReportHeaderSize);
    size_t size = std::min(report.bytes.size(), room);
    PutLittle(reports_, it->second, 2);
    PutLittle(reports_, static_cast<uint64_t>(report.arrivalUs), 8);
    reports_.push_back(static_cast<char>(report.reportId));
    PutLittle(reports_, size, 2);
    reports_.append(report.bytes, 0, size);
    ++count_;
}

std::string RawBatchWriter::Take() {
    std::string payload(kMagic, sizeof kMagic);
    payload.push_back(static_cast<char>(kRawBatchVersion));
    PutLittle(payload, sources_.size(), 2);
    for (const std::string& name : sources_) {
        payload.push_back(static_cast<char>(name.size()));
        payload += name;
    }
    payload += reports_;
    sourceIndex_.clear();
    sources_.clear();
    sourceBytes_ = 0;
    reports_.clear();
    count_ = 0;
    return payload;
}

bool IndexRawBatch(const std::string& payload, RawBatchIndex& index, std::string& problem) {
    index.sources.clear();
    index.reports.clear();
    auto fail = [&](const std::string& why) {
        index.sources.clear();
        index.reports.clear();
        problem = why;
        return false;
    };
    if (payload.size() < kHeaderSize || payload.compare(0, sizeof kMagic, kMagic, 3) != 0)
        return fail("not a batch of raw reports");
    // The writer never passes its bound, so a longer message is none of its batches.
    if (payload.size() > kRawBatchLimit)
        return fail("a batch of " + std::to_string(payload.size()) + " bytes, more than the " +
                    std::to_string(kRawBatchLimit) + " a gateway writes");
    int version = static_cast<uint8_t>(payload[3]);
    if (version != kRawBatchVersion)
        return fail("raw reports of layout version " + std::to_string(version) +
                    ", this build reads version " + std::to_string(kRawBatchVersion));
    size_t at = kHeaderSize;
    // Each name takes at least its length byte: a count the payload cannot hold is refused
    // before room is made for it.
    const size_t sourceCount = GetLittle(payload, 4, 2);
    if (sourceCount > payload.size() - at)
        return fail("the batch ends inside its source names");
    index.sources.resize(sourceCount);
    for (std::string& source : index.sources) {
        if (at >= payload.size())
            return fail("the batch ends inside its source names");
        size_t length = static_cast<uint8_t>(payload[at++]);
        if (at + length > payload.size())
            return fail("the batch ends inside its source names");
        source.assign(payload, at, length);
        at += length;
    }
    // Every report takes at least its header: a guess that saves the regrowth.
    index.reports.reserve((payload.size() - at) / (kReportHeaderSize + 32) + 1);
    while (at < payload.size()) {
        if (at + kReportHeaderSize > payload.size())
            return fail("the batch ends inside a report");
        size_t source = GetLittle(payload, at, 2);
        size_t size = GetLittle(payload, at + 11, 2);
        if (source >= index.sources.size())
            return fail("a report names a source the batch does not list");
        if (at + kReportHeaderSize + size > payload.size())
            return fail("the batch ends inside a report");
        RawReportRef& report = index.reports.emplace_back();
        report.arrivalUs = static_cast<int64_t>(GetLittle(payload, at + 2, 8));
        report.offset = static_cast<uint32_t>(at + kReportHeaderSize);
        report.size = static_cast<uint16_t>(size);
        report.source = static_cast<uint16_t>(source);
        report.reportId = static_cast<uint8_t>(payload[at + 10]);
        at += kReportHeaderSize + size;
    }
    return true;
}

bool ReadRawBatch(const std::string& payload, std::vector<RawReport>& reports,
                  std::string& problem) {
    reports.clear();
    RawBatchIndex index;
    if (!IndexRawBatch(payload, index, problem))
        return false;
    reports.reserve(index.reports.size());
    for (const RawReportRef& ref : index.reports) {
        RawReport& report = reports.emplace_back();
        report.source = index.sources[ref.source];
        report.arrivalUs = ref.arrivalUs;
        report.reportId = ref.reportId;
        report.bytes = payload.substr(ref.offset, ref.size);
    }
    return true;
}

}  // namespace quorrel
