// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the object-list formats until their decoders are linked: weak, so that the
// real definitions replace them without a change here. They recognise nothing.
#include "dissect/sensors/format_decoders.h"

namespace quorrel {

__attribute__((weak)) bool DecodeMiBeacon(const SensorAdvert&, const uint8_t*, size_t,
                                          const SensorKeys*, SensorReading&) {
    return false;
}

__attribute__((weak)) bool DecodeBthomeSensor(const SensorAdvert&, const uint8_t*, size_t,
                                              const SensorKeys*, SensorReading&) {
    return false;
}

__attribute__((weak)) size_t FormatDecoderModelCount() {
    return 0;
}

}  // namespace quorrel
