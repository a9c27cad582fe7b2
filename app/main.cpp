// Quorrel: watches BLE advertising through USB HID scanners.
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "app/sighting_list.h"

int main(int argc, char** argv) {
    QuorrelApplication app(argc, argv);
    try {
        quorrel::SystemClock clock;
        TForm1 form(SightingList, clock);
        form.show();
        return app.exec();
    } catch (...) {
        // A failure during start-up is shown like any other; the program then ends normally.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return 0;
    }
}
