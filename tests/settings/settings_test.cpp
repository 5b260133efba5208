// The settings panel: what its start step restores on a first launch and from stored values, the
// decibel mapping and clamps, the ads-volume event and the bindings of its own controls.
#include "settings/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_mixer.h"
#include "platform/render/render_pipeline.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "settings_fixture.h"

namespace volley::settingstest {
namespace {

// The panel, with the ads slider starting at `adsStart`.
std::string PanelScene(float adsStart = 0.0f) {
    // The mixer starts at -5 and -7 decibels, values no expected result of the volume mapping
    // shares, so an untouched parameter can be told from a restored one. The JSON is joined around
    // `adsStart`, which std::to_string prints with six decimals: 0.001f becomes 0.001000.
    return R"({"assets": {"mixers": {"SettingsTest.Mixer": {"SFXVolume": -5, "MusicVolume": -7}}},
      "objects": [{"name": "Panel", "components": [
        {"type": "Settings", "_audioMixer": "SettingsTest.Mixer", "_sfxVolume": "Sfx", "_adsVolume": "Ads",
         "_vibroEnabled": "Vibro", "_qualityLevel": "Quality", "_qualityLelels": ["Low", "Medium", "High"]}],
       "children": [
        {"name": "Sfx", "components": [{"type": "Slider", "value": 0.5}]},
        {"name": "Ads", "components": [{"type": "Slider", "value": )" +
           std::to_string(adsStart) + R"(}]},
        {"name": "Vibro", "components": [{"type": "Toggle", "isOn": true}]},
        {"name": "Quality", "components": [{"type": "Slider", "maxValue": 2, "wholeNumbers": true}]}]}]})";
}

// Adds shortcuts to the panel and its mixer. The mixer is looked up in the global library by the
// name the scene gives it, so its parameters can be read without going through the panel.
class SettingsTest : public SettingsSceneTest {
  protected:
    Settings& settings() { return Get<Settings>("/Panel"); }
    AudioMixer& mixer() { return *AudioMixerLibrary::Instance().Find("SettingsTest.Mixer"); }
    float Decibels(const std::string& parameter) {
        // Starts far outside the decibel range the tests expect, so a read that fails cannot pass
        // for a real volume.
        float value = 1000.0f;
        EXPECT_TRUE(mixer().GetFloat(parameter, value));
        return value;
    }
    void TearDown() override {
        // The base class destroys the engine first, so no panel is left to change the mixer after
        // its parameters are put back to PanelScene's numbers. The library belongs to the process,
        // not to the test, hence the reset and the null check.
        SettingsSceneTest::TearDown();
        if (AudioMixer* m = AudioMixerLibrary::Instance().Find("SettingsTest.Mixer")) {
            m->SetFloat("SFXVolume", -5.0f);
            m->SetFloat("MusicVolume", -7.0f);
        }
    }
};

TEST_F(SettingsTest, FirstLaunchRestoresTheDefaults) {
    // Ads slider starting at 0: restoring 0.001 moves it, which stores the value through the binding;
    // starting at 0.001 it does not move and nothing is stored.
    for (const float adsStart : {0.0f, 0.001f}) {
        SCOPED_TRACE(adsStart);
        PlayerPrefs::DeleteAll();
        // Each global is set to something other than the default expected below (level 2 against
        // 0, 30 frames against 60, vertical sync 1 against 0, vibration off against on), so the
        // checks pass only if the panel's start really wrote them.
        QualitySettings::SetQualityLevel(2);
        Application::SetTargetFrameRate(30);
        QualitySettings::SetVSyncCount(1);
        Vibration::SetActivVibro(false);
        Load(PanelScene(adsStart));
        Step();

        EXPECT_EQ(Application::targetFrameRate(), 60);
        EXPECT_EQ(QualitySettings::vSyncCount(), 0);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
        EXPECT_EQ(QualitySettings::renderPipeline(), RenderPipelineLibrary::Instance().Find("Low"));
        // Full volume, 1.0, maps to 0 decibels. The mixer held -5 before, so this also shows that
        // the start reached the mixer and not just the slider.
        EXPECT_FLOAT_EQ(Decibels("SFXVolume"), 0.0f);
        EXPECT_FLOAT_EQ(Decibels("MusicVolume"), -7.0f) << "the music volume is not restored";
        EXPECT_TRUE(Vibration::vibroEnabled());
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("QualityLevel", -1.0f), 0.0f);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SFXVolume", -1.0f), 1.0f);
        EXPECT_EQ(PlayerPrefs::GetInt("VibroEnabled", -1), 1);
        EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));
        EXPECT_EQ(PlayerPrefs::HasKey("AdsVolume"), adsStart == 0.0f);
        if (adsStart == 0.0f) {
            EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("AdsVolume"), 0.001f);
        }
        // Although restoring moved the ads slider in the first pass, the start must not count as a
        // change, or closing the panel would raise the event for nothing.
        EXPECT_FALSE(settings().isAdsVolumeChanged());
        EXPECT_FLOAT_EQ(Get<Slider>("/Panel/Sfx").value(), 1.0f);
        EXPECT_FLOAT_EQ(Get<Slider>("/Panel/Ads").value(), 0.001f);
        // Ends this pass's panel before the next pass clears the preferences and changes the
        // globals. Otherwise it would live on, still bound to its controls, until Load replaced
        // the engine.
        engine.reset();
    }
}

