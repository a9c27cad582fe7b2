#include "capture/advert_report.h"

#include <string>

#include "decode/scan_report_builder.h"
#include "decode/working_copy.h"

namespace quorrel {

namespace {

// "#|" + 17 address characters + "|" + RSSI + "|" + ADVLEN, then the zero byte.
size_t HeaderSize(int rssi, size_t advLen) {
    return 2 + 17 + 1 + std::to_string(rssi).size() + 1 + std::to_string(advLen).size() + 1;
}

}  // namespace

bool BuildAdvertReport(const Advert& advert, std::vector<uint8_t>& report) {
    // The scanner's address field lists the bytes in the reverse of the address text's
    // order, which is the order the packet carries them: the text shows them reversed.
    std::array<uint8_t, 6> textOrder;
    for (size_t i = 0; i < 6; ++i)
        textOrder[i] = advert.addressOnAir[5 - i];
    std::vector<uint8_t> data(advert.data, advert.data + advert.size);
    report = BuildScanReport(textOrder, advert.rssi, data);
    size_t header = HeaderSize(advert.rssi, advert.size);
    return header + advert.size <= kReportSize;
}

}  // namespace quorrel
