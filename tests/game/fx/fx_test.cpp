// The effects director on a headless board: the hit-sound cap and its countdown, what each board event
// plays, where effects appear and how the pools grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fx_fixture.h"
#include "game/board/board_scene.h"
#include "game/fx/fx.h"
#include "game/fx/fx_stats.h"
#include "game/fx/vfx_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/feedback/feedback_player.h"
#include "platform/render/renderer.h"

namespace volley::fxtest {
namespace {

using testing::BoardScene;

// Changes the board's scene description before it is loaded. The lengths given here and in the
// templates set the timing of the tests below, so changing one means reworking their frame counts
// and Run times.
void AddDirector(Json& description) {
    description["assets"]["clips"] = Json::parse(R"({
        "Hit": {"length": 0.12}, "Destroy": {"length": 0.5}, "PickUp": {"length": 0.2},
        "Boom": {"length": 0.8}})");
    // The particle system sits on a child, reached through _vfx, and the child has a Renderer with
    // its own material, so a test can see that material replaced by the destroyed block's.
    description["templates"].push_back(Json::parse(R"({
        "name": "DebrisVFX", "active": false,
        "components": [{"type": "VFXPlayer", "_vfx": "Particles"}],
        "children": [{"name": "Particles", "components": [
            {"type": "ParticleSystem", "duration": 0.5, "playOnAwake": false},
            {"type": "Renderer", "material": "TriangleMaterial"}]}]})"));
    // Unlike the debris template, the particle system is on the effect's own object and there is
    // no Renderer.
    description["templates"].push_back(Json::parse(R"({
        "name": "BombVFX", "active": false,
        "components": [{"type": "VFXPlayer", "_vfx": ""},
                       {"type": "ParticleSystem", "duration": 1.0, "playOnAwake": false}]})"));
    description["objects"].push_back(Json::parse(R"({"name": "ShakeTarget"})"));
    // The audio source, the feedback player and the director share one object, so _feedbackPlayer
    // points back at /FX and the tests reach all three from it.
    description["objects"].push_back(Json::parse(R"({
        "name": "FX", "components": [
            {"type": "AudioSource"},
            {"type": "FeedbackPlayer", "_target": "/ShakeTarget"},
            {"type": "FX", "_collisionClip": "Hit", "_destroyClip": "Destroy",
             "_destroyVFX": "template:DebrisVFX", "_pickUpClip": "PickUp", "_bombExplosionClip": "Boom",
             "_bombExplosionVFX": "template:BombVFX", "_feedbackPlayer": "/FX"}]})"));
}

// Each test gets a new board with its own director, so hit slots, pools and play counts start
// afresh.
class DirectorTest : public ::testing::Test {
  protected:
    // The comma expression registers the effect component types while the argument is evaluated,
    // so they are known before BoardScene's constructor runs with a description that names them.
    DirectorTest() : board((RegisterFxComponents(), 1), AddDirector) {
        fx = board.scene().Find("/FX")->GetComponent<FX>();
        source = fx->GetComponent<AudioSource>();
    }

    std::size_t Played(const char* clip) const {
        return source->PlayCount(AudioClipLibrary::Instance().Find(clip));
    }
    std::vector<long long>& pulses() { return haptics.device->pulses; }

    // The effects of a pool that are playing now.
    static std::vector<VFXPlayer*> Active(PoolBase<VFXPlayer>& pool) {
        std::vector<VFXPlayer*> active;
        for (Component* component : pool.SpawnedList()) {
            active.push_back(static_cast<VFXPlayer*>(component));
        }
        return active;
    }