TEST_F(SettingsTest, StoredValuesAreApplied) {
    // Each stored value differs from the first-launch default, so falling back to a default would
    // show. The quality 1.9 lies between two levels and must come out as level 1, and the
    // vibration value 2 is neither on nor off.
    PlayerPrefs::SetFloat("QualityLevel", 1.9f);
    PlayerPrefs::SetFloat("SFXVolume", 0.25f);
    PlayerPrefs::SetFloat("AdsVolume", 0.5f);
    PlayerPrefs::SetInt("VibroEnabled", 2);
    Load(PanelScene());
    Step();

    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::renderPipeline(), RenderPipelineLibrary::Instance().Find("Medium"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("QualityLevel"), 1.9f) << "the value as given, not the level";
    // A quarter of the 80 decibel range above its floor: 0.25 x 80 - 80 = -60.
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), -60.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("AdsVolume"), 0.5f);
    EXPECT_FALSE(settings().isAdsVolumeChanged());
    // Only exactly 1 is on; switching off stores 0.
    EXPECT_FALSE(Vibration::vibroEnabled());
    // The scene's toggle starts on, so finding it off shows that the start moved the control as
    // well as the vibration setting.
    EXPECT_FALSE(Get<Toggle>("/Panel/Vibro").isOn());
    EXPECT_EQ(PlayerPrefs::GetInt("VibroEnabled"), 0);
}

TEST_F(SettingsTest, VolumeMapsLinearlyToDecibelsAndStoresTheValueAsGiven) {
    Load(PanelScene());
    Step();
    struct Case {
        float volume;
        float decibels;
    };
    // The volume is held to 0..1 and mapped as volume x 80 - 80, so 0.5 gives -40 and 1.5 counts
    // as 1 and gives 0. Only the mixer sees the clamped value: 1.5 and -0.5 are stored unchanged.
    // The last two cases share -80 decibels and differ just in what is stored.
    for (const Case c : {Case{0.25f, -60.0f}, Case{1.5f, 0.0f}, Case{0.5f, -40.0f}, Case{0.0f, -80.0f},
                         Case{-0.5f, -80.0f}}) {
        SCOPED_TRACE(c.volume);
        settings().ChangeSFXVolume(c.volume);
        EXPECT_FLOAT_EQ(Decibels("SFXVolume"), c.decibels);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SFXVolume"), c.volume);
        settings().ChangeMusicVolume(c.volume);
        EXPECT_FLOAT_EQ(Decibels("MusicVolume"), c.decibels);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume"), c.volume);
    }
    // The switch goes to the ends of the range. Switching on gives full volume rather than the
    // last volume set, which was -0.5 and would leave the mixer at -80.
    settings().SwitchSFX(false);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), -80.0f);
    settings().SwitchSFX(true);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), 0.0f);
}

