// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/capture_reader.h"

#include <memory>

#include "capture/capture_format.h"

namespace quorrel {

namespace {

constexpr const CaptureFormat* kFormats[] = {
    &kPcapngFormat,
    &kPcapFormat,
    &kBtsnoopFormat,
    &kHexTextFormat,
};

constexpr size_t kHeadSize = 16;

std::string HexOf(const uint8_t* data, size_t size) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0xF];
    }
    return text;
}

const CaptureFormat* FormatOf(InputBytes& in) {
    size_t head = in.Ensure(kHeadSize);
    for (const CaptureFormat* candidate : kFormats) {
        if (head > 0 && candidate->recognise(in.Data(), head))
            return candidate;
    }
    return nullptr;
}

}  // namespace

std::string CaptureFormatOf(InputBytes& in) {
    const CaptureFormat* format = FormatOf(in);
    return format ? format->name : "";
}

CaptureReadResult ReadCapture(InputBytes& in, const std::string& name, CaptureSink& sink) {
    CaptureReadResult result;
    size_t head = in.Ensure(kHeadSize);
    if (head == 0) {
        result.error = name + ": " +
                       (in.ReadError().empty() ? std::string("the file is empty")
                                               : "cannot read: " + in.ReadError());
        return result;
    }
    const CaptureFormat* format = FormatOf(in);
    if (!format) {
        result.error = name +
                       ": not a capture Quorrel reads (pcapng, pcap, btsnoop or hex "
                       "text); it starts with " +
                       HexOf(in.Data(), head < 8 ? head : 8);
        return result;
    }
    result.format = format->name;
    FormatContext context(in, sink, result.counts, name);
    result.ok = format->read(context);
    if (result.ok && !in.ReadError().empty()) {
        result.ok = false;
        context.error = "cannot read further: " + in.ReadError();
        context.errorOffset = in.Offset();
    }
    if (!result.ok) {
        result.error =
            name + ": at byte " + std::to_string(context.errorOffset) + ": " + context.error;
    }
    return result;
}

uint32_t FormatContext::Source(const CaptureSource& source) {
    auto key = std::make_pair(source.name, source.path);
    auto found = sources_.find(key);
    if (found != sources_.end())
        return found->second;
    uint32_t index = static_cast<uint32_t>(sources_.size());
    sources_.emplace(key, index);
    emitter.sink().OnSource(index, source);
    return index;
}

uint32_t FormatContext::FileSource() {
    size_t slash = name.find_last_of('/');
    return Source(CaptureSource{slash == std::string::npos ? name : name.substr(slash + 1), name});
}

bool FormatContext::Fail(uint64_t offset, std::string what) {
    errorOffset = offset;
    error = std::move(what);
    return false;
}

CaptureReadResult ReadCaptureFile(const std::string& path, CaptureSink& sink) {
    std::string error;
    std::unique_ptr<InputBytes> in = InputBytes::OpenFile(path, error);
    std::string name = path == "-" ? "standard input" : path;
    if (!in) {
        CaptureReadResult result;
        result.error = name + ": cannot open: " + error;
        return result;
    }
    return ReadCapture(*in, name, sink);
}

CaptureReadResult ReadCaptureBytes(const std::string& name, const uint8_t* data, size_t size,
                                   CaptureSink& sink) {
    InputBytes in(data, size);
    return ReadCapture(in, name, sink);
}

}  // namespace quorrel
