/*
 * Keeps registered controllers in one static hash keyed by type. Both removal functions take the
 * entries out of the hash before deleting them, so a destructor that consults the registry sees
 * the updated table.
 */
#include "registry.h"

QHash<std::type_index, Registry::Entry>& Registry::entries() {
    static QHash<std::type_index, Entry> registered;
    return registered;
}

void Registry::removeRoute(const QString& route) {
    std::vector<Controller*> removed;
    for (auto it = entries().begin(); it != entries().end();) {
        // An empty route never matches, so controllers registered without a route survive every
        // removeRoute and go only with reset.
        if (!route.isEmpty() && it->route == route) {
            removed.push_back(it->controller);
            it = entries().erase(it);
        } else {
            ++it;
        }
    }
    for (Controller* controller : removed)
        delete controller;
}

void Registry::reset() {
    std::vector<Controller*> removed;
    for (const Entry& entry : entries())
        removed.push_back(entry.controller);
    entries().clear();
    for (Controller* controller : removed)
        delete controller;
}
