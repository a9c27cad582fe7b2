// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/automation_registry.h"

#include <map>
#include <mutex>

#include "export/excel_application.h"

namespace quorrel {

namespace {

// Keeps the factories by programmatic identifier and makes automation objects from them.
// CreateAutomationObject looks a factory up and runs it; RegisterAutomationServer swaps an entry
// and returns the old one, which ScopedAutomationServer holds until its end. All share one
// registry, whose mutex guards the map.
struct Registry {
    std::mutex mutex;
    std::map<std::string, AutomationFactory> factories{
        {kExcelProgId, [] { return CreateExcelApplication(); }},
    };
};

Registry& TheRegistry() {
    // Built on first use, so it is ready even for callers that run during static initialization.
    static Registry registry;
    return registry;
}

}  // namespace

AutomationObject CreateAutomationObject(const std::string& progId) {
    AutomationFactory factory;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto it = registry.factories.find(progId);
        if (it == registry.factories.end()) {
            throw AutomationError("Invalid class string: no automation server is registered as \"" +
                                  progId + "\"");
        }
        // The copy lets the factory run after the lock is released. Run under the lock, a factory
        // that used the registry itself would lock the same mutex twice.
        factory = it->second;
    }
    std::shared_ptr<Dispatch> dispatch = factory();
    if (!dispatch) {
        throw AutomationError("The automation server \"" + progId + "\" created no object");
    }
    return AutomationObject(std::move(dispatch));
}

std::optional<AutomationFactory> RegisterAutomationServer(const std::string& progId,
                                                          AutomationFactory factory) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::optional<AutomationFactory> previous;
    auto it = registry.factories.find(progId);
    if (it != registry.factories.end()) {
        previous = std::move(it->second);
        // emplace leaves an existing key as it is, so the old entry has to go first.
        registry.factories.erase(it);
    }
    if (factory) {
        registry.factories.emplace(progId, std::move(factory));
    }
    return previous;
}

ScopedAutomationServer::ScopedAutomationServer(std::string progId, AutomationFactory factory)
    : progId_(std::move(progId)),
      previous_(RegisterAutomationServer(progId_, std::move(factory))) {}

ScopedAutomationServer::~ScopedAutomationServer() {
    // With nothing registered before, the empty factory removes the entry. Nested scopes for one
    // identifier must end in reverse order.
    RegisterAutomationServer(progId_, previous_ ? std::move(*previous_) : AutomationFactory());
}

}  // namespace quorrel
