// VFXPlayer, FXPlayer and Hover on small scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "fx_fixture.h"
#include "game/fx/fx_player.h"
#include "game/fx/hover.h"
#include "game/fx/vfx_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/components/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace volley::fxtest {
namespace {

// Three objects separate the cases: Debris starts inactive with its particles and renderer on a
// child, Plain is active but its particles are never played, and Kept has _autoDisableObject off,
// so it outlives its particles.
TEST_F(FxSceneTest, VFXPlayerActivatesPlaysAndRetiresItself) {
    Load(R"({"assets": {"materials": {"Smoke": [0.5, 0.5, 0.5], "Fire": [1, 0.5, 0]}},
             "objects": [
      {"name": "Debris", "active": false, "components": [{"type": "VFXPlayer", "_vfx": "Particles"}],
       "children": [{"name": "Particles", "components": [
           {"type": "ParticleSystem", "duration": 0.5, "playOnAwake": false},
           {"type": "Renderer", "material": "Smoke"}]}]},
      {"name": "Plain", "components": [
           {"type": "VFXPlayer", "_vfx": ""}, {"type": "ParticleSystem", "duration": 0.5, "playOnAwake": false}]},
      {"name": "Kept", "active": false, "components": [
           {"type": "VFXPlayer", "_vfx": "", "_autoDisableObject": false},
           {"type": "ParticleSystem", "duration": 0.5, "playOnAwake": false}]}]})");
    Step();
    auto& debris = Get<VFXPlayer>("/Debris");
    Material* fire = MaterialLibrary::Instance().Find("Fire");
    // The material is set while Debris is still inactive, and it lands on the renderer of the
    // child that _vfx names.
    debris.SetMaterial(fire);
    EXPECT_EQ(debris.renderer(), Object("/Debris/Particles").GetComponent<Renderer>());
    EXPECT_EQ(debris.renderer()->material(), fire);
    // No renderer: the call changes nothing.
    Get<VFXPlayer>("/Plain").SetMaterial(fire);
    EXPECT_EQ(Get<VFXPlayer>("/Plain").renderer(), nullptr);

    debris.Play();
    Get<VFXPlayer>("/Kept").Play();
    EXPECT_TRUE(Object("/Debris").activeSelf());
    EXPECT_TRUE(debris.vfx()->isPlaying());
    // At 1/60 s a frame, 29 frames make 0.483 s, just short of the 0.5 s duration; the two after
    // them make 0.517 s, so the checks fall on either side of the end.
    Step(29);
    EXPECT_TRUE(Object("/Debris").activeSelf());
    Step(2);
    EXPECT_FALSE(Object("/Debris").activeSelf());
    EXPECT_TRUE(Object("/Kept").activeSelf()) << "_autoDisableObject off";
    EXPECT_FALSE(Object("/Plain").activeSelf()) << "never played: stopped from the first frame";
}

class FXPlayerTest : public FxSceneTest {
  protected:
    // The length is spliced into the JSON as a bare number, so a test can also pass zero or a
    // negative one.
    void LoadPlayer(int vibroMS) {
        Load(R"({"assets": {"clips": {"Pop": {"length": 0.3}}}, "objects": [
          {"name": "Gem", "layer": 8, "components": [
              {"type": "FXPlayer", "_vfx": "Burst", "_sfxClip": "Pop", "_vibroMS": )" +
             std::to_string(vibroMS) + R"(, "_view": "View"},
              {"type": "AudioSource"}, {"type": "SphereCollider", "isTrigger": true}],
           "children": [{"name": "View"},
                        {"name": "Burst", "components": [
                            {"type": "ParticleSystem", "duration": 0.25, "playOnAwake": false}]}]}]})");
        Step();
    }
};

// The view and the collider go at once, but the object itself has to stay active to carry the
// particles. When it retires, the view, the collider and vfxPlayed are all back in their initial
// state.
TEST_F(FXPlayerTest, PlayHidesTheViewUntilTheParticlesStopThenRetiresWhole) {
    LoadPlayer(20);
    auto& player = Get<FXPlayer>("/Gem");
    player.Play();
    EXPECT_TRUE(player.vfxPlayed());
    EXPECT_FALSE(Object("/Gem/View").activeSelf());
    EXPECT_FALSE(Get<SphereCollider>("/Gem").enabled());
    EXPECT_EQ(Get<AudioSource>("/Gem").PlayCount(AudioClipLibrary::Instance().Find("Pop")), 1u);
    EXPECT_EQ(haptics.device->pulses, (std::vector<long long>{20}));
    EXPECT_EQ(FxStats::Instance().pulseMilliseconds, 20);

    // 16 frames make 0.267 s, past the 0.25 s of particles but short of the 0.3 s clip, so the
    // particles and not the sound decide when the object retires.
    Step(16);
    EXPECT_FALSE(Object("/Gem").activeSelf());
    EXPECT_FALSE(player.vfxPlayed());
    EXPECT_TRUE(Object("/Gem/View").activeSelf());
    EXPECT_TRUE(Get<SphereCollider>("/Gem").enabled());
}

TEST_F(FXPlayerTest, NoPulseWithoutALength) {
    // Each pass loads a new scene, but the recorder and the counters last for the whole test.
    for (int vibroMS : {0, -5}) {
        LoadPlayer(vibroMS);
        Get<FXPlayer>("/Gem").Play();
        EXPECT_TRUE(haptics.device->pulses.empty()) << vibroMS;
        EXPECT_EQ(FxStats::Instance().pulses, 0);
    }
}

TEST_F(FxSceneTest, HoverBobsAroundItsRaisedStartingPosition) {
    Load(R"({"objects": [{"name": "Coin", "position": [1, 2, 3], "components": [
        {"type": "Hover", "amplitude": 0.5, "speed": 2}]}]})");
    auto& hover = Get<Hover>("/Coin");
    Step(1, 0.25);  // starts, then the first frame
    // The phase is 0.25 s * 2 = 0.5, so y is 2 + 0.479 * 0.5, about 2.240.
    EXPECT_NEAR(Object("/Coin").localPosition().y, 2.0f + std::sin(0.5f) * 0.5f, 1e-5f);
    hover.SetHeightOffset(1.0f);
    // The time offset is added to the phase after the multiplication by speed: 0.5 s * 2 + 0.25 =
    // 1.25. With the height offset, y becomes 3 + 0.949 * 0.5, about 3.474.
    hover.OffsetHoverTime(0.25f);
    Step(1, 0.25);
    const Vector3 at = Object("/Coin").localPosition();
    EXPECT_NEAR(at.y, 2.0f + 1.0f + std::sin(0.5f * 2.0f + 0.25f) * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    // The time scale is global; the fixture's HapticsGuard sets it back to 1 when the test ends.
    Time::SetTimeScale(0.0f);
    Step(3, 0.25);
    EXPECT_EQ(Object("/Coin").localPosition(), at) << "scaled time: frozen with the game";
}

}  // namespace
}  // namespace volley::fxtest
