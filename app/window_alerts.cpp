// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_alerts.h"

#include <QPointer>

#include "alerts/alert_notice.h"
#include "alerts/alert_tap.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "known/known_device_register.h"

namespace quorrel {

std::shared_ptr<KnownDeviceRegister> WindowKnownDevices(MainWindow& form) {
    KnownDevices known = LoadKnownDevices({});
    // The problems name a line and what is wrong with it, never its text: a key stays unshown.
    for (const std::string& problem : known.problems)
        form.LogText(WindowAlerts::tr("已知设备文件：%1").arg(FromBytes(problem)));
    if (known.devices.empty())
        return nullptr;
    return std::make_shared<KnownDeviceRegister>(std::move(known));
}

QString AlertText(const AlertNotice& notice) {
    const QString device = FromBytes(notice.device);
    const QString rule = FromBytes(notice.rule);
    QString text = notice.started ? WindowAlerts::tr("告警：%1 的“%2”开始").arg(device, rule)
                                  : WindowAlerts::tr("告警：%1 的“%2”结束").arg(device, rule);
    if (notice.value && !notice.quantity.empty()) {
        text += WindowAlerts::tr("（%1 %2）")
                    .arg(FromBytes(notice.quantity), QString::number(*notice.value, 'g', 6));
    }
    return text;
}

WindowAlerts::WindowAlerts(MainWindow& form, AlertTap& tap) : QObject(&form) {
    // The tap lives as long as the pipeline, which outlives the window: alerts that come
    // after the window has gone go nowhere.
    tap.AddListener([self = QPointer<WindowAlerts>(this), &form](const AlertNotice& notice) {
        if (!self)
            return;
        const QString text = AlertText(notice);
        form.LogText(text);
        self->notifier_.Notify(tr("Quorrel 告警：%1").arg(FromBytes(notice.device)), text);
    });
}

}  // namespace quorrel
