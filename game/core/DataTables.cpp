/*
 * Collects one reset function per registered table and runs them in registration order.
 */
#include "game/core/DataTables.h"

#include <vector>

namespace game {

namespace {
// Built on first call, so registration works even during static initialisation.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void ResetDataTablesForTests() {
    for (auto reset : Resets())
        reset();
}

namespace detail {
void RegisterDataTableReset(void (*reset)()) {
    Resets().push_back(reset);
}
}  // namespace detail

}  // namespace game
