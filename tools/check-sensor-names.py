#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a sensor decoder gives a value under a key the window has no name for.

    tools/check-sensor-names.py

The decoders in dissect/sensors/ write their keys as literals: a row of a model's values
(`V("tempc", ...)`), a BTHome object (`{0x02, "tempc", ...}`), a value added in code
(`AddReading(out, "lux", ...)`, `AddChecked`, `AddFlag`) and the °F twins of the °C keys
(`{"tempc", "tempf"}`). The window names each key in app/sensor_value_names.cpp
(`{"tempc", QT_TRANSLATE_NOOP(...)}`); a key missing there would show as its bare key in the
Sensors tab and the detail window.
"""

import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEY = r'"([a-z][a-z0-9_]*)"'
DECODER_KEYS = [
    re.compile(r"\bV\(" + KEY),
    re.compile(r"\{0x[0-9A-Fa-f]+,\s*" + KEY),
    re.compile(r"\bAdd(?:Reading|Checked|Flag)\(\s*\w+,\s*" + KEY),
    re.compile(r"\{" + KEY + r",\s*" + KEY + r"\}"),
]
NAMED = re.compile(r"\{" + KEY + r",\s*QT_TRANSLATE_NOOP")


def decoder_keys():
    keys = set()
    for path in glob.glob(os.path.join(ROOT, "dissect", "sensors", "*.cpp")):
        # The event tracker's lists are event types ("rotate_left"), not values' keys.
        if os.path.basename(path) == "sensor_events.cpp":
            continue
        with open(path, encoding="utf-8") as source:
            text = source.read()
        for pattern in DECODER_KEYS:
            for match in pattern.finditer(text):
                keys.update(group for group in match.groups() if group)
    return keys


def named_keys():
    with open(os.path.join(ROOT, "app", "sensor_value_names.cpp"), encoding="utf-8") as source:
        return set(NAMED.findall(source.read()))


def main():
    keys = decoder_keys()
    if not keys:
        print("no decoder keys found: the patterns no longer fit dissect/sensors/")
        return 1
    missing = sorted(keys - named_keys())
    for key in missing:
        print(f'the decoders give "{key}", which app/sensor_value_names.cpp does not name')
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
