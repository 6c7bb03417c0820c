/*
 * Plays clips through AudioSource, AudioListener and the audio system, and checks what reaches a
 * recording backend. The recorder keeps a list of started sounds with their settings and can also
 * tell which voices still run and how loud they are now. Sounds advance with the stepped frames,
 * so a test knows on which frame one ends. Volume passes through the source, the one-shot scale
 * and the listener's master, and tests follow changes at each of these stages. Bad input must
 * start no sound and leave one warning.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/audio/AudioTestFixture.h"

using namespace engine;
using audio_test::AudioTest;

namespace {

// NaN slips through ordinary range clamping written with comparisons, so it is tested as a
// separate input throughout.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// An eighth of a second: frames add up exactly, so a sound ends on a known frame.
constexpr float kFrame = 0.125f;

class AudioSourceTest : public AudioTest {
  protected:
    // The main clip lasts four frames of kFrame and the hit two, at normal pitch. The source wakes
    // as soon as it is added, but has no clip at that moment and plays nothing.
    AudioSourceTest() {
        clip_ = MakeClip("tone", 0.5f);
        hit_ = MakeClip("hit", 0.25f);
        object_ = GameObject::Create("Speaker");
        source_ = object_->AddComponent<AudioSource>();
        // Turned off so that enabling the source again in a test does not start the clip by itself
        // and upset the counts.
        source_->setPlayOnAwake(false);
        source_->setClip(clip_);
    }

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioClip> hit_;
    GameObject* object_ = nullptr;
    AudioSource* source_ = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, PlayReachesTheBackendWithTheClipAndTheSourceSettings) {
    source_->setVolume(0.6f);
    source_->setPitch(1.5f);
    source_->setLoop(true);
    source_->Play();
    ASSERT_EQ(recorded().played().size(), 1u);
    const PlayedSound& s = recorded().played()[0];
    EXPECT_EQ(s.clip, clip_);
    EXPECT_EQ(s.clipName, "tone");
    EXPECT_FLOAT_EQ(s.volume, 0.6f);
    EXPECT_FLOAT_EQ(s.pitch, 1.5f);
    EXPECT_TRUE(s.loop);
    EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, TheHeardVolumeIsSourceTimesScaleTimesMaster) {
    struct Case {
        float source, scale, master, heard;
    };
    // The source's volume and the scale are multiplied and clamped first, then the master is
    // applied: 0.5 * 4 = 2 is cut to 1, and a master of 0.5 gives 0.5. Clamping after the master
    // would give 1 instead.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f},  {0.5f, 1.0f, 1.0f, 0.5f}, {0.5f, 0.5f, 1.0f, 0.25f},
        {0.8f, 0.5f, 0.5f, 0.2f},  {1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 1.0f, 0.0f},
        {0.5f, 4.0f, 0.5f, 0.5f},   // the voice never goes beyond full scale, then the master halves it
        {0.5f, -2.0f, 1.0f, 0.0f},  // a negative scale is silence, not an inverted wave
    };
    for (const Case& c : cases) {
        // Drops the previous row's record, so that index 0 is the sound of this row.
        recorded().Clear();
        AudioListener::setVolume(c.master);
        source_->setVolume(c.source);
        source_->PlayOneShot(hit_, c.scale);
        ASSERT_EQ(recorded().played().size(), 1u);
        const PlayedSound& s = recorded().played()[0];
        EXPECT_NEAR(s.volume, c.heard, 1e-6f) << c.source << " x " << c.scale << " x " << c.master;
        EXPECT_EQ(s.clip, hit_);
        EXPECT_FALSE(s.loop) << "a one-shot never loops";
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheMainClipAlone) {
    source_->Play();
    source_->PlayOneShot(hit_);
    source_->PlayOneShot(hit_, 0.5f);
    EXPECT_EQ(recorded().playingCount(), 3);
    EXPECT_TRUE(recorded().IsPlaying(recorded().played()[0].voice)) << "the main clip goes on";

    // The count stays at 3 because the old main voice is replaced by a new one; the first record's
    // voice has ended while both one-shots go on.
    source_->Play();  // restarts the main clip only
    EXPECT_EQ(recorded().playingCount(), 3);
    EXPECT_FALSE(recorded().IsPlaying(recorded().played()[0].voice));

    source_->Stop();
    EXPECT_EQ(recorded().playingCount(), 0) << "Stop ends the one-shots too";
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, ASoundEndsAfterItsLengthAtItsPitchUnlessItLoops) {
    source_->Play();  // 0.5 s
    // Three frames are 0.375 s of the 0.5 s clip; the fourth lands exactly on the end, and the
    // source counts as stopped on that frame.
    Step(3, kFrame);
    EXPECT_TRUE(source_->isPlaying());
    Step(1, kFrame);
    EXPECT_FALSE(source_->isPlaying());

    source_->setPitch(2.0f);  // 0.25 s at double speed
    source_->Play();
    Step(1, kFrame);
    EXPECT_TRUE(source_->isPlaying());
    Step(1, kFrame);
    EXPECT_FALSE(source_->isPlaying());

    // The pitch is still 2, so 30 frames, or 3.75 s, take the clip through 15 rounds.
    source_->setLoop(true);
    source_->Play();
    Step(30, kFrame);
    EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, SoundsRunOnUnscaledTime) {
    // The scale is global, hence the reset at the end of the test.
    Time::setTimeScale(0);
    source_->Play();
    Step(4, kFrame);
    EXPECT_FALSE(source_->isPlaying()) << "a frozen game does not freeze its sounds";
    Time::setTimeScale(1);
}

TEST_F(AudioSourceTest, TheMasterVolumeIsClampedAndNaNIsRefused) {
    struct Case {
        float asked, kept;
    };
    // The range is 0 to 1 with both ends allowed. Each value is read twice, from the listener and
    // from the backend, since the two could drift apart.
    for (const Case& c :
         {Case{0.3f, 0.3f}, Case{-1.0f, 0.0f}, Case{2.5f, 1.0f}, Case{1.0f, 1.0f}, Case{0.0f, 0.0f}}) {
        AudioListener::setVolume(c.asked);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(recorded().masterVolume(), c.kept) << "the backend follows at once";
    }
    AudioListener::setVolume(0.4f);
    LogCapture log;
    // NaN is refused instead of clamped, so the earlier 0.4 stays.
    AudioListener::setVolume(kNaN);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
    EXPECT_EQ(log.Count("[WARNING] AudioListener.volume"), 1);
}

TEST_F(AudioSourceTest, ANewBackendStartsWithTheListenersVolumeAndPause) {
    AudioListener::setVolume(0.25f);
    AudioListener::setPause(true);
    // The volume and pause were set on the previous backend. recorded() is called again
    // afterwards, so the checks read the one now in place.
    audio().SetBackend(nullptr);
    EXPECT_FLOAT_EQ(recorded().masterVolume(), 0.25f);
    EXPECT_TRUE(recorded().paused());
}

TEST_F(AudioSourceTest, ADisabledSourceOrAnInactiveObjectPlaysNothingAndWarns) {
    struct Case {
        const char* what;
        bool sourceEnabled, objectActive;
    };
    // One switch is off in each row, to show that either is enough. Both produce the same warning
    // text, which speaks of a disabled source even when it is the object that is inactive.
    for (const Case& c : {Case{"disabled source", false, true}, Case{"inactive object", true, false}}) {
        SCOPED_TRACE(c.what);
        source_->setEnabled(c.sourceEnabled);
        object_->SetActive(c.objectActive);
        recorded().Clear();
        LogCapture log;
        source_->Play();
        source_->PlayOneShot(hit_);
        EXPECT_TRUE(recorded().played().empty());
        EXPECT_FALSE(source_->isPlaying());
        EXPECT_EQ(log.Count("[WARNING] AudioSource.Play on 'Speaker': the source is disabled"), 1);
        EXPECT_EQ(log.Count("[WARNING] AudioSource.PlayOneShot on 'Speaker': the source is disabled"), 1);
        // Both switches are restored, so the next row starts from a working source.
        source_->setEnabled(true);
        object_->SetActive(true);
    }
}

TEST_F(AudioSourceTest, DisablingTheSourceOrItsObjectStopsWhatItPlays) {
    // Each round starts one main sound and one one-shot, and both must stop by either route.
    for (bool viaObject : {false, true}) {
        SCOPED_TRACE(viaObject ? "object deactivated" : "source disabled");
        source_->Play();
        source_->PlayOneShot(hit_);
        ASSERT_EQ(recorded().playingCount(), 2);
        if (viaObject) {
            object_->SetActive(false);
        } else {
            source_->setEnabled(false);
        }
        EXPECT_EQ(recorded().playingCount(), 0);
        // Enabling must not resume the stopped sounds: the next round expects exactly two voices,
        // the ones it starts itself.
        source_->setEnabled(true);
        object_->SetActive(true);
    }
    source_->Play();
    Destroy(object_);
    // A frame runs before the check, so the test does not depend on destruction being immediate.
    Step();
    EXPECT_EQ(recorded().playingCount(), 0) << "a destroyed source is silent";
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysAtCreationAndAtEachEnable) {
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
    {
        // The scope puts off waking until it closes. Without it the source would wake inside
        // AddComponent, before it had a clip or a volume, and play nothing.
        Engine::BuildScope build;  // as a scene builder: fields set before the source wakes
        object = GameObject::Create("Ambience");
        source = object->AddComponent<AudioSource>();
        source->setClip(clip_);
        source->setVolume(0.5f);
        EXPECT_TRUE(recorded().played().empty());
    }
    ASSERT_EQ(recorded().played().size(), 1u);
    EXPECT_EQ(recorded().played()[0].clip, clip_);
    EXPECT_FLOAT_EQ(recorded().played()[0].volume, 0.5f);
    EXPECT_TRUE(source->isPlaying());

    // Turning the source off and on again starts the clip anew, so a second sound is recorded.
    source->setEnabled(false);
    source->setEnabled(true);
    EXPECT_EQ(recorded().played().size(), 2u);

    source->setPlayOnAwake(false);
    source->setEnabled(false);
    source->setEnabled(true);
    EXPECT_EQ(recorded().played().size(), 2u) << "without playOnAwake enabling plays nothing";
}

TEST_F(AudioSourceTest, PlayOnAwakeWithoutAClipIsQuiet) {
    LogCapture log;
    // Playing on awake is on by default, so a source that has no clip yet is a normal case. It
    // stays silent without the warning that an explicit Play would give.
    GameObject::Create("Empty")->AddComponent<AudioSource>();
    EXPECT_TRUE(recorded().played().empty());
    EXPECT_FALSE(log.Contains("[WARNING]"));
}

TEST_F(AudioSourceTest, BadInputPlaysNothingAndWarns) {
    // Each row is a call and the start of the warning it must leave. Calls to the audio system
    // itself warn under the prefix Audio, without naming an object.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* warning;
    };
    const Case cases[] = {
        {"Play without a clip",
         [this] {
             // The source stays without a clip for the rows after this one. They pass their own
             // clip or null, so they do not depend on it.
             source_->setClip(nullptr);
             source_->Play();
         },
         "[WARNING] AudioSource.Play on 'Speaker': no clip"},
        {"PlayOneShot of null", [this] { source_->PlayOneShot(nullptr); },
         "[WARNING] AudioSource.PlayOneShot on 'Speaker': no clip"},
        {"PlayOneShot at NaN", [this] { source_->PlayOneShot(hit_, kNaN); },
         "[WARNING] AudioSource.PlayOneShot on 'Speaker': clip 'hit' with a NaN volume scale"},
        {"system Play of null", [this] { audio().Play(nullptr, 1); }, "[WARNING] Audio: Play without a clip"},
        {"system Play at NaN", [this] { audio().Play(hit_, kNaN); }, "[WARNING] Audio: clip 'hit'"},
        {"PlayClipAtPoint of null",
         [] {
             AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0});
         },
         "[WARNING] AudioSource.PlayClipAtPoint: no clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorded().Clear();
        LogCapture log;
        c.call();
        EXPECT_TRUE(recorded().played().empty());
        EXPECT_EQ(log.Count(c.warning), 1);
    }
}

TEST_F(AudioSourceTest, NaNSettingsAreRefusedAndTheOldValueStays) {
    // Values other than the defaults are set first, so keeping the old value can be told apart
    // from falling back to a default.
    source_->setVolume(0.7f);
    source_->setPitch(1.2f);
    LogCapture log;
    source_->setVolume(kNaN);
    source_->setPitch(kNaN);
    EXPECT_FLOAT_EQ(source_->volume(), 0.7f);
    EXPECT_FLOAT_EQ(source_->pitch(), 1.2f);
    EXPECT_EQ(log.Count("[WARNING] AudioSource.volume on 'Speaker'"), 1);
    EXPECT_EQ(log.Count("[WARNING] AudioSource.pitch on 'Speaker'"), 1);
    // The kept value must also be the one used for playing, not just the one the getter returns.
    source_->Play();
    EXPECT_FLOAT_EQ(recorded().played().at(0).volume, 0.7f);
}

TEST_F(AudioSourceTest, VolumeAndPitchAreClampedToTheirRanges) {
    struct Case {
        float volume, pitch, keptVolume, keptPitch;
    };
    // Zero and negative pitches both end at the lowest allowed pitch, so a sound is neither frozen
    // nor played backwards.
    for (const Case& c : {Case{1.5f, 10.0f, 1.0f, AudioPlayback::kMaxPitch},
                          Case{-0.5f, 0.0f, 0.0f, AudioPlayback::kMinPitch},
                          Case{0.3f, -2.0f, 0.3f, AudioPlayback::kMinPitch}}) {
        source_->setVolume(c.volume);
        source_->setPitch(c.pitch);
        EXPECT_FLOAT_EQ(source_->volume(), c.keptVolume);
        EXPECT_FLOAT_EQ(source_->pitch(), c.keptPitch);
    }
    recorded().Clear();
    // The system applies the same limits to direct calls that bypass a source: a volume of 3
    // becomes 1, and a pitch of 99 the maximum.
    audio().Play(hit_, 3.0f, 99.0f);
    EXPECT_FLOAT_EQ(recorded().played().at(0).voiceVolume, 1.0f);
    EXPECT_FLOAT_EQ(recorded().played().at(0).pitch, AudioPlayback::kMaxPitch);
}

TEST_F(AudioSourceTest, VolumeAndMuteChangesReachWhatIsPlaying) {
    source_->setVolume(0.8f);
    source_->Play();
    source_->PlayOneShot(hit_, 0.5f);
    // Records are in the order of the calls, so the first voice is the main clip and the second
    // the one-shot.
    const AudioVoice main = recorded().played()[0].voice;
    const AudioVoice shot = recorded().played()[1].voice;

    // The one-shot keeps its own scale, so the new volume reaches it as 0.4 * 0.5 = 0.2.
    source_->setVolume(0.4f);
    EXPECT_FLOAT_EQ(recorded().VolumeOf(main), 0.4f);
    EXPECT_FLOAT_EQ(recorded().VolumeOf(shot), 0.2f);

    source_->setMute(true);
    EXPECT_FLOAT_EQ(recorded().VolumeOf(main), 0.0f);
    EXPECT_FLOAT_EQ(recorded().VolumeOf(shot), 0.0f);
    EXPECT_TRUE(source_->isPlaying()) << "a muted source goes on playing";
    // A one-shot started under mute is still recorded as played, at volume 0.
    source_->PlayOneShot(hit_);
    EXPECT_FLOAT_EQ(recorded().played().back().volume, 0.0f);

    // Each voice returns to its own level, which shows that muting did not overwrite the volume or
    // the scale.
    source_->setMute(false);
    EXPECT_FLOAT_EQ(recorded().VolumeOf(main), 0.4f);
    EXPECT_FLOAT_EQ(recorded().VolumeOf(shot), 0.2f);
}

TEST_F(AudioSourceTest, APausedListenerHoldsSoundsAndTheResumeLetsThemFinish) {
    source_->Play();  // 0.5 s
    Step(1, kFrame);
    AudioListener::setPause(true);
    // A sound asked for during the pause is accepted and starts held at its beginning; it is not
    // dropped.
    source_->PlayOneShot(hit_);
    EXPECT_TRUE(recorded().played().back().startedPaused);
    // Twenty frames are 2.5 s, far longer than either clip, so a voice that kept running would
    // have ended.
    Step(20, kFrame);
    EXPECT_TRUE(source_->isPlaying()) << "held, not finished";
    EXPECT_EQ(recorded().playingCount(), 2);

    AudioListener::setPause(false);
    // The main clip had played 0.125 s before the pause and now stands at 0.375 s. The one-shot
    // has played its full 0.25 s, and one more frame finishes the main clip.
    Step(2, kFrame);
    EXPECT_EQ(recorded().playingCount(), 1) << "the 0.25 s one-shot has ended";
    Step(1, kFrame);
    EXPECT_FALSE(source_->isPlaying()) << "the rest of the 0.5 s clip has played";
}

TEST_F(AudioSourceTest, TheRecordCarriesTheTimeOfEachSound) {
    // Three frames put the first sound at 0.375 s and two more the second at 0.625 s; eighths are
    // exact, so the sums carry no rounding.
    Step(3, kFrame);
    source_->PlayOneShot(hit_);
    Step(2, kFrame);
    source_->PlayOneShot(hit_);
    ASSERT_EQ(recorded().played().size(), 2u);
    EXPECT_DOUBLE_EQ(recorded().played()[0].time, 0.375);
    EXPECT_DOUBLE_EQ(recorded().played()[1].time, 0.625);
}

TEST_F(AudioSourceTest, PlayClipAtPointMakesAnObjectThatGoesWhenTheSoundEnds) {
    AudioSource* source = AudioSource::PlayClipAtPoint(hit_, {1, 2, 3}, 0.5f);
    ASSERT_NE(source, nullptr);
    // A weak reference can be tested after the object is destroyed, which a plain pointer could
    // not.
    WeakRef<GameObject> object = source->gameObject();
    EXPECT_EQ(object->name(), "One shot audio");
    EXPECT_EQ(object->transform()->position(), Vector3(1, 2, 3));
    ASSERT_EQ(recorded().played().size(), 1u);
    EXPECT_FLOAT_EQ(recorded().played()[0].volume, 0.5f);
    Step(1, kFrame);
    EXPECT_TRUE(object) << "still playing";
    // The clip ends on its second frame, and the object is gone by the end of that same step.
    Step(1, kFrame);
    EXPECT_FALSE(object) << "the 0.25 s clip has ended and its object is gone";
}

TEST_F(AudioSourceTest, PlayClipAtPointInsideASceneBuildPlaysWhenTheBuildEnds) {
    {
        Engine::BuildScope build;
        // The call is accepted during the build, but the sound waits for the new source to wake
        // when the scope closes.
        AudioSource::PlayClipAtPoint(hit_, {0, 0, 0});
        EXPECT_TRUE(recorded().played().empty());
    }
    EXPECT_EQ(recorded().played().size(), 1u);
}
