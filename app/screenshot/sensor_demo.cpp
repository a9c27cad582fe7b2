// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the window with a simulated scanner whose advertisers include household sensors (two
// thermometers, a Govee hygrometer whose readings drift, and an encrypted BTHome sensor), for
// pictures of the Sensors tab and of a sensor's detail window. Not installed. Run it under a
// display, for instance: xvfb-run -a build/app/quorrel-sensor-demo en   (zh when not named)
#include <QTimer>
#include <cmath>

#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/window_pipeline.h"
#include "decode/scan_report_builder.h"
#include "device/hid_controller.h"
#include "device/sim_backend.h"

namespace {

using Address = std::array<uint8_t, 6>;

void Put16(std::vector<uint8_t>& data, int value) {
    data.push_back(uint8_t((value >> 8) & 0xFF));
    data.push_back(uint8_t(value & 0xFF));
}

// A Xiaomi thermometer on the ATC1441 firmware.
std::vector<uint8_t> Atc(const Address& address, int tenths, int humidity, int battery) {
    std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x10, 0x16, 0x1A, 0x18};
    for (uint8_t byte : address)
        adv.push_back(byte);
    Put16(adv, tenths);
    adv.push_back(uint8_t(humidity));
    adv.push_back(uint8_t(battery));
    Put16(adv, 2956);
    adv.push_back(0x12);
    return adv;
}

// A Govee H5075: temperature and humidity packed in one number, then the battery.
std::vector<uint8_t> Govee(int tenths, int humidityTenths, int battery) {
    std::vector<uint8_t> adv = {0x02, 0x01, 0x06, 0x0D, 0x09, 'G', 'V',  'H',  '5',  '0',  '7',
                                '5',  '_',  '1',  '2',  '3',  '4', 0x09, 0xFF, 0x88, 0xEC, 0x00};
    const int packed = tenths * 1000 + humidityTenths;
    adv.push_back(uint8_t(packed >> 16));
    Put16(adv, packed & 0xFFFF);
    adv.push_back(uint8_t(battery));
    adv.push_back(0x00);
    return adv;
}

// The published BTHome v2 encrypted example: without its key, no value can be read.
const std::vector<uint8_t> kEncrypted = {0x02, 0x01, 0x06, 0x12, 0x16, 0xD2, 0xFC, 0x41,
                                         0xA4, 0x72, 0x66, 0xC9, 0x5F, 0x73, 0x00, 0x11,
                                         0x22, 0x33, 0x78, 0x23, 0x72, 0x14};

const Address kKitchen = {0xA4, 0xC1, 0x38, 0x11, 0x22, 0x33};
const Address kBedroom = {0xA4, 0xC1, 0x38, 0x5E, 0x71, 0x0C};
const Address kCellar = {0xE3, 0x60, 0x59, 0x12, 0x34, 0x56};
const Address kShelly = {0x54, 0x48, 0xE6, 0x8F, 0x80, 0xA5};

}  // namespace

int main(int argc, char** argv) {
    quorrel::SightingTable table;
    QuorrelApplication app(argc, argv);
    quorrel::InstallInterfaceLanguage(
        app, argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("zh"));
    auto backend = std::make_unique<quorrel::SimBackend>();
    quorrel::SimBackend* sim = backend.get();
    // The usual simulated scene around the sensors, at a few reports a second.
    sim->Plug(quorrel::SimScannerConfig(0, 10, 8));
    quorrel::SystemClock clock;
    // Built as the program builds it: the pipeline first, then the window on it.
    quorrel::Pipeline pipeline(clock, table);
    quorrel::PrepareWindowPipeline(pipeline,
                                   std::make_unique<quorrel::HidController>(std::move(backend)));
    MainWindow form(pipeline);
    form.move(0, 0);
    form.show();

    int tick = 0;
    QTimer sensors;
    QObject::connect(&sensors, &QTimer::timeout, [&] {
        if (sim->Paths().empty())
            return;
        const std::string path = sim->Paths().front();
        const double t = tick++ * 0.3;
        const auto send = [&](const Address& address, int rssi, std::vector<uint8_t> adv) {
            sim->Inject(path, quorrel::BuildScanReport(address, rssi, adv));
        };
        send(kKitchen, -58 - tick % 5, Atc(kKitchen, 219 + int(8 * std::sin(t)), 41, 100));
        send(kBedroom, -71 - tick % 3, Atc(kBedroom, 196 + int(3 * std::cos(t)), 55, 83));
        send(kCellar, -80 + tick % 4, Govee(142 + int(5 * std::sin(t / 2)), 672 + tick % 9, 64));
        if (tick % 3 == 0)
            send(kShelly, -66, kEncrypted);
    });
    sensors.start(500);
    return app.exec();
}
