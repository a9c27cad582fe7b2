// SPDX-License-Identifier: GPL-3.0-or-later
// The HID devices of this computer through hidapi (hidraw on Linux), watched through udev.
#pragma once

#include <memory>

#include "device/hid_backend.h"

namespace quorrel {

std::unique_ptr<HidBackend> MakeHidApiBackend();

}  // namespace quorrel