    // Must stay declared before board: the recorder is then installed when the director is
    // created, and is taken out only after the board has been destroyed.
    HapticsGuard haptics;
    BoardScene board;
    FX* fx = nullptr;
    AudioSource* source = nullptr;
};

// The pooled effects are made inactive as children of the director's object: 15 for debris and 15
// for bombs give the 30 children.
TEST_F(DirectorTest, CreationInitialisesHapticsAndFillsBothPools) {
    EXPECT_TRUE(Vibration::initialized());
    EXPECT_EQ(haptics.device->handleRequests, 1);
    EXPECT_EQ(fx->destroyVFXPool()->Pool().size(), 15u);
    EXPECT_EQ(fx->bombExplosionVFXPool()->Pool().size(), 15u);
    EXPECT_TRUE(Active(*fx->destroyVFXPool()).empty());
    EXPECT_EQ(fx->gameObject()->children().size(), 30u);
}

TEST_F(DirectorTest, AtMostTwoHitSoundsUntilTheFirstClipHasEnded) {
    // The countdown follows scaled time: at double speed a slot frees after half the clip's real length.
    struct Case {
        float timeScale;
        int silentAfterFrames;  // the slots are still taken
        int freeAfterFrames;    // the first two slots are free again
    };
    // The clip lasts 0.12 s. At 60 frames a second and normal speed, 6 frames are 0.1 s and 8 are
    // 0.133 s; at double speed 3 and 4 frames cover the same game time.
    for (const Case c : {Case{1.0f, 6, 8}, Case{2.0f, 3, 4}}) {
        SCOPED_TRACE(c.timeScale);
        pulses().clear();
        // The play count runs on from one case to the next, so each case counts from its own
        // baseline.
        const std::size_t before = Played("Hit");
        Time::SetTimeScale(c.timeScale);
        // With 100 health the cube survives every hit; a destroying hit would play the destroy
        // sound instead.
        auto* cube = board.Place<Cube>(ItemType::Cube, {2.0f, 0.0f, 5.0f}, 100);
        cube->TakeDamage(1);
        cube->TakeDamage(1);
        cube->TakeDamage(1);
        EXPECT_EQ(Played("Hit") - before, 2u);
        // The refused third hit gives no pulse either: the cap covers sound and vibration
        // together.
        EXPECT_EQ(pulses(), (std::vector<long long>{2, 2}));
        EXPECT_EQ(fx->collisionPlayingCount(), 2);

        for (int i = 0; i < c.silentAfterFrames; ++i) {
            board.Step();
        }
        cube->TakeDamage(1);
        EXPECT_EQ(Played("Hit") - before, 2u) << "0.1 s of game time: both slots still taken";

        for (int i = c.silentAfterFrames; i < c.freeAfterFrames; ++i) {
            board.Step();
        }
        EXPECT_EQ(fx->collisionPlayingCount(), 0);
        cube->TakeDamage(1);
        EXPECT_EQ(Played("Hit") - before, 3u);
        EXPECT_EQ(pulses(), (std::vector<long long>{2, 2, 2}));
        // Lets the slot taken by the last hit run out, so that the next case starts with both
        // free.
        board.Run(0.5);
        cube->gameObject()->SetActive(false);
    }
}

TEST_F(DirectorTest, EachHitSoundsAtAPitchOfItsOwnThatLeavesTheGamesRandomSourceAlone) {
    auto* cube = board.Place<Cube>(ItemType::Cube, {2.0f, 0.0f, 5.0f}, 1000);
    // Copied by value after the cube is placed, so only draws made from here on can set the two
    // generators apart.
    RandomGenerator before = Random::Source();
    std::vector<float> pitches;
    for (int i = 0; i < 40; ++i) {
        cube->TakeDamage(1);
        pitches.push_back(source->played().back().pitch);
        // Longer than the 0.12 s clip. If a hit were refused, played().back() would return the
        // previous pitch again and the step check below would fail.
        board.Run(0.2);  // the hit-sound slots free again
    }
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        EXPECT_NEAR(pitches[i], 1.0f, PitchJitter::Spread + 1e-6f) << i;
        if (i > 0) {
            EXPECT_GE(std::fabs(pitches[i] - pitches[i - 1]), PitchJitter::MinStep - 1e-6f) << i;
        }
    }
    const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
    // The band is twice Spread wide, so the pitches must cover more than half of it.
    EXPECT_GT(*high - *low, PitchJitter::Spread) << "spread over the band";
    for (const AudioSource::OneShot& shot : source->played()) {
        if (shot.clip != AudioClipLibrary::Instance().Find("Hit")) {
            EXPECT_EQ(shot.pitch, 1.0f) << "only the hits vary";
        }
    }
    // The hits drew nothing from the game's source: it goes on as a copy taken before them does.
    EXPECT_EQ(Random::Source().NextUInt(), before.NextUInt());

    // A new PitchJitter repeats the director's sequence from its first value, which holds only
    // because no hit was refused above; the same arithmetic allows exact comparison.
    PitchJitter again;
    for (float pitch : pitches) {
        EXPECT_EQ(again.Next(), pitch) << "the same every run";
    }
}

TEST_F(DirectorTest, TheDestroyingHitGivesOnlyTheDestroyEffects) {
    auto* cube = board.Place<Cube>(ItemType::Cube, {3.0f, 0.0f, 6.0f}, 2);
    cube->TakeDamage(2);

    EXPECT_EQ(Played("Hit"), 0u);
    EXPECT_EQ(Played("Destroy"), 1u);
    EXPECT_EQ(pulses(), (std::vector<long long>{15}));
    const std::vector<VFXPlayer*> debris = Active(*fx->destroyVFXPool());
    ASSERT_EQ(debris.size(), 1u);
    EXPECT_TRUE(debris[0]->vfx()->isPlaying());
    // The effect takes x and z from the block but appears at height 0.5, not at the block's 0.
    EXPECT_EQ(debris[0]->gameObject()->position(), Vector3(3.0f, 0.5f, 6.0f));
    // Drawn with the destroyed block's material instead of the template's.
    EXPECT_EQ(debris[0]->renderer()->material()->name, "BlockMaterial");
    EXPECT_EQ(FxStats::Instance().destroySounds, 1);
    EXPECT_EQ(FxStats::Instance().hitSounds, 0);
    EXPECT_EQ(FxStats::Instance().pulseMilliseconds, 15);

    // The debris effect retires itself when its particles stop (0.5 s).
    board.Run(0.45);
    // At 0.45 s the particles still run; the next step takes the total to 0.55 s, past their 0.5
    // s.
    EXPECT_TRUE(debris[0]->gameObject()->activeSelf());
    board.Run(0.1);
    EXPECT_FALSE(debris[0]->gameObject()->activeSelf());
}

