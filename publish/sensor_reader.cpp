// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/sensor_reader.h"

#include "dissect/ad_dissector.h"

namespace quorrel {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// "6B:CD:FE:4D:AB:10" into its bytes, most significant first, as the decoders take it. The
// frame's address text always has 17 characters; odd digits read as 0.
void AddressBytes(const std::string& text, uint8_t out[6]) {
    for (size_t i = 0; i < 6 && i * 3 + 1 < text.size(); ++i)
        out[i] = uint8_t(HexDigit(text[i * 3]) << 4 | HexDigit(text[i * 3 + 1]));
}

}  // namespace

const SensorReading& SensorReader::Read(const DecodedReport& decoded) {
    SensorAdvert advert;
    advert.block = decoded.AdvData();
    advert.size = decoded.AdvDataSize();
    DissectAdvData(advert.block, advert.size, dissection_);
    advert.dissection = &dissection_;
    AddressBytes(decoded.frame.addressText, advert.address);
    DecodeSensor(advert, keys_, reading_);
    return reading_;
}

}  // namespace quorrel
