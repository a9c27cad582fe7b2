// SPDX-License-Identifier: GPL-3.0-or-later
// A small late-bound automation layer: objects are reached by member name at the time of
// each call, with arguments and results of a few plain kinds. It stands where COM's IDispatch
// stands on Windows, so that a COM backend can later sit behind the same calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

namespace quorrel {

// Every failed creation, lookup or call.
class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Dispatch;

// A handle to one automation object. Copies share the object; it is released when the last
// handle lets go of it. A default-made handle is empty and fails every call.
class AutomationObject;

// What a member takes or returns. Texts are UTF-8.
using AutomationValue =
    std::variant<std::monostate, int32_t, double, bool, std::string, AutomationObject>;

enum class InvokeKind {
    PropertyGet,
    PropertyPut,
    Method,          // a method call whose result the caller takes
    MethodNoResult,  // a method call that asks for no result
};

const char* InvokeKindName(InvokeKind kind);

// The arguments of one call, in their natural order (row before column).
struct AutomationArgs {
    const AutomationValue* values = nullptr;
    size_t count = 0;

    const AutomationValue& operator[](size_t index) const;
    size_t size() const { return count; }
};

class AutomationObject {
public:
    AutomationObject() = default;
    explicit AutomationObject(std::shared_ptr<Dispatch> dispatch)
        : dispatch_(std::move(dispatch)) {}

    explicit operator bool() const { return dispatch_ != nullptr; }
    bool operator==(const AutomationObject& other) const { return dispatch_ == other.dispatch_; }

    // Property get; the result may be a value or an object.
    template <typename... Args>
    AutomationValue Get(const std::string& name, Args&&... args) const {
        return InvokeWith(name, InvokeKind::PropertyGet, std::forward<Args>(args)...);
    }
    // Property get whose result must be an object.
    template <typename... Args>
    AutomationObject GetObject(const std::string& name, Args&&... args) const {
        return ObjectResult(name, Get(name, std::forward<Args>(args)...));
    }
    void Put(const std::string& name, AutomationValue value) const;
    // Method call that takes its result.
    template <typename... Args>
    AutomationValue Call(const std::string& name, Args&&... args) const {
        return InvokeWith(name, InvokeKind::Method, std::forward<Args>(args)...);
    }
    // Method call that asks for no result.
    template <typename... Args>
    void CallNoResult(const std::string& name, Args&&... args) const {
        InvokeWith(name, InvokeKind::MethodNoResult, std::forward<Args>(args)...);
    }

    AutomationValue Invoke(const std::string& name, InvokeKind kind, AutomationArgs args) const;

private:
    template <typename... Args>
    AutomationValue InvokeWith(const std::string& name, InvokeKind kind, Args&&... args) const {
        if constexpr (sizeof...(Args) == 0) {
            return Invoke(name, kind, {});
        } else {
            const AutomationValue values[] = {AutomationValue(std::forward<Args>(args))...};
            return Invoke(name, kind, {values, sizeof...(Args)});
        }
    }
    static AutomationObject ObjectResult(const std::string& name, AutomationValue&& result);

    std::shared_ptr<Dispatch> dispatch_;
};

// The server side of one object.
class Dispatch {
public:
    virtual ~Dispatch() = default;
    // Looks `member` up and invokes it. Throws AutomationError when the member is unknown,
    // the arguments do not fit, or the call fails.
    virtual AutomationValue Invoke(const std::string& member, InvokeKind kind,
                                   AutomationArgs args) = 0;
};

inline const AutomationValue& AutomationArgs::operator[](size_t index) const {
    return values[index];
}

// Texts for messages and test records: i:1, d:40.5, b:true, s:"text", obj, empty.
std::string DescribeValue(const AutomationValue& value);

}  // namespace quorrel