TEST_F(DirectorTest, TheSixteenthDebrisEffectIsANewOne) {
    Material* material = MaterialLibrary::Instance().Find("BlockMaterial");
    // The pointers are copied out because the pool grows during the loop, and they are needed
    // afterwards to tell old effects from new.
    const auto made = fx->destroyVFXPool()->Pool();
    const std::vector<Component*> first(made.begin(), made.end());
    for (int i = 0; i < 16; ++i) {
        // Raised directly, without a cube. Height 2 differs from the expected 0.5, so the check
        // below shows that the event's height is ignored.
        Cube::DestroyedEvent.Raise(Vector3(static_cast<float>(i % 8), 2.0f, 4.0f), material);
    }
    const std::vector<VFXPlayer*> debris = Active(*fx->destroyVFXPool());
    ASSERT_EQ(debris.size(), 16u);
    // The last effect is not among the original 15, so none that was still playing was taken over.
    EXPECT_EQ(std::count(first.begin(), first.end(), debris.back()), 0);
    EXPECT_EQ(fx->destroyVFXPool()->Pool().size(), 16u);
    EXPECT_EQ(fx->bombExplosionVFXPool()->Pool().size(), 15u);
    for (VFXPlayer* effect : debris) {
        EXPECT_FLOAT_EQ(effect->gameObject()->position().y, 0.5f);
    }
    // Once they have all finished, the next one reuses the first.
    board.Run(0.6);
    Cube::DestroyedEvent.Raise(Vector3(1.0f, 0.0f, 1.0f), material);
    EXPECT_EQ(Active(*fx->destroyVFXPool()).front(), first.front());
    EXPECT_EQ(fx->destroyVFXPool()->Pool().size(), 16u);
}

TEST_F(DirectorTest, BombAndPickUp) {
    Bomb::BombExplodedEvent.Raise(Vector3(4.0f, 1.2f, 7.0f));
    const std::vector<VFXPlayer*> explosion = Active(*fx->bombExplosionVFXPool());
    ASSERT_EQ(explosion.size(), 1u);
    EXPECT_EQ(explosion[0]->gameObject()->position(), Vector3(4.0f, 0.5f, 7.0f));
    EXPECT_TRUE(explosion[0]->vfx()->isPlaying());
    EXPECT_EQ(fx->GetComponent<FeedbackPlayer>()->playCount(), 1);
    EXPECT_EQ(Played("Boom"), 1u);

    PickupableBall::PickedUpBallEvent.Raise();
    EXPECT_EQ(Played("PickUp"), 1u);
    // The bomb's 25 ms pulse comes first, then the pick-up's 5 ms; together they make the 30 ms
    // counted below.
    EXPECT_EQ(pulses(), (std::vector<long long>{25, 5}));

    const FxStats& stats = FxStats::Instance();
    EXPECT_EQ(stats.bombSounds, 1);
    EXPECT_EQ(stats.pickupSounds, 1);
    EXPECT_EQ(stats.pulses, 2);
    EXPECT_EQ(stats.pulseMilliseconds, 30);
}

TEST_F(DirectorTest, ReactsOnlyWhileEnabledAndComesBackWithFreeSlots) {
    auto* cube = board.Place<Cube>(ItemType::Cube, {2.0f, 0.0f, 5.0f}, 100);
    cube->TakeDamage(1);
    cube->TakeDamage(1);
    fx->gameObject()->SetActive(false);
    cube->TakeDamage(1);
    Bomb::BombExplodedEvent.Raise(Vector3(0.0f));
    PickupableBall::PickedUpBallEvent.Raise();
    // Without a clip PlayCount covers every sound, so a boom or pick-up sound played while
    // disabled would show here too.
    EXPECT_EQ(source->PlayCount(), 2u);
    EXPECT_EQ(pulses().size(), 2u);

    // The countdowns ended with the deactivation; their slots do not stay taken.
    fx->gameObject()->SetActive(true);
    // No frame has been stepped since both slots were taken, so only the deactivation can have
    // freed one.
    cube->TakeDamage(1);
    EXPECT_EQ(Played("Hit"), 3u);
}

TEST_F(DirectorTest, PulsesAreCountedWhenVibrationIsOff) {
    Vibration::SetActivVibro(false);
    PickupableBall::PickedUpBallEvent.Raise();
    EXPECT_TRUE(pulses().empty());
    // The counters record the pulse that was asked for, even though none reached the device.
    EXPECT_EQ(FxStats::Instance().pulseMilliseconds, 5);
}

}  // namespace
}  // namespace volley::fxtest
