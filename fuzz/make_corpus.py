#!/usr/bin/python3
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
    for block in DISSECT:
        write("dissect", block)
    return 0


if __name__ == "__main__":
    sys.exit(main())
