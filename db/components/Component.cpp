/*
 * Finds an owner's component by exact, case-sensitive name, checking in the order they were added;
 * null when none matches.
 */
#include "db/components/Component.h"

namespace db {

Component* ComponentOwner::FindComponent(std::string_view name) const {
    for (Component* component : components_)
        if (component->Name == name) return component;
    return nullptr;
}

} // namespace db
