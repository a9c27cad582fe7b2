// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/automation.h"

#include <charconv>

namespace quorrel {

// Carries calls from an automation handle to the object behind it. Get, Put, Call and CallNoResult
// all end in Invoke, which refuses an empty handle and otherwise passes name, kind and arguments
// to the shared Dispatch. GetObject then has ObjectResult narrow the result to an object.
const char* InvokeKindName(InvokeKind kind) {
    switch (kind) {
        case InvokeKind::PropertyGet:
            return "get";
        case InvokeKind::PropertyPut:
            return "put";
        case InvokeKind::Method:
            return "call";
        case InvokeKind::MethodNoResult:
            return "call-no-result";
    }
    return "?";
}

AutomationValue AutomationObject::Invoke(const std::string& name, InvokeKind kind,
                                         AutomationArgs args) const {
    if (!dispatch_) {
        throw AutomationError("\"" + name + "\" was used on an empty automation object");
    }
    return dispatch_->Invoke(name, kind, args);
}

void AutomationObject::Put(const std::string& name, AutomationValue value) const {
    // The arguments are a view of the local `value`, valid only until Invoke returns.
    Invoke(name, InvokeKind::PropertyPut, {&value, 1});
}

AutomationObject AutomationObject::ObjectResult(const std::string& name, AutomationValue&& result) {
    if (auto* object = std::get_if<AutomationObject>(&result)) {
        // A result of another kind and an empty handle fail alike, so GetObject never returns an
        // empty object.
        if (*object) {
            return std::move(*object);
        }
    }
    throw AutomationError("\"" + name + "\" did not return an automation object");
}

std::string DescribeValue(const AutomationValue& value) {
    struct Describe {
        std::string operator()(std::monostate) const { return "empty"; }
        std::string operator()(int32_t v) const { return "i:" + std::to_string(v); }
        std::string operator()(double v) const {
            char text[32];
            // Without a format, to_chars writes the shortest text that reads back as the same
            // double, so 40.5 stays "40.5".
            auto end = std::to_chars(text, text + sizeof text, v).ptr;
            return "d:" + std::string(text, end);
        }
        std::string operator()(bool v) const { return v ? "b:true" : "b:false"; }
        std::string operator()(const std::string& v) const { return "s:\"" + v + "\""; }
        std::string operator()(const AutomationObject&) const { return "obj"; }
    };
    return std::visit(Describe{}, value);
}

}  // namespace quorrel
