// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "known/known_device_matcher.h"

namespace quorrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks which section of a devices file claims an advert. kDevices goes through
// ParseKnownDevices, the matcher is built from the resulting list, and each row of a table sends
// an address and advert bytes through ReadAdvertFacts and Match. Two builders make the longer
// adverts so that a row can change one number or byte and land on another device or on none.
const char kDevices[] = R"([phone]
irk = ec0234a357c8ad05341010a60a397d9b
[freezer]
address = A4:C1:38:12:34:56
[front door tag]
ibeacon = E2C56DB5-DFFB-48D2-B060-D0F5A71096E0, 1, 2
[any tag of the shop]
ibeacon = E2C56DB5-DFFB-48D2-B060-D0F5A71096E0
[bin]
eddystone = 00112233445566778899, A1B2C3D4E5F6
[kettle]
name = Kettle
)";

Bytes IBeacon(uint16_t major, uint16_t minor) {
    Bytes advert = {0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15, 0xE2, 0xC5, 0x6D, 0xB5, 0xDF,
                    0xFB, 0x48, 0xD2, 0xB0, 0x60, 0xD0, 0xF5, 0xA7, 0x10, 0x96, 0xE0};
    // Major and minor go in high byte first: IBeacon(1, 3) appends 00 01 00 03 and a last byte.
    // That makes 26 bytes after the leading 0x1A, which is the length it announces.
    advert.insert(advert.end(),
                  {uint8_t(major >> 8), uint8_t(major), uint8_t(minor >> 8), uint8_t(minor), 0xC5});
    return advert;
}

Bytes EddystoneUid(uint8_t lastInstanceByte) {
    return {
        0x03, 0x03, 0xAA, 0xFE, 0x17, 0x16, 0xAA, 0xFE, 0x00, 0xE7, 0x00, 0x11, 0x22,
        0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, lastInstanceByte,
        0x00, 0x00};
}

TEST(KnownDeviceMatcher, RecognisesEachWayAndNothingElse) {
    const KnownDevices known = ParseKnownDevices(kDevices);
    // The message is evaluated on failure alone, so front() is never called on an empty list.
    ASSERT_TRUE(known.problems.empty()) << known.problems.front();
    KnownDeviceMatcher matcher(known.devices);
    const DeviceAddress stranger = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    // IBeacon(1, 2) fits both ibeacon sections; the expected one is the narrower, which also
    // stands first in kDevices. The phone's last three address bytes are a hash of the first three
    // under its irk, so AB in place of AA breaks the match.
    const struct {
        const char* what;
        DeviceAddress address;
        Bytes advert;
        const char* device;  // "" for none
    } cases[] = {
        {"the phone's sample address",
         {0x70, 0x81, 0x94, 0x0D, 0xFB, 0xAA},
         {0x02, 0x01, 0x1A},
         "phone"},
        {"another private address", {0x70, 0x81, 0x94, 0x0D, 0xFB, 0xAB}, {0x02, 0x01, 0x1A}, ""},
        {"the freezer by its address", {0xA4, 0xC1, 0x38, 0x12, 0x34, 0x56}, {}, "freezer"},
        {"the tag's major and minor", stranger, IBeacon(1, 2), "front door tag"},
        {"another minor: the shop's", stranger, IBeacon(1, 3), "any tag of the shop"},
        {"the bin's UID", stranger, EddystoneUid(0xF6), "bin"},
        {"another instance", stranger, EddystoneUid(0xF7), ""},
        {"the kettle's name", stranger, {0x07, 0x09, 'K', 'e', 't', 't', 'l', 'e'}, "kettle"},
        {"a name that only starts alike",
         stranger,
         {0x08, 0x09, 'K', 'e', 't', 't', 'l', 'e', 's'},
         ""},
        {"nothing known", stranger, {0x02, 0x01, 0x06}, ""},
    };
    for (const auto& c : cases) {
        AdvertFacts facts;
        ReadAdvertFacts(c.advert.data(), c.advert.size(), facts);
        // Match yields an index into the list the matcher was built from, which is why the name is
        // looked up in known.devices.
        const auto match = matcher.Match(c.address, c.advert.data(), facts);
        EXPECT_EQ(match ? known.devices[*match].name : "", c.device) << c.what;
    }
}

}  // namespace
}  // namespace quorrel
