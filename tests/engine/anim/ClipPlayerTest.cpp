/*
 * Plays single clips on an object through ClipPlayer and checks the pose, the end callback and the
 * events after a known number of frames. The fixture's two callbacks append to vectors, so tests
 * compare what was reported and in which order. Clips must be added before they can be played by
 * name, and Play writes the first pose itself while later poses come from stepping. Apart from
 * plain playback, the tests cover looping, time scale, replacing a clip, starting another clip
 * from inside a callback, and names that cannot be found.
 */
#include "engine/anim/ClipPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Quarter-second frames keep the clip clock exact in binary floating point.
constexpr float kQuarter = 0.25f;

// Scale x from 1 to 2 over one second, and an event halfway.
std::shared_ptr<AnimationClip> Grow(std::string name = "grow", bool loop = false) {
    auto clip = std::make_shared<AnimationClip>(std::move(name));
    // Between the keys the value runs linearly, so the scale at time t is 1 + t: 1.25 after one
    // quarter step and 1.75 after three.
    clip->AddTrack({"", AnimProperty::ScaleX, {{0, 1}, {1, 2}}});
    clip->AddEvent(0.5f, "half");
    clip->setLoop(loop);
    return clip;
}

class ClipPlaying : public EngineTest {
  protected:
    ClipPlaying() {
        object = GameObject::Create("Panel");
        player = object->AddComponent<ClipPlayer>();
        player->onEnd = [this](const std::string& clip) { ended.push_back(clip); };
        player->onEvent = [this](const AnimEvent& event) { events.push_back(event.name); };
    }
    // The time scale is global and outlives a test. Restoring it here covers the test that freezes
    // time, even when an assertion ends it early.
    ~ClipPlaying() override { Time::setTimeScale(1); }

    float scaleX() const { return object->transform()->localScale().x; }

    GameObject* object;
    ClipPlayer* player;
    std::vector<std::string> ended, events;
};

}  // namespace

TEST_F(ClipPlaying, OnceWritesThePoseClampsAndEndsOnce) {
    // The start values differ from what the clip writes, so a touched y or z axis would show.
    object->transform()->setLocalScale({5, 3, 4});
    player->AddClip(Grow());
    ASSERT_TRUE(player->Play("grow"));
    // The first pose at once; the axes no track names keep their values.
    EXPECT_FLOAT_EQ(scaleX(), 1);
    EXPECT_EQ(object->transform()->localScale().y, 3);
    EXPECT_EQ(object->transform()->localScale().z, 4);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 1.25f);
    // The clock stands at 0.75, so the event at 0.5 has been passed, but the clip has not ended.
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 1.75f);
    EXPECT_EQ(events, std::vector<std::string>{"half"});
    EXPECT_TRUE(ended.empty());
    // These steps carry the clock to 1.5, half a second beyond the end. The pose stays at the last
    // key and the end is reported once, not on each further frame.
    Step(3, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ended, std::vector<std::string>{"grow"});
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ClipPlaying, LoopWrapsWithoutEndingAndFiresOnEachPass) {
    player->AddClip(Grow("grow", true));
    player->Play("grow");
    // Five quarters are 1.25 s, which wraps to 0.25 in the second pass and gives a scale of 1.25.
    Step(5, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 1.25f);
    EXPECT_TRUE(player->isPlaying());
    // Eleven quarters in all are 2.75 s, so the clock wraps to 0.75, and the event has been passed
    // at 0.5, 1.5 and 2.5.
    Step(6, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 1.75f);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(ended.empty());
    // The wrap mode can be overridden per play.
    player->Play("grow", false);
    // One step more than the clip needs, to show that overriding the loop ends playback and
    // reports it once.
    Step(5, kQuarter);
    EXPECT_EQ(ended, std::vector<std::string>{"grow"});
}

TEST_F(ClipPlaying, UnknownClipIsLoggedAndChangesNothing) {
    player->AddClip(Grow());
    player->Play("grow");
    Step(1, kQuarter);
    LogCapture log;
    EXPECT_FALSE(player->Play("shrink"));
    EXPECT_FLOAT_EQ(player->Length("shrink"), 0);
    // Two entries are expected because Play and Length each report the unknown name.
    EXPECT_EQ(log.Count("[ERROR] ClipPlayer on 'Panel': no clip named 'shrink'"), 2);
    EXPECT_EQ(player->currentClip(), "grow");
    // The running clip was not disturbed by the failed call: its clock goes on from 0.25 to 0.5.
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(player->Length("grow"), 1);
}

TEST_F(ClipPlaying, StopKeepsThePoseWithoutAnEndEvent) {
    player->AddClip(Grow());
    player->Play("grow");
    Step(1, kQuarter);
    player->Stop();
    // Two seconds is more than enough to finish the clip, so a player that was still running would
    // have reached scale 2 and reported an end.
    Step(8, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 1.25f);
    EXPECT_TRUE(ended.empty());
}

TEST_F(ClipPlaying, ScaledTimeByDefaultUnscaledOnRequest) {
    player->AddClip(Grow());
    Time::setTimeScale(0);
    player->Play("grow");
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 1);
    // The switch takes effect while the clip plays. The frozen steps are not made up for: two
    // unscaled steps give 0.5 s and a scale of 1.5.
    player->setUnscaledTime(true);
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 1.5f);
}

