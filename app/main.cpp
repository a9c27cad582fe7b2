// Quorrel: watches BLE advertising through USB HID scanners.
#include <cstdio>

#include "app/command_line.h"
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "app/sighting_list.h"
#include "device/controller_factory.h"

int main(int argc, char** argv) {
    // The command line is read before the application object, which needs a display.
    const quorrel::WindowCommandLine options =
        quorrel::ParseWindowCommandLine(quorrel::ArgumentsOf(argc, argv));
    if (options.exitNow) {
        std::fputs(options.output.toLocal8Bit().constData(),
                   options.outputIsError ? stderr : stdout);
        return options.exitCode;
    }
    QuorrelApplication app(argc, argv);
    try {
        quorrel::SystemClock clock;
        TForm1 form(SightingList, clock, quorrel::MakeHidController(options.devices));
        form.show();
        return app.exec();
    } catch (...) {
        // A failure during start-up is shown like any other; the program then ends normally.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return 0;
    }
}
