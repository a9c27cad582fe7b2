// SPDX-License-Identifier: GPL-3.0-or-later
// The pcapng blocks and options Quorrel writes and reads, and how its own captures keep the
// exact bytes of every report beside the packets other tools dissect.
//
// A Quorrel capture has one interface of link type 256 per source. A scan report whose 64
// bytes are exactly what the report builder makes of its address, RSSI and advertising
// data is stored as that link-layer packet alone: the packet is the report. A scan report
// that is not (odd padding, a report ID other than 0, a length field that lies) keeps its
// exact bytes in a custom option of the same packet. Every other report (replies,
// malformed reports) is a packet on a second interface of the same source with the
// private link type USER0: the report ID, then the report's bytes.
#pragma once

#include <cstdint>

namespace quorrel {

inline constexpr uint32_t kPcapngSectionHeader = 0x0A0D0D0A;
inline constexpr uint32_t kPcapngInterfaceDescription = 0x00000001;
inline constexpr uint32_t kPcapngObsoletePacket = 0x00000002;
inline constexpr uint32_t kPcapngSimplePacket = 0x00000003;
inline constexpr uint32_t kPcapngEnhancedPacket = 0x00000006;
inline constexpr uint32_t kPcapngByteOrderMagic = 0x1A2B3C4D;

inline constexpr uint16_t kOptEndOfOptions = 0;
inline constexpr uint16_t kOptShbUserApplication = 4;
inline constexpr uint16_t kOptIfName = 2;
inline constexpr uint16_t kOptIfDescription = 3;
inline constexpr uint16_t kOptIfTsResolution = 9;
inline constexpr uint16_t kOptIfTsOffset = 14;
// A custom option holding binary data that a tool copying the packet may keep.
inline constexpr uint16_t kOptCustomBinaryCopyable = 2989;

// The Private Enterprise Number that names the owner of a custom option. Quorrel has none
// of its own registered, so it uses the number IANA reserves for documentation; it only
// reads such options in a section whose application is Quorrel.
inline constexpr uint32_t kQuorrelPen = 32473;

// The start of the section header's application option in Quorrel's own captures.
inline constexpr char kQuorrelApplication[] = "Quorrel";

}  // namespace quorrel
