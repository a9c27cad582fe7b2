// Quorrel: watches BLE advertising through USB HID scanners.
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "device/controller_factory.h"

#include <cstdio>

int main(int argc, char** argv) {
    // The program's one sighting table: made empty before the application runs, kept until
    // the process ends, and handed to the window.
    quorrel::SightingTable SightingList;
    QuorrelApplication app(argc, argv);
    quorrel::DeviceOptions devices;
    for (int i = 1; i < argc; ++i) {
        bool bad = false;
        if (!quorrel::ParseSimulateOption(argv[i], devices, bad) || bad) {
            std::fprintf(stderr, "usage: quorrel [--simulate[=N]]\n");
            return 2;
        }
    }
    try {
        quorrel::SystemClock clock;
        TForm1 form(SightingList, clock, quorrel::MakeHidController(devices));
        form.show();
        return app.exec();
    } catch (...) {
        // A failure during start-up is shown like any other; the program then ends normally.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return 0;
    }
}
