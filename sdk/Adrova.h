// The local stand-in of the publisher's ads-and-analytics SDK: it starts up a moment after it is
// started, then announces itself, and appends every design event as one JSON line to
// analytics.jsonl in the data folder it is given. Its ads are placeholders the host draws: a
// full-screen interstitial or rewarded video with a countdown of real time before it may close,
// and a banner strip. Nothing leaves the machine.
//
// It knows nothing of the engine: the host hands it the data folder and, every frame, the real
// time that passed, so that a run driven by the same frames (a test, a replay) writes the same
// lines. Main thread only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/AdsSetting.h"
#include "sdk/Signal.h"

namespace Adrova {

// A colour as red, green, blue and alpha from 0 to 1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Sdk {
  public:
    // Real seconds between Start and the initialisation.
    static constexpr double kInitialisationDelay = 0.5;
    static constexpr const char* kFileName = "analytics.jsonl";

    Sdk() = default;
    ~Sdk();
    Sdk(const Sdk&) = delete;
    Sdk& operator=(const Sdk&) = delete;

    // Begins the start-up clock; events go to `dataFolder` / analytics.jsonl once initialised.
    // A second Start while started is refused with a warning.
    void Start(std::filesystem::path dataFolder);
    // The real seconds of the frame that just ran (negative or not finite counts as 0). The SDK
    // initialises on the tick that brings its clock to kInitialisationDelay: it writes the events
    // it holds, in order, then raises events().onInitialized.
    void Tick(double realSeconds);
    // Writes what it still holds (a run shorter than the start-up loses nothing), closes the file
    // and returns to the state before Start. Subscribers stay.
    void Shutdown();

    bool IsInitialized() const { return initialized_; }
    bool IsStarted() const { return started_; }
    // Real seconds since Start, as told by Tick; 0 before Start.
    double time() const { return time_; }
    const std::filesystem::path& analyticsFile() const { return file_; }

    // Accepted at any time. Before the initialisation (and while the file cannot be written) the
    // event is held with the time it was tracked at and written later, in order.
    void TrackDesignEvent(std::string_view eventName, float eventValue);

    EventHub& events() { return events_; }

    // Where the SDK's own warnings and errors go (stderr by default); the message carries its
    // "[WARNING]" or "[ERROR]" tag. Null restores stderr.
    using LogHandler = std::function<void(bool isError, const std::string& message)>;
    void SetLogHandler(LogHandler handler) { log_ = std::move(handler); }

    // One event as the line written to the file, without its newline: {"name":…,"value":…,
    // "time":…}. The name is escaped for JSON (invalid UTF-8 becomes U+FFFD), the numbers are the
    // shortest text that reads back to the same value; a value that is not finite is null.
    static void AppendLine(std::string& out, std::string_view name, float value, double time);

    // Ads. Every outcome arrives through events(); all calls are safe at any time, before Start
    // included (a show then fails with its event). Real seconds are the ones Tick is told.

    // Real seconds a full-screen ad counts down before it may close.
    static constexpr double kInterstitialSeconds = 3;
    static constexpr double kRewardedVideoSeconds = 5;

    // Read from the data folder's ads.json at Start (a broken file: a warning and ads available),
    // unless a mode is forced.
    AdsMode adsMode() const { return forcedMode_.value_or(settingMode_); }
    // Puts `mode` over the file's from now on (the command line's choice); none gives the file its
    // say again. Kept across Shutdown and Start.
    void ForceAdsMode(std::optional<AdsMode> mode);

    // True when a show would put the ad on screen now or, in the failing mode, pretends to: once
    // initialised, with ads not off and no full-screen ad on screen. The placement id is unused.
    bool IsInterstitialAvailable(std::string_view placementId = {}) const;
    bool IsRewardedVideoAdAvailable(std::string_view placementId = {}) const;
    // Puts the ad on screen (opened, then shown or started) or raises its failed event.
    void ShowInterstitial(std::string_view placementName, std::string_view placementId = {});
    void ShowRewardedVideoAd(std::string_view placementName, std::string_view placementId = {});
    // Asks for a banner of `backgroundColor`; it is loaded (or fails) on the first tick once the
    // SDK is initialised. Asking again replaces the colour and loads again.
    void LoadBanner(Rgba backgroundColor, std::string_view placementId = {});
    // Shows the loaded banner (a banner not loaded yet: ignored with a warning); hides it.
    void ShowBanner(std::string_view placementId = {});
    void HideBanner(std::string_view placementId = {});

    // The full-screen ad on screen.
    struct ShowingAd {
        AdInfo info;
        double duration = 0;  // of its countdown, real seconds
        double elapsed = 0;   // real seconds it has been on screen, at most duration
    };
    // The ad on screen, or null.
    const ShowingAd* showingAd() const { return showing_ ? &*showing_ : nullptr; }
    // Real seconds of its countdown left; 0 with no ad on screen.
    double AdSecondsLeft() const;
    // An interstitial may close once its countdown is over; a rewarded video at any time, but it
    // rewards only when closed after its countdown. Closing raises the reward (amount 1, named
    // after the placement) when earned, then the close. False with no ad on screen, or for an
    // interstitial still counting down.
    bool CanCloseAd() const;
    bool CloseAd();

    bool IsBannerLoaded() const { return bannerLoaded_; }
    bool IsBannerShowing() const { return bannerShown_; }
    Rgba bannerColor() const { return bannerColor_; }

  private:
    struct HeldEvent {
        std::string name;
        float value;
        double time;
    };
    void Initialise();
    // Writes every held event; keeps them when the file cannot be written.
    void Flush();
    void Report(bool isError, const std::string& message) const;
    // The reason a full-screen ad cannot be put on screen now, or empty.
    std::string ShowRefusal() const;
    void Show(AdType type, std::string_view placementName, std::string_view placementId);
    // Raises the availability events when what IsInterstitialAvailable says has changed.
    void NoteAvailability();
    void LoadPendingBanner();
    void ResetAds();

    EventHub events_;
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    std::vector<HeldEvent> held_;
    std::string line_;  // reused for every write
    double time_ = 0;
    bool started_ = false;
    bool initialized_ = false;
    bool writeFailing_ = false;
    bool lineCut_ = false;  // a failed write may have left part of a line in the file
    LogHandler log_;

    AdsMode settingMode_ = AdsMode::Available;
    std::optional<AdsMode> forcedMode_;
    std::optional<ShowingAd> showing_;
    bool announcedAvailable_ = false;  // what the availability events said last
    bool bannerRequested_ = false;     // a load waits for the next tick
    bool bannerLoaded_ = false;
    bool bannerShown_ = false;
    std::string bannerPlacementId_;
    Rgba bannerColor_;
};

// The process's one SDK.
Sdk& Instance();

}  // namespace Adrova