TEST_F(SettingsTest, AdsVolumeIsClampedStoredAndReportedOnceOnClose) {
    Load(PanelScene());
    Step();
    int raised = 0;
    // The event is static and outlives this test, while the handler refers to the local counter.
    // The token must therefore be unsubscribed before the function returns.
    const SubscriptionToken token = Settings::ChangedAdsVolumeEvent.Subscribe([&raised] { ++raised; });
    settings().CloseSettings();
    EXPECT_EQ(raised, 0) << "nothing changed since the start";

    // Taken before the three changes and compared after them, so even a set that repeated a
    // parameter's current value would be noticed.
    const std::size_t mixerSets = mixer().setCount();
    // The ads volume has a lower bound of 0.001, not 0, and an upper bound of 1. Unlike the other
    // two volumes, it is stored after clamping: 0 becomes 0.001 and 2 becomes 1.
    settings().ChangeAdsVolume(0.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("AdsVolume"), 0.001f);
    settings().ChangeAdsVolume(2.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("AdsVolume"), 1.0f);
    // This change comes through the slider's binding instead of a direct call and must be stored
    // the same way.
    Get<Slider>("/Panel/Ads").SetValue(0.3f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("AdsVolume"), 0.3f);
    EXPECT_EQ(mixer().setCount(), mixerSets) << "the ads volume drives no audio";

    // Three changes lead to a single event: the first close reports them and clears the mark, so
    // the second close finds nothing to report.
    settings().CloseSettings();
    settings().CloseSettings();
    EXPECT_EQ(raised, 1);
    Settings::ChangedAdsVolumeEvent.Unsubscribe(token);
}

TEST_F(SettingsTest, OwnControlsAreBoundOnlyWhileEnabled) {
    Load(PanelScene());
    Step();
    // The controls are moved here, not the panel's methods called, so a result can only arrive
    // through the bindings.
    Get<Slider>("/Panel/Sfx").SetValue(0.5f);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), -40.0f);
    Get<Toggle>("/Panel/Vibro").SetIsOn(false);
    EXPECT_FALSE(Vibration::vibroEnabled());
    EXPECT_EQ(PlayerPrefs::GetInt("VibroEnabled"), 0);

    settings().SetEnabled(false);
    // Were the slider still bound, 0.75 would give -20 decibels; the mixer has to stay at the -40
    // set before.
    Get<Slider>("/Panel/Sfx").SetValue(0.75f);
    Get<Toggle>("/Panel/Vibro").SetIsOn(true);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), -40.0f);
    EXPECT_FALSE(Vibration::vibroEnabled());

    settings().SetEnabled(true);
    // Differs from the 0.75 the slider kept while the panel was disabled, so the slider really
    // moves and notifies its subscriber.
    Get<Slider>("/Panel/Sfx").SetValue(1.0f);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), 0.0f);
    EXPECT_EQ(Get<Slider>("/Panel/Sfx").onValueChanged.SubscriberCount(), 1u) << "bound once, not twice";
}

TEST_F(SettingsTest, QualityLevelIsTruncatedAndKeptWithinTheLevels) {
    Load(PanelScene());
    Step();
    struct Case {
        float value;
        int level;
        const char* pipeline;
    };
    // The fraction is cut off and the result kept within 0..2, the indexes of the three names in
    // the scene: 1.9 gives 1, -0.5 gives 0, 7 gives 2 and -3 gives 0. The render pipeline is the
    // one named at that index, while the preference keeps the number as passed.
    for (const Case c : {Case{1.9f, 1, "Medium"}, Case{2.0f, 2, "High"}, Case{-0.5f, 0, "Low"},
                         Case{7.0f, 2, "High"}, Case{-3.0f, 0, "Low"}}) {
        SCOPED_TRACE(c.value);
        settings().ChangeLevel(c.value);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        EXPECT_EQ(QualitySettings::renderPipeline(), RenderPipelineLibrary::Instance().Find(c.pipeline));
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("QualityLevel"), c.value);
    }
}

TEST_F(SettingsTest, AMissingReferenceIsAFaultOfTheDescription) {
    try {
        // Only the mixer is given, so the first slider reference is the one reported. The message
        // must name both the object's path and the field, which is what someone editing a scene
        // needs to find the gap.
        Load(R"({"assets": {"mixers": {"SettingsTest.Mixer": {"SFXVolume": 0}}}, "objects": [
        {"name": "Panel", "components": [{"type": "Settings", "_audioMixer": "SettingsTest.Mixer"}]}]})");
        FAIL() << "started a panel without its sliders";
    } catch (const SceneLoadError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("object /Panel, field _sfxVolume: is not set"));
    }
}

}  // namespace
}  // namespace volley::settingstest
