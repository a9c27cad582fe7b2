// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/publish_wiring.h"

#include <memory>

#include "alerts/alert_tap.h"
#include "known/known_device_register.h"

namespace quorrel {

PublishTap& AddPublishTap(Pipeline& pipeline, const PublishOptions& options) {
    return pipeline.Add<PublishTap>(options, pipeline.session().table());
}

std::vector<KnownIdentity> PublishedIdentities(const KnownDeviceRegister& known) {
    std::vector<KnownIdentity> identities;
    identities.reserve(known.devices().size());
    for (const KnownDevice& device : known.devices()) {
        KnownIdentity identity{device.name, {}};
        for (const AlertRule& rule : device.alerts)
            identity.alerts.push_back(rule.text);
        identities.push_back(std::move(identity));
    }
    return identities;
}

void PublishAlerts(AlertTap& alerts, PublishTap& publishing) {
    Publisher& publisher = publishing.publisher();
    alerts.AddListener([&publisher](const AlertNotice& notice) {
        publisher.SubmitAlert({notice.deviceIndex, notice.ruleIndex, notice.started, notice.atUs,
                               notice.value, notice.address});
    });
}

}  // namespace quorrel
