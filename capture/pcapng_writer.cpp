// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/pcapng_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "capture/link_types.h"
#include "capture/ll_packet.h"
#include "capture/pcapng_format.h"
#include "capture/scan_report_fields.h"

namespace quorrel {

namespace {

// Flushes early when this much is gathered, so memory stays small under a heavy load.
constexpr size_t kFlushSize = 256 * 1024;

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, static_cast<uint16_t>(value));
    PutU16(out, static_cast<uint16_t>(value >> 16));
}
void PadTo4(std::vector<uint8_t>& out) {
    while (out.size() % 4 != 0)
        out.push_back(0);
}
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutOption(std::vector<uint8_t>& out, uint16_t code, const void* value, size_t size) {
    PutU16(out, code);
    PutU16(out, static_cast<uint16_t>(size));
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + size);
    PadTo4(out);
}
void PutTextOption(std::vector<uint8_t>& out, uint16_t code, const std::string& text) {
    if (!text.empty())
        PutOption(out, code, text.data(), std::min<size_t>(text.size(), 0xFFFF));
}

// Starts a block: type and a length filled in by EndBlock.
size_t BeginBlock(std::vector<uint8_t>& out, uint32_t type) {
    size_t start = out.size();
    PutU32(out, type);
    PutU32(out, 0);
    return start;
}
void EndBlock(std::vector<uint8_t>& out, size_t start) {
    uint32_t length = static_cast<uint32_t>(out.size() - start + 4);
    PutU32(out, length);
    SetU32(out, start + 4, length);
}

}  // namespace

std::unique_ptr<PcapngWriter> PcapngWriter::Create(const std::string& path,
                                                   const std::string& application,
                                                   std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<PcapngWriter> writer(new PcapngWriter(fd, path));
    writer->AppendSectionHeader(application);
    if (!writer->Flush()) {
        error = writer->error();
        return nullptr;
    }
    return writer;
}

PcapngWriter::PcapngWriter(int fd, std::string path)
    : fd_(fd), path_(std::move(path)), lastFlush_(std::chrono::steady_clock::now()) {}

PcapngWriter::~PcapngWriter() {
    Flush();
    ::close(fd_);
}

void PcapngWriter::AppendSectionHeader(const std::string& application) {
    size_t start = BeginBlock(pending_, kPcapngSectionHeader);
    PutU32(pending_, kPcapngByteOrderMagic);
    PutU16(pending_, 1);  // version 1.0
    PutU16(pending_, 0);
    PutU32(pending_, 0xFFFFFFFF);  // section length not given
    PutU32(pending_, 0xFFFFFFFF);
    PutTextOption(pending_, kOptShbUserApplication, application);
    PutU32(pending_, kOptEndOfOptions);
    EndBlock(pending_, start);
}

void PcapngWriter::AppendInterface(uint16_t linkType, const CaptureSource& source) {
    size_t start = BeginBlock(pending_, kPcapngInterfaceDescription);
    PutU16(pending_, linkType);
    PutU16(pending_, 0);
    PutU32(pending_, 0);  // no snapshot length limit
    PutTextOption(pending_, kOptIfName, source.name);
    PutTextOption(pending_, kOptIfDescription, source.path);
    const uint8_t microseconds = 6;
    PutOption(pending_, kOptIfTsResolution, &microseconds, 1);
    PutU32(pending_, kOptEndOfOptions);
    EndBlock(pending_, start);
    ++interfaces_;
}

uint32_t PcapngWriter::AddSource(const CaptureSource& source) {
    SourceInterfaces entry;
    entry.source = source;
    entry.linkLayer = interfaces_;
    AppendInterface(kLinkLeLlWithPhdr, source);
    sources_.push_back(std::move(entry));
    return static_cast<uint32_t>(sources_.size() - 1);
}

