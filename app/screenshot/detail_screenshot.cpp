// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the README's picture of the detail window: the window fed by a simulated scanner,
// the detail window of the first iBeacon opened as a double click would, and after some
// seconds of live reports a picture of it saved to the file named on the command line.
// Run it under a display, for instance: xvfb-run -a build/app/quorrel-detail-screenshot FILE
#include <QAbstractItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "app/advertiser_detail_opener.h"
#include "app/advertiser_detail_window.h"
#include "app/main_window.h"
#include "app/quorrel_application.h"
#include "app/window_pipeline.h"
#include "app/window_widgets.h"
#include "device/controller_factory.h"

namespace {

constexpr int kOpenAfterMs = 2500;
constexpr int kPictureAfterMs = 12000;

// The address of the first statistics row whose remark says iBeacon.
QString FirstBeacon(const QAbstractItemModel* model) {
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toString().contains(QLatin1String("IBEACON")))
                return model->index(row, 1).data().toString();
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorrel-detail-screenshot FILE.png\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    quorrel::SightingTable table;
    QuorrelApplication app(argc, argv);
    quorrel::DeviceOptions devices;
    bool bad = false;
    quorrel::ParseSimulateOption("--simulate", devices, bad);
    quorrel::SystemClock clock;
    // Built as the program builds it: the pipeline first, then the window on it.
    quorrel::Pipeline pipeline(clock, table);
    quorrel::PrepareWindowPipeline(pipeline, quorrel::MakeHidController(devices));
    MainWindow form(pipeline);
    form.move(0, 0);
    form.show();

    quorrel::AdvertiserDetailWindow* window = nullptr;
    QTimer::singleShot(kOpenAfterMs, [&] {
        const QString address = FirstBeacon(quorrel::WidgetsOf(form).ListView1->model());
        if (address.isEmpty()) {
            std::fprintf(stderr, "no iBeacon heard\n");
            app.exit(1);
            return;
        }
        window = form.findChild<quorrel::AdvertiserDetailOpener*>()->Open(address);
        window->move(80, 60);
    });
    QTimer::singleShot(kPictureAfterMs, [&] {
        if (!window) {
            app.exit(1);
            return;
        }
        // The Major field selected, so the picture shows its bytes highlighted.
        QTreeWidget* tree = window->findChild<QTreeWidget*>(QStringLiteral("advertTree"));
        const auto found =
            tree->findItems(QStringLiteral("Major"), Qt::MatchExactly | Qt::MatchRecursive, 0);
        if (!found.isEmpty())
            tree->setCurrentItem(found.front());
        QCoreApplication::processEvents();
        const bool saved = window->grab().save(file);
        std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", argv[1]);
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
