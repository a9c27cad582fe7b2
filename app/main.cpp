// Quorrel: watches BLE advertising through USB HID scanners.
#include "app/main_form.h"
#include "app/quorrel_application.h"
#include "app/window_history.h"
#include "app/window_publishing.h"
#include "device/controller_factory.h"
#include "publish/publish_arguments.h"

#include <QSettings>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The program's one sighting table: made empty before the application runs, kept until
    // the process ends, and handed to the window.
    quorrel::SightingTable SightingList;
    QuorrelApplication app(argc, argv);
    quorrel::DeviceOptions devices;
    QSettings settings(QStringLiteral("Quorrel"), QStringLiteral("quorrel"));
    quorrel::WindowHistory history = quorrel::ReadHistorySetting(settings);
    quorrel::PublishArguments publishing;
    const std::vector<std::string> args(argv, argv + argc);
    for (int i = 1; i < argc; ++i) {
        bool bad = false;
        if (quorrel::ParseAdapterOption(argv[i], devices))
            continue;
        std::string error;
        size_t at = size_t(i);
        auto published = quorrel::TakePublishArgument(args, at, publishing, error);
        if (published == quorrel::PublishArgumentResult::kTaken) {
            i = int(at);
            continue;
        }
        if (published == quorrel::PublishArgumentResult::kError ||
            (!quorrel::ParseSimulateOption(argv[i], devices, bad) &&
             !quorrel::TakeHistoryArgument(argc, argv, i, history, bad)) ||
            bad) {
            if (!error.empty())
                std::fprintf(stderr, "quorrel: %s\n", error.c_str());
            std::fprintf(stderr,
                         "usage: quorrel [--simulate[=N]] [--adapter] [--store PATH | --no-store] "
                         "[--mqtt URL [options]]\n%s",
                         quorrel::kPublishOptionsUsage);
            return 2;
        }
    }
    if (std::string problem = quorrel::FinishPublishArguments(publishing); !problem.empty()) {
        std::fprintf(stderr, "quorrel: %s\n", problem.c_str());
        return 2;
    }
    try {
        quorrel::SystemClock clock;
        TForm1 form(SightingList, clock, quorrel::MakeHidController(devices));
        if (devices.adapters)
            form.ListAdapters(devices.adapterBus);
        quorrel::AttachHistory(form, history);
        if (publishing.enabled)
            new quorrel::WindowPublishing(form, publishing.options);
        form.show();
        return app.exec();
    } catch (...) {
        // A failure during start-up is shown like any other; the program then ends normally.
        quorrel::ShowException(quorrel::CurrentExceptionMessage());
        return 0;
    }
}