void PcapngWriter::AppendPacket(uint32_t interface, int64_t timeUs,
                                const std::vector<uint8_t>& packet, const uint8_t* rawOption,
                                size_t rawOptionSize, uint8_t reportId) {
    size_t start = BeginBlock(pending_, kPcapngEnhancedPacket);
    uint64_t time = static_cast<uint64_t>(timeUs);
    PutU32(pending_, interface);
    PutU32(pending_, static_cast<uint32_t>(time >> 32));
    PutU32(pending_, static_cast<uint32_t>(time));
    PutU32(pending_, static_cast<uint32_t>(packet.size()));
    PutU32(pending_, static_cast<uint32_t>(packet.size()));
    pending_.insert(pending_.end(), packet.begin(), packet.end());
    PadTo4(pending_);
    if (rawOption) {
        PutU16(pending_, kOptCustomBinaryCopyable);
        PutU16(pending_, static_cast<uint16_t>(4 + 1 + rawOptionSize));
        PutU32(pending_, kQuorrelPen);
        pending_.push_back(reportId);
        pending_.insert(pending_.end(), rawOption, rawOption + rawOptionSize);
        PadTo4(pending_);
        PutU32(pending_, kOptEndOfOptions);
    }
    EndBlock(pending_, start);
}

void PcapngWriter::WriteReport(uint32_t source, int64_t timeUs, uint8_t reportId,
                               const uint8_t* data, size_t size) {
    ScanReportFields fields;
    const bool scan = ReadScanReportFields(data, size, fields);
    WriteReport(source, timeUs, reportId, data, size, scan ? &fields : nullptr);
}

void PcapngWriter::WriteReport(uint32_t source, int64_t timeUs, uint8_t reportId,
                               const uint8_t* data, size_t size, const ScanReportFields* fields) {
    if (!error_.empty() || source >= sources_.size()) {
        ++reportsLost_;
        return;
    }
    SourceInterfaces& interfaces = sources_[source];
    packet_.clear();
    if (fields && fields->advert.size <= kLlMaxAdvData) {
        AppendLlAdvertWithPhdr(fields->advert, packet_);
        bool exact = reportId == 0 && fields->rebuildsExactly;
        AppendPacket(interfaces.linkLayer, timeUs, packet_, exact ? nullptr : data, size, reportId);
    } else {
        if (interfaces.raw < 0) {
            interfaces.raw = interfaces_;
            AppendInterface(kLinkUser0, interfaces.source);
        }
        packet_.push_back(reportId);
        packet_.insert(packet_.end(), data, data + size);
        AppendPacket(static_cast<uint32_t>(interfaces.raw), timeUs, packet_, nullptr, 0, 0);
    }
    ++pendingReports_;
    if (pending_.size() >= kFlushSize)
        Flush();
}

bool PcapngWriter::Flush() {
    lastFlush_ = std::chrono::steady_clock::now();
    if (!error_.empty()) {
        pending_.clear();
        return false;
    }
    if (pending_.empty())
        return true;
    bool ok = WriteAll(pending_.data(), pending_.size());
    if (ok) {
        bytesWritten_ += pending_.size();
    } else {
        reportsLost_ += pendingReports_;
    }
    pendingReports_ = 0;
    pending_.clear();
    return ok;
}

bool PcapngWriter::FlushIfOlderThan(std::chrono::milliseconds age) {
    if (pending_.empty() || std::chrono::steady_clock::now() - lastFlush_ < age)
        return error_.empty();
    return Flush();
}

bool PcapngWriter::WriteAll(const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t done = ::write(fd_, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0) {
            error_ = path_ + ": " + std::strerror(errno);
            // A block written in part would end the file in the middle of a block; the
            // file stays readable up to the last whole one.
            if (::ftruncate(fd_, static_cast<off_t>(bytesWritten_)) == 0)
                ::lseek(fd_, static_cast<off_t>(bytesWritten_), SEEK_SET);
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

}  // namespace quorrel
