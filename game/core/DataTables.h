// The process-wide data tables (values, listeners, preprocessors, events) are created empty at
// first use and are never cleared by the game: they outlive scene loads. Tests, which share one
// process, empty them between cases with ResetDataTablesForTests.
#pragma once

namespace game {

// Empties every data table of every value type. For tests only; the game never calls it.
// Must not be called from inside a notification.
void ResetDataTablesForTests();

namespace detail {
// Each table registers how to empty itself when it is first created.
void RegisterDataTableReset(void (*reset)());
}  // namespace detail

}  // namespace game
