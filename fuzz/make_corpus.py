#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora of the fuzz targets from the reports and texts the unit tests use.

Each report seed is a stream of records: a length byte, a control byte (filter choice in the
low three bits, show packets in bit 3, a clear in the high nibble), then the report's bytes.
"""
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
UUID = bytes(range(0x00, 0x100, 0x11))
ADV30 = bytes([0x02, 0x01, 0x06, 0x03, 0x03, 0x0F, 0x18, 0x06, 0x09]) + b"ABCDE" + bytes(
    [0x05, 0x16, 0xAA, 0xFE, 0x10, 0x20, 0x09, 0xFF, 0xE0, 0x00, 1, 2, 3, 4, 5, 6])


def beacon(tx=0xC5, major=1):
    return bytes([0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15]) + UUID + bytes([0, major, 0, 2, tx])


def report(header, adv=b"", size=64):
    data = header.encode() + b"\0" + adv
    return data + b"\0" * max(0, size - len(data))


def reply(*data):
    return bytes(data)


HEADER = "#|10:AB:4D:FE:CD:6B|-67|"
SCAN = [
    report(HEADER + "30", ADV30),
    report(HEADER + "30", bytes([2, 1, 6]) + beacon()),
    report("#|11:22:33:44:55:66|-80|11", bytes([2, 1, 6, 7, 9]) + b"Sensor"),
    report("#|AA:BB:CC:DD:EE:FF|-45|20", bytes([3, 3, 0xAA, 0xFE, 0x11, 0x16, 0xAA, 0xFE]) + b"x" * 12),
    report(HEADER + "200", bytes([0x06, 0x09]) + b"ABCDE"),
    report("#|10:ab:4d:fe:cd:6b|+5|0"),
    report("#|10:AB:4D:FE:CD:6B|99999999999|-5"),
    report("#|GG:5G:G5:zz:10:AB|1|0"),
    report("#|10:AB"),
    report("#"),
    report(HEADER + "9", b"", 0) + b"1" * 100,
    report(HEADER + "40", bytes([0x11, 0x07]) + UUID + bytes([0x05, 0x09, ord("A"), 0, ord("B"), ord("C")])),
    report(HEADER + "8", bytes([0x20, 0x03, 1, 2, 0x00, 0x03, 0x03, 0x0F])),
]
REPLIES = [
    reply(0xC1, 9, 9, 9, 0x02, 0x01, 0, 0, 0x4F, 0x46, 0, 0),
    reply(0xC1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),
    reply(0xC1, 0, 0, 0, 0x07),
    reply(0xAA), reply(0xAC, 1, 2), reply(0xC0), reply(0x42, 0xC1), reply(0x24, ord("|")),
    bytes([0x11] * 100), b"",
]


# Advertising data blocks for the dissector: every AD type and frame format it decodes, and
# malformed ones.
DISSECT = [bytes.fromhex(h) for h in [
    "020106030311181309416c657274204e6f74696669636174696f6e",
    "0302affe0905785634120100fe0011079ecadc240ee5a9e093f3a3b50100406e",
    "020a060319000209095358373000000000",
    "05120600800005120600ffff0720785634120102",
    "0509484f4d451521c0755f04a8b4b5880642fb956a4147fd17030005",
    "0d17112233445566a1a2a3a4a5a6031a4006081b11223344556601021c02",
    "0f24172f2f6578616d706c652e636f6d",
    "0201061aff4c000215ecb0583ad71b43d2a4fdd5367063032d17030005c8",
    "0eff4c00100503189359160c0201ff",
    "1bff1801beac2f234454cf6d4a0fadf2f4911ba9ffa600010002c500",
    "1eff06000109200284eef462d7aa9628a501d3a18c43d7f952cf3742d96d55",
    "1716aafe00e7edd1ebeac04e5defa0170123456789ab0000",
    "1116aafe10f500676f6f676c65076578610c",
    "1116aafe20000bb817800000002a000001f4",
    "0d16aafe30f40102030405060708",
    "0201061716d2fc440c502841540843660362c091210063809d0500",
    "1016d2fc40016404138a0105138a143a010d16d2fc40530454657374020cfe",
    "020106050941", "020a0400ff09", "01190219c0", "06ff4c00100901", "0616d2fc4002c4",
]]


def stream(*records):
    out = b""
    for control, data in records:
        data = data[:255]
        out += bytes([len(data), control]) + data
    return out


def ble_crc(pdu):
    crc = 0xAAAAAA  # 0x555555 with its 24 bits reversed
    for byte in pdu:
        for bit in range(8):
            mix = (crc ^ (byte >> bit)) & 1
            crc >>= 1
            if mix:
                crc ^= 0xDA6000
    return crc.to_bytes(3, "little")


def ll_packet(pdu_type, address, adv):
    pdu = bytes([pdu_type, 6 + len(adv)]) + address + adv
    return bytes.fromhex("d6be898e") + pdu + ble_crc(pdu)


def phdr(rssi, flags=0x0013):
    return bytes([0, rssi & 0xFF, 0, 0]) + bytes.fromhex("d6be898e") + flags.to_bytes(2, "little")


def nordic(rssi, packet, flags=0x01):
    return bytes([0, len(packet) + 10, 0, 2, 1, 0, 6, 10, flags, 37, rssi, 0, 0, 0, 0, 0, 0]) + packet


def hci_adv_report(address, adv, rssi):
    params = bytes([0x02, 1, 0, 0]) + address + bytes([len(adv)]) + adv + bytes([rssi & 0xFF])
    return bytes([0x04, 0x3E, len(params)]) + params


def hci_ext_report(address, adv, rssi):
    params = (bytes([0x0D, 1, 0x13, 0, 1]) + address + bytes([1, 0, 0xFF, 0x7F, rssi & 0xFF, 0, 0, 0])
              + bytes(6) + bytes([len(adv)]) + adv)
    return bytes([0x04, 0x3E, len(params)]) + params


def pcap(link_type, packets):
    out = bytes.fromhex("d4c3b2a1") + (2).to_bytes(2, "little") + (4).to_bytes(2, "little")
    out += bytes(8) + (65535).to_bytes(4, "little") + link_type.to_bytes(4, "little")
    for i, packet in enumerate(packets):
        out += (1700000000 + i).to_bytes(4, "little") + (i * 1000).to_bytes(4, "little")
        out += len(packet).to_bytes(4, "little") * 2 + packet
    return out


def pcapng_block(block_type, body):
    body += bytes(-len(body) % 4)
    length = (len(body) + 12).to_bytes(4, "little")
    return block_type.to_bytes(4, "little") + length + body + length


def pcapng_option(code, value):
    return code.to_bytes(2, "little") + len(value).to_bytes(2, "little") + value + bytes(-len(value) % 4)


def pcapng(application, interfaces, packets):
    out = pcapng_block(0x0A0D0D0A, bytes.fromhex("4d3c2b1a") + bytes([1, 0, 0, 0]) + b"\xff" * 8
                       + pcapng_option(4, application) + bytes(4))
    for link_type, name in interfaces:
        out += pcapng_block(1, link_type.to_bytes(2, "little") + bytes(6) + pcapng_option(2, name) + bytes(4))
    for interface, packet, options in packets:
        out += pcapng_block(6, interface.to_bytes(4, "little") + bytes(8) + len(packet).to_bytes(4, "little") * 2
                            + packet + bytes(-len(packet) % 4) + options)
    return out


def btsnoop(datalink, records):
    out = b"btsnoop\0" + (1).to_bytes(4, "big") + datalink.to_bytes(4, "big")
    for flags, packet in records:
        out += len(packet).to_bytes(4, "big") * 2 + flags.to_bytes(4, "big") + bytes(4)
        out += (0x00E03AB44A676000).to_bytes(8, "big") + packet
    return out


def capture_seeds():
    address = bytes([0x10, 0xAB, 0x4D, 0xFE, 0xCD, 0x6B])
    adv = bytes([2, 1, 6, 5, 9]) + b"Tmp1"
    adv_ind = ll_packet(0, address, adv)
    bad_crc = adv_ind[:-1] + bytes([adv_ind[-1] ^ 1])
    exact = bytes([0]) + SCAN[0]
    custom = pcapng_option(2989, (32473).to_bytes(4, "little") + exact) + bytes(4)
    return [
        pcap(256, [phdr(-60) + adv_ind, phdr(-61, 0x0C13) + adv_ind[:-3] + bytes(3), phdr(-5) + bad_crc]),
        pcap(251, [ll_packet(4, address, adv), ll_packet(3, address, b""), adv_ind[:9]]),
        pcap(272, [nordic(70, adv_ind), nordic(40, bad_crc, 0), nordic(50, ll_packet(6, address, adv))]),
        pcap(201, [bytes(4) + hci_adv_report(address, adv, -70), bytes(4) + hci_ext_report(address, adv, -71)]),
        pcap(187, [hci_adv_report(address, adv * 8, -72)]),
        pcapng(b"Quorrel 0.1", [(256, b"Scanner"), (147, b"Scanner")],
               [(0, phdr(-67) + adv_ind, b""), (1, exact, b""), (0, phdr(-67) + adv_ind, custom)]),
        pcapng(b"Other", [(256, b"sniffer"), (272, b"nrf")], [(1, nordic(33, adv_ind), b""), (0, phdr(1) + adv_ind, b"")]),
        btsnoop(1002, [(3, hci_adv_report(address, adv, -80)), (3, hci_ext_report(address, adv, -81))]),
        btsnoop(1001, [(3, hci_adv_report(address, adv, -82)[1:]), (0, b"\x01\x02")]),
        btsnoop(2001, [(3, hci_ext_report(address, adv, -83)[1:])]),
        b"@1617955503.045 23 7C 31 30\n; comment\n\nZZ\n01 02 03\n",
    ]


def raw_batch(sources, reports, version=1):
    """A batch of raw reports in layout version 1 (docs/fleet.md): (source, time, ID, bytes)."""
    out = b"QRB" + bytes([version]) + len(sources).to_bytes(2, "little")
    for name in sources:
        out += bytes([len(name)]) + name
    for source, time_us, report_id, data in reports:
        out += source.to_bytes(2, "little") + time_us.to_bytes(8, "little", signed=True)
        out += bytes([report_id]) + len(data).to_bytes(2, "little") + data
    return out


NOW_US = 1700000000000000
SCANNER = b"Device VID=0AB6 PID=0165 (/dev/hidraw3)"


def raw_batch_seeds():
    return [
        raw_batch([SCANNER, b"hci0"], [(0, NOW_US, 0, SCAN[0]), (1, NOW_US + 1, 0, SCAN[1]),
                                       (0, NOW_US + 2, 0, REPLIES[0])]),
        raw_batch([SCANNER], [(0, NOW_US + i, 0, data) for i, data in enumerate(SCAN)]),
        raw_batch([SCANNER], [(0, NOW_US, 0, report("#|10:AB:4D:FE:CD:6B|1000|0")),
                              (0, 0, 0, SCAN[2]), (0, -(1 << 63), 7, SCAN[3]),
                              (0, NOW_US, 0, report("#|10:AB:4D:FE:CD:6B|-60|9999"))]),
        raw_batch([b"", b"hidraw\xff", b"a\nb"], [(1, NOW_US, 0, SCAN[0]), (2, NOW_US, 0, b"")]),
        raw_batch([SCANNER], []),
        raw_batch([SCANNER], [(0, NOW_US, 0, SCAN[0])], version=2),
        raw_batch([SCANNER], [(3, NOW_US, 0, SCAN[0])]),
        raw_batch([SCANNER], [(0, NOW_US, 0, SCAN[0])])[:-5],
    ]


ID = '{"id":"6B:CD:FE:4D:AB:10",'
GATEWAY_JSON = [
    ID + '"rssi":-67,"name":"Thermo","manufacturerdata":"4c000215aa","servicedata":"00112233",'
         '"servicedatauuid":"0xfeaa","txpower":-8,"distance":2.1}',
    ID + '"rssi":-61.0,"servicedata":"0011","servicedatauuid":"0000fe95-0000-1000-8000-00805f9b34fb"}',
    ID + '"state":"offline"}', ID + '"name":"no rssi"}', ID + '"rssi":1e308}', ID + '"rssi":"x"}',
    ID + '"rssi":-60,"txpower":128}', ID + '"rssi":-60,"name":5}', ID + '"rssi":-60,"manufacturerdata":"4c0"}',
    '{"id":"6BCDFE4DAB10","rssi":-50}', '["6B:CD:FE:4D:AB:10",-50]', "online", ID + '"rssi":-60,"x":[[[[{}]]]]}',
]
SENSOR_KEYS = [
    "# Bedroom thermometer\nA4:C1:38:12:34:56   0123456789abcdef0123456789ABCDEF\n\n   \t\r\n"
    "54:48:e6:8f:80:a5 231d39c1d7cc1ab1aee224cd096db932  # garden\r\n",
    "# one\nA4:C1:38:12:34 0123456789abcdef0123456789abcdef\n",
    "A4:C1:38:12:34:56 0123456789abcdef0123456789abcdeg\n",
    "a4:c1:38:12:34:56 0123456789abcdef0123456789abcdef\nA4:C1:38:12:34:56 fedcba9876543210fedcba9876543210\n",
    "A4:C1:38:12:34:56 0123456789abcdef 0123456789abcdef\n",
]
KNOWN_DEVICES = [
    "[phone]\nirk = ec0234a357c8ad05341010a60a397d9b ; sample\n[freezer]\naddress = A4:C1:38:12:34:56\n"
    "alert = tempc > -15 for 300\nalert = batt < 20\n",
    "[front door tag]\nibeacon = E2C56DB5-DFFB-48D2-B060-D0F5A71096E0, 1, 2\nalert = leaves after 120\n"
    "alert = rssi > -60 for 10 hysteresis 5\n[bin]\neddystone = 00112233445566778899, A1B2C3D4E5F6\n",
    "[watch]\nirk = 7AI0o1fIrQU0EBCmCjl9mw==\nalert = appears after 30\n[kettle]\nname = Kettle\n",
    "irk = 0123\n[\n[a]\ncolour = blue\nalert = tempc >> 3\n[a]\n",
]
PASSWORDS = [b"pass phrase\n", b"pass phrase", b"pass phrase\r\nnot this\n", b"\npass phrase\n", b"",
             b"pass\0phrase\n", b"\r\n"]


def write(folder, data):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, hashlib.sha1(data).hexdigest()[:16]), "wb") as f:
        f.write(data)


def main():
    for i, data in enumerate(SCAN + REPLIES):
        write("report", stream((i % 8 | (8 if i % 3 == 0 else 0), data)))
    # Longer streams: the same advertisers again under changing filters, a clear between.
    write("report", stream(*[(i % 8, data) for i, data in enumerate(SCAN * 2)]))
    write("report", stream((0, SCAN[0]), (2, SCAN[1]), (0xE0, SCAN[2]), (5, SCAN[1]), (0xD3, REPLIES[0])))
    # A record that passes the filter and then stops passing it (weaker signal, another
    # name): its statistics row is removed; and one that comes back.
    strong, weak = report(HEADER + "0"), report("#|10:AB:4D:FE:CD:6B|-90|0")
    write("report", stream((1, strong), (1, weak)))
    write("report", stream((1, strong), (1, weak), (1, strong)))
    named = report("#|11:22:33:44:55:66|-60|8", bytes([7, 9]) + b"Sensor")
    renamed = report("#|11:22:33:44:55:66|-60|8", bytes([7, 9]) + b"Beacon")
    write("report", stream((4, named), (4, renamed)))
    texts = ["10:AB:4D:FE:CD:6B", "10:ab:4d:fe:cd:6b", "0x1A,0x2B", "0X1a, 0X2b", "A0x1",
             "12\r\n34\n56", "12\r34", "0,x1", "1 0:A B", "  12  34 ", "G5", "5G", "ABC", "7",
             " " * 40 + "0x12:34" + ":" * 30 + "5", ":" * 40 + "12 34 5" + " " * 30 + "6"]
    for text in texts:
        write("hex_text", text.encode())
    for seed in capture_seeds():
        write("capture", seed)
    for block in DISSECT:
        write("dissect", block)
    for seed in raw_batch_seeds():
        write("raw_batch", seed)
    for message in GATEWAY_JSON:
        write("gateway_json", message.encode())
    for text in SENSOR_KEYS:
        write("sensor_keys", text.encode())
    for text in PASSWORDS:
        write("password_file", text)
    for text in KNOWN_DEVICES:
        write("known_devices", text.encode())
    return 0


if __name__ == "__main__":
    sys.exit(main())
