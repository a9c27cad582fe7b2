// SPDX-License-Identifier: GPL-3.0-or-later
// A known device's detail window from the Devices tab: a double click on a row, or Enter on
// the current row, opens (or raises) the window that follows that device through its
// addresses, as a double click in the other views opens an advertiser's.
#pragma once

namespace quorrel {

class AdvertiserDetailOpener;
class KnownDevicesPage;

void OpenDetailsFromKnownDevices(KnownDevicesPage& page, AdvertiserDetailOpener& opener);

}  // namespace quorrel
