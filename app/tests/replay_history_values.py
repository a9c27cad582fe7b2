#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's history keeps the values of encrypted sensors, read with the keys file's keys.

Runs the real program as a user would: `quorrel --replay CAPTURE --store H` with a keys file in
a configuration folder of the test's own, then asks `quorrel-cli history --values` for the
encrypted BTHome thermometer of the capture until its values are there (the window writes its
history a fraction of a second behind) or a minute has passed, and stops the window.

    replay_history_values.py QUORREL QUORREL_CLI CAPTURE
"""
import os
import subprocess
import sys
import tempfile
import time

ADDRESS = "54:48:E6:8F:80:A5"
# The key of the published BTHome v2 encryption example, which the capture holds.
KEY = "231d39c1d7cc1ab1aee224cd096db932"
WANTED = ("tempc", "25.06", "hum", "50.55")


def main():
    quorrel, cli, capture = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="quorrel-replay-") as folder:
        config = os.path.join(folder, "config")
        os.makedirs(os.path.join(config, "Quorrel"))
        keys = os.path.join(config, "Quorrel", "keys.conf")
        with open(os.open(keys, os.O_WRONLY | os.O_CREAT, 0o600), "w") as out:
            out.write(f"{ADDRESS} {KEY}\n")
        env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=os.path.join(folder, "data"), QT_QPA_PLATFORM="offscreen",
                   TZ="UTC")
        store = os.path.join(folder, "history.sqlite")
        window = subprocess.Popen(
            [quorrel, "--replay", capture, "--speed", "max", "--store", store, "--no-capture",
             "--no-adapter"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        shown = ""
        try:
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and window.poll() is None:
                time.sleep(0.3)
                if not os.path.exists(store):
                    continue
                asked = subprocess.run(
                    [cli, "history", "--store", store, "--values", "--address", ADDRESS],
                    env=env, capture_output=True, text=True)
                shown = asked.stdout + asked.stderr
                if all(word in shown for word in WANTED):
                    print(shown, end="")
                    return 0
        finally:
            window.terminate()
            try:
                _, errors = window.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                window.kill()
                _, errors = window.communicate()
        print("the window's history has no values of", ADDRESS, "with its key; it showed:")
        print(shown or "(nothing)")
        print("the window said on stderr:", errors or "(nothing)")
        return 1


if __name__ == "__main__":
    sys.exit(main())
