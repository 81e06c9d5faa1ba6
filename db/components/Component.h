// Named components of an owner, so a client dataset can find its provider by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

class Component {
public:
    explicit Component(std::string name) : Name(std::move(name)) {}
    virtual ~Component() = default;
    std::string Name;
};

class ComponentOwner {
public:
    void Add(Component* component) { components_.push_back(component); }
    Component* FindComponent(std::string_view name) const;

private:
    std::vector<Component*> components_;
};

} // namespace db
