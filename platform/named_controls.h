#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zelquor::platform {

// The controls of one kind that a window holds, by their names in its definition. A name it does
// not hold is refused with std::out_of_range, on every backend alike.
template <class Control>
class NamedControls {
public:
    // A name already held keeps its first control.
    Control& add(std::string_view name, std::unique_ptr<Control> control) {
        return *controls_.emplace(std::string(name), std::move(control)).first->second;
    }
    Control& at(std::string_view name) const {
        const auto it = controls_.find(name);
        if (it == controls_.end()) throw std::out_of_range("no such control: " + std::string(name));
        return *it->second;
    }
    bool contains(std::string_view name) const { return controls_.find(name) != controls_.end(); }

    auto begin() const { return controls_.begin(); }
    auto end() const { return controls_.end(); }

private:
    std::map<std::string, std::unique_ptr<Control>, std::less<>> controls_;
};

}  // namespace zelquor::platform
