#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command against a stand-in for BlueZ, to try the adapter path without Bluetooth.

Starts a private D-Bus bus and python3-dbusmock's bluez5 template on it, with one adapter
(hci0) and three advertisers (a named device, an iBeacon, an Eddystone beacon) whose RSSI
changes ten times a second, then runs COMMAND with DBUS_SYSTEM_BUS_ADDRESS pointing at that
bus. Everything stops when COMMAND ends, or after --seconds. With --screenshot FILE the whole X
screen is saved to FILE (ImageMagick's import) just before the end.

    tools/bluez_stand_in.py -- build/app/quorrel --adapter
    tools/bluez_stand_in.py --seconds 5 -- build/cli/quorrel-cli scan --adapter --duration 4
"""
import argparse
import os
import random
import subprocess
import sys
import time

import dbus

DEVICE = 'org.bluez.Device1'
PROPERTIES = 'org.freedesktop.DBus.Properties'
MOCK = 'org.freedesktop.DBus.Mock'


def start_bus():
    daemon = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--nopidfile',
                               '--print-address=1'], stdout=subprocess.PIPE, text=True)
    return daemon, daemon.stdout.readline().strip()


def wait_for_bluez(bus, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if bus.name_has_owner('org.bluez'):
            return True
        time.sleep(0.05)
    return False


def emit(bus, path, changed):
    bus.get_object('org.bluez', path).EmitSignal(
        PROPERTIES, 'PropertiesChanged', 'sa{sv}as', [DEVICE, changed, dbus.Array([], 's')],
        dbus_interface=MOCK)


def advertisers():
    beacon = bytes.fromhex('0215e2c56db5dffb48d2b060d0f5a71096e00007002ac5')
    eddystone = bytes.fromhex('10f40367756964652e6578616d706c6500')
    return [
        ('C0:FF:EE:00:00:01', 'Kettle', -52, {'UUIDs': dbus.Array(
            ['0000180f-0000-1000-8000-00805f9b34fb'], 's', variant_level=1)}),
        ('C0:FF:EE:00:00:02', '', -67, {'ManufacturerData': dbus.Dictionary(
            {dbus.UInt16(0x004C): dbus.ByteArray(beacon, variant_level=1)}, 'qv',
            variant_level=1)}),
        ('C0:FF:EE:00:00:03', '', -74, {'ServiceData': dbus.Dictionary(
            {'0000feaa-0000-1000-8000-00805f9b34fb': dbus.ByteArray(eddystone, variant_level=1)},
            'sv', variant_level=1)}),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--seconds', type=float, default=0, help='end after SECONDS')
    parser.add_argument('--screenshot', help='save the X screen to FILE before the end')
    parser.add_argument('command', nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ['--'] else options.command
    if not command:
        parser.error('no command given')

    daemon, address = start_bus()
    environment = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=address)
    bluez = subprocess.Popen([sys.executable, '-m', 'dbusmock', '--template', 'bluez5'],
                             env=environment, stdout=subprocess.DEVNULL)
    program = None
    try:
        bus = dbus.bus.BusConnection(address)
        if not wait_for_bluez(bus):
            sys.exit('the BlueZ stand-in did not start')
        root = bus.get_object('org.bluez', '/')
        root.AddAdapter('hci0', 'Demo PC', dbus_interface='org.bluez.Mock')
        program = subprocess.Popen(command, env=environment)
        time.sleep(1)  # the program lists the adapter first
        devices = []
        for mac, name, rssi, data in advertisers():
            path = root.AddDevice('hci0', mac, name, dbus_interface='org.bluez.Mock')
            emit(bus, path, dict(data, RSSI=dbus.Int16(rssi, variant_level=1)))
            devices.append((path, rssi))
        start = time.monotonic()
        while program.poll() is None:
            elapsed = time.monotonic() - start
            if options.seconds and elapsed >= options.seconds:
                break
            for path, rssi in devices:
                emit(bus, path, {'RSSI': dbus.Int16(rssi + random.randint(-6, 6), variant_level=1)})
            time.sleep(0.1)
        if options.screenshot:
            subprocess.run(['import', '-window', 'root', options.screenshot], check=True)
    finally:
        for process in (program, bluez, daemon):
            if process and process.poll() is None:
                process.terminate()
                process.wait(5)


if __name__ == '__main__':
    main()
