// The studio frame's save manager: it sets up the shared save record when it is created (read
// from `Save.s` in the persistent data folder, or fresh), counts the time spent in the level, and
// writes the record when asked, at most once per 10 s of real time unless the write is forced.
#pragma once

#include <string>

#include "engine/core/Application.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/persistence/SaveContainer.h"

namespace PGSDK {

class SaveManager : public engine::Component {
  public:
    static constexpr const char* filename = "Save.s";

    // The shared record. Every user reads and changes it here and holds no copy, so that a
    // record replaced by a load or by Clear is seen by all at once. It holds a fresh record
    // before the first save manager is created.
    static inline SaveContainer saveContainer;

    // Writes the shared record to the file. Unforced requests within `delayBetweenSaves` seconds
    // of real time (engine::Time::realtimeSinceStartup) after the last write began are dropped;
    // every write, forced or not, opens a new interval. True when the file was written; a write
    // that fails logs an "[ERROR]", leaves the old file and returns false, and the record in
    // memory stays in use. A write before any save manager set the record up reads the file
    // first, so that a default record never replaces the progress in it.
    static bool Save(bool forceSave);
    // Replaces the shared record by a fresh one carrying the running version; writes nothing.
    // The record counts as set up from then on, so no save manager reads the file over it.
    static void Clear();

    // The file's place: the persistent data folder joined with `filename`.
    static std::filesystem::path SavePath();

    // Forgets the run's save state: a fresh record, no write yet, and no manager having set the
    // record up, so the next save manager reads the file again. The engine's shutdown does this
    // too (the next engine may run on another data folder); tests that use no engine call it.
    static void ResetStaticState();

    // The first save manager of a run sets the record up; a second one leaves it as it is, so
    // changes not yet written are kept.
    void Awake() override;
    // Adds the frame's scaled time step to `progression.levelDuration`.
    void Update() override;

    static constexpr float delayBetweenSaves = 10.0f;
    static double lastTimeSavedForTests() { return lastTimeSaved_; }

  private:
    static void NewContainer();
    static void SetUpRecord();
    static void OnEngineEvent(engine::Application::EngineEvent event);

    // Real time since start at which the last write began.
    static inline double lastTimeSaved_ = 0;
    static inline bool recordSetUp_ = false;
    // The one manager that counts the level time, so a second one does not count it twice.
    static inline engine::WeakRef<SaveManager> counter_;
};

}  // namespace PGSDK
