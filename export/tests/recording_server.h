// SPDX-License-Identifier: GPL-3.0-or-later
// A fake automation server that records every call and every release as a line of text,
// and fails the call whose line equals `failOn`.
//
// Each object is named by the chain that made it, with the arguments of each step:
// "App.Columns(i:2)". The first worksheet of the active workbook is called "Sheet".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export/automation.h"
#include "export/automation_registry.h"

namespace quorrel::testing {

struct CallLog {
    std::vector<std::string> lines;
    std::string failOn;
};

class RecordingObject : public Dispatch {
public:
    RecordingObject(std::shared_ptr<CallLog> log, std::string name)
        : log_(std::move(log)), name_(std::move(name)) {}
    ~RecordingObject() override { log_->lines.push_back("release " + name_); }

    AutomationValue Invoke(const std::string& member, InvokeKind kind,
                           AutomationArgs args) override {
        std::string argText;
        for (size_t i = 0; i < args.size(); ++i) {
            argText += (i ? ", " : "") + DescribeValue(args[i]);
        }
        const std::string step = member + "(" + argText + ")";
        const std::string line = name_ + " " + InvokeKindName(kind) + " " + step;
        log_->lines.push_back(line);
        if (line == log_->failOn) {
            throw AutomationError("injected failure");
        }
        if (kind != InvokeKind::PropertyGet) {
            return {};
        }
        std::string child = name_ + "." + step;
        if (child == "App.ActiveWorkbook().Sheets(i:1)") {
            child = "Sheet";
        }
        return AutomationObject(std::make_shared<RecordingObject>(log_, child));
    }

private:
    std::shared_ptr<CallLog> log_;
    std::string name_;
};

// Puts the recording server in the place of "Excel.Application" while it lives.
struct RecordingServer {
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    ScopedAutomationServer scope{"Excel.Application", [log = log] {
                                     log->lines.push_back("create Excel.Application");
                                     return std::make_shared<RecordingObject>(log, "App");
                                 }};
};

}  // namespace quorrel::testing
