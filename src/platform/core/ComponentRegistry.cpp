/*
 * Creates the shared registry on first use, whatever the start-up order.
 */
#include "platform/core/ComponentRegistry.h"

namespace yr {

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

}  // namespace yr
