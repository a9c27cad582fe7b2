// SPDX-License-Identifier: GPL-3.0-or-later
// The automation servers this program can create, by programmatic identifier.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "export/automation.h"

namespace quorrel {

// Makes the application object of one server; throws AutomationError when it cannot.
using AutomationFactory = std::function<std::shared_ptr<Dispatch>()>;

// Creates a fresh object of the server registered as `progId`. Throws AutomationError when
// no server is registered under it or the server fails to start.
AutomationObject CreateAutomationObject(const std::string& progId);

// Registers `factory` under `progId` (an empty factory removes the entry) and returns what
// was registered before. "Excel.Application" is registered from the start.
std::optional<AutomationFactory> RegisterAutomationServer(const std::string& progId,
                                                          AutomationFactory factory);

// Replaces a server for as long as it lives (tests, benchmarks), then puts the old one back.
class ScopedAutomationServer {
public:
    ScopedAutomationServer(std::string progId, AutomationFactory factory);
    ~ScopedAutomationServer();
    ScopedAutomationServer(const ScopedAutomationServer&) = delete;
    ScopedAutomationServer& operator=(const ScopedAutomationServer&) = delete;

private:
    std::string progId_;
    std::optional<AutomationFactory> previous_;
};

}  // namespace quorrel
