// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/package_check.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace quorrel {

namespace {

// Reads a written zip package back from disk and tells whether its parts arrived whole. The file
// is loaded into memory, the directory at its end is parsed into entries, and each part is
// unpacked and compared with the checksum and size recorded there. XML parts must also end with
// the closing tag of their root element, which catches a part that was cut short before it was
// packed and so still has a matching checksum. The result describes the first problem met, or is
// empty when there was none.
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;

class Bytes {
public:
    explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}
    size_t size() const { return data_.size(); }
    // Subtracting instead of adding keeps a huge offset or count from wrapping around. Callers ask
    // this before they use U16, U32 or At, which do not check.
    bool Has(size_t at, size_t count) const { return at <= size() && count <= size() - at; }
    uint32_t U16(size_t at) const { return data_[at] | data_[at + 1] << 8; }
    // Zip numbers are little-endian: the bytes 50 4b 03 04 give 0x04034b50. U16 returns an
    // unsigned value, so the shift cannot overflow into a sign bit.
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
    const uint8_t* At(size_t at) const { return data_.data() + at; }

private:
    std::vector<uint8_t> data_;
};

struct Entry {
    std::string name;
    uint32_t method, crc, packedSize, size, localOffset;
};

// Keeps the first and the last bytes of a part while it is inflated.
struct PartText {
    std::string head, tail;
    void Add(const char* data, size_t count) {
        if (head.size() < 512)
            head.append(data, std::min(count, 512 - head.size()));
        tail.append(data, count);
        if (tail.size() > 512)
            tail.erase(0, tail.size() - 512);
    }
};

bool RootIsClosed(const PartText& text) {
    size_t at = 0;
    // Skip the XML declaration and any blanks.
    if (text.head.compare(0, 5, "<?xml") == 0)
        at = text.head.find("?>") + 2;
    at = text.head.find('<', at);
    if (at == std::string::npos)
        return false;
    const size_t end = text.head.find_first_of(" \t\r\n/>", at + 1);
    if (end == std::string::npos)
        return false;
    // The name ends at a blank, a slash or a bracket, so a root of <worksheet xmlns="..."> must be
    // closed by </worksheet>.
    const std::string closing = "</" + text.head.substr(at + 1, end - at - 1) + ">";
    std::string tail = text.tail;
    while (!tail.empty() && std::isspace(static_cast<unsigned char>(tail.back())))
        tail.pop_back();
    return tail.size() >= closing.size() &&
           tail.compare(tail.size() - closing.size(), closing.size(), closing) == 0;
}

// Inflates (or copies) one part; false when its data do not match the directory.
bool ReadPart(const Bytes& zip, const Entry& entry, PartText& text) {
    const size_t local = entry.localOffset;
    if (!zip.Has(local, 30) || zip.U32(local) != kLocalHeader)
        return false;
    // The name and extra field lengths come from the local header, because its extra field may
    // differ in length from the one in the directory.
    const size_t data = local + 30 + zip.U16(local + 26) + zip.U16(local + 28);
    if (!zip.Has(data, entry.packedSize))
        return false;
    uLong crc = crc32(0, nullptr, 0);
    size_t total = 0;
    const auto take = [&](const uint8_t* bytes, size_t count) {
        crc = crc32(crc, bytes, static_cast<uInt>(count));
        total += count;
        text.Add(reinterpret_cast<const char*>(bytes), count);
    };
    if (entry.method == 0) {
        take(zip.At(data), entry.packedSize);
    } else if (entry.method == Z_DEFLATED) {
        z_stream stream{};
        // Negative window bits select raw deflate, as zip parts carry no zlib header.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return false;
        stream.next_in = const_cast<Bytef*>(zip.At(data));
        stream.avail_in = entry.packedSize;
        uint8_t buffer[1 << 16];
        int result = Z_OK;
        // Data that stop early end the loop as well: inflate reports Z_BUF_ERROR once it can make
        // no progress, and the part is then refused.
        while (result == Z_OK) {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            result = inflate(&stream, Z_NO_FLUSH);
            take(buffer, sizeof buffer - stream.avail_out);
        }
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            return false;
    } else {
        return false;
    }
    return crc == entry.crc && total == entry.size;
}

std::vector<Entry> ReadDirectory(const Bytes& zip, std::string& problem) {
    std::vector<Entry> entries;
    // The end record takes 22 bytes without a comment, so the search starts there and walks back
    // past a possible comment. A shorter file starts at 0 and is refused by Has.
    size_t end = zip.size() >= 22 ? zip.size() - 22 : 0;
    while (end > 0 && zip.U32(end) != kEndOfDirectory)
        --end;
    if (!zip.Has(end, 22) || zip.U32(end) != kEndOfDirectory) {
        problem = "the file is not a complete zip package";
        return entries;
    }
    const size_t count = zip.U16(end + 10);
    size_t at = zip.U32(end + 16);
    for (size_t i = 0; i < count; ++i) {
        if (!zip.Has(at, 46) || zip.U32(at) != kDirectoryEntry) {
            problem = "the zip directory is damaged";
            return entries;
        }
        Entry entry;
        entry.method = zip.U16(at + 10);
        entry.crc = zip.U32(at + 16);
        entry.packedSize = zip.U32(at + 20);
        entry.size = zip.U32(at + 24);
        entry.localOffset = zip.U32(at + 42);
        const size_t nameLength = zip.U16(at + 28);
        if (!zip.Has(at + 46, nameLength)) {
            problem = "the zip directory is damaged";
            return entries;
        }
        entry.name.assign(reinterpret_cast<const char*>(zip.At(at + 46)), nameLength);
        entries.push_back(std::move(entry));
        // Entries vary in length: 46 fixed bytes, then the name, extra field and comment.
        // "[Content_Types].xml" with neither of the last two moves on by 46 + 19 = 65.
        at += 46 + nameLength + zip.U16(at + 30) + zip.U16(at + 32);
    }
    return entries;
}

bool IsXmlPart(const std::string& name) {
    const auto endsWith = [&](const char* suffix) {
        const size_t n = std::strlen(suffix);
        return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    return endsWith(".xml") || endsWith(".rels");
}

}  // namespace

std::string CheckXmlPackage(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "the written file cannot be read back";
    // The empty braces are the end iterator, and they also keep this line from being parsed as a
    // function declaration.
    Bytes zip(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
    std::string problem;
    const std::vector<Entry> entries = ReadDirectory(zip, problem);
    if (!problem.empty())
        return problem;
    for (const Entry& entry : entries) {
        PartText text;
        // ReadPart has to come first, because it fills the text that RootIsClosed examines.
        if (!ReadPart(zip, entry, text) || (IsXmlPart(entry.name) && !RootIsClosed(text))) {
            return "the part " + entry.name +
                   " was written incompletely (is the disk or the temporary folder full?)";
        }
    }
    return {};
}

}  // namespace quorrel