TEST_F(ClipPlaying, AListenerThatPlaysAnotherClipDropsTheRestOfTheStep) {
    auto clip = Grow();
    clip->AddEvent(0.55f, "late");
    player->AddClip(clip);
    auto other = std::make_shared<AnimationClip>("still");
    // A single key holds its value, so a scale of 7 identifies this clip.
    other->AddTrack({"", AnimProperty::ScaleX, {{0, 7}}});
    player->AddClip(other);
    // Replaces the fixture's listener with one that calls back into the player while it is still
    // delivering events.
    player->onEvent = [this](const AnimEvent& event) {
        events.push_back(event.name);
        player->Play("still");
    };
    player->Play("grow");
    Step(1, kQuarter);
    // The clock moves from 0.25 to 0.5625, beyond 0.5 and 0.55. The first event starts the other
    // clip, so the second, which belongs to the abandoned clip, must not be delivered, nor an end
    // reported.
    Step(1, 0.3125f);  // past both events in one frame
    EXPECT_EQ(events, std::vector<std::string>{"half"});
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(player->currentClip(), "still");
    EXPECT_FLOAT_EQ(scaleX(), 7);
}

TEST_F(ClipPlaying, AnimatesChildrenColourAndOpacity) {
    GameObject* icon = GameObject::Create("Icon", object->transform());
    auto* image = icon->AddComponent<Image>();
    image->setColor({0.2f, 0.4f, 0.6f, 1});
    // Panel has a CanvasGroup and Bare does not, so the two opacity tracks take different routes:
    // one to the group's alpha, the other to the image's colour.
    auto* group = object->AddComponent<CanvasGroup>();
    GameObject* bare = GameObject::Create("Bare", object->transform());
    auto* bareImage = bare->AddComponent<Image>();

    auto clip = std::make_shared<AnimationClip>("fade");
    clip->AddTrack({"", AnimProperty::Opacity, {{0, 1}, {1, 0}}});
    clip->AddTrack({"Icon", AnimProperty::ColorR, {{0, 0}, {1, 1}}});
    clip->AddTrack({"Icon", AnimProperty::RotationZ, {{0, 0}, {1, 90}}});
    // Halfway through, the opacity is 1 - 0.5 * 0.5 = 0.75.
    clip->AddTrack({"Bare", AnimProperty::Opacity, {{0, 1}, {1, 0.5f}}});
    clip->AddTrack({"Missing", AnimProperty::PositionX, {{0, 0}, {1, 1}}});
    player->AddClip(clip);
    // Capturing starts before Play, so the missing object is counted whether it is noticed by Play
    // or by a later step. The other tracks must go on working beside it.
    LogCapture log;
    player->Play("fade");
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image->color().r, 0.5f);
    EXPECT_FLOAT_EQ(image->color().g, 0.4f);
    EXPECT_NEAR(icon->transform()->localEulerAngles().z, 45, 1e-3);
    // Without a group, opacity is the graphic's alpha.
    EXPECT_FLOAT_EQ(bareImage->color().a, 0.75f);
    // A missing object is named once, however many frames pass.
    EXPECT_EQ(log.Count("[ERROR] ClipPlayer on 'Panel': no object at 'Missing'"), 1);
}

TEST_F(ClipPlaying, ReplacedClipStopsAndTheNewOnePlays) {
    player->AddClip(Grow());
    player->Play("grow");
    auto shorter = std::make_shared<AnimationClip>("grow");
    // The replacement shares the name but lasts half a second; a quarter step is its midpoint,
    // 3.5. These values cannot come from the old clip, whose scale stays between 1 and 2.
    shorter->AddTrack({"", AnimProperty::ScaleX, {{0, 3}, {0.5f, 4}}});
    // Adding a clip under a name that is being played stops playback instead of continuing with
    // the new keys at the old time.
    player->AddClip(shorter);
    EXPECT_FALSE(player->isPlaying());
    player->Play("grow");
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(scaleX(), 3.5f);
    EXPECT_FLOAT_EQ(player->Length("grow"), 0.5f);
}

TEST_F(ClipPlaying, DefaultClipIsTheChosenOneElseTheFirst) {
    LogCapture log;
    // With no clips there is no default to fall back on, so the call fails and logs.
    EXPECT_FALSE(player->Play());
    EXPECT_EQ(log.Count("[ERROR] ClipPlayer on 'Panel': no clip to play"), 1);
    player->AddClip(Grow("grow"));
    auto other = std::make_shared<AnimationClip>("still");
    other->AddTrack({"", AnimProperty::ScaleX, {{0, 7}}});
    player->AddClip(other);
    EXPECT_EQ(player->defaultClip(), "grow");
    // An unknown name is refused and the previous default stays in force.
    player->setDefaultClip("nope");
    EXPECT_EQ(log.Count("no clip named 'nope'"), 1);
    EXPECT_EQ(player->defaultClip(), "grow");
    player->setDefaultClip("still");
    ASSERT_TRUE(player->Play());
    EXPECT_EQ(player->currentClip(), "still");
    EXPECT_FLOAT_EQ(scaleX(), 7);
}
