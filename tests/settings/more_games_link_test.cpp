// The store link: the URL it opens, the event it reports, in that order, and only while enabled.
#include "settings/more_games_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_testing.h"
#include "analytics/i_analytics.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "settings_fixture.h"

namespace volley::settingstest {
namespace {

// Notes each event with the number of URLs opened by then.
class RecordingBackEnd : public IAnalytics {
  public:
    // Putting the URL count into the text lets one string prove the order: "after 1 url" means the
    // page was opened first, while reporting first would give "after 0 url".
    void LogEvent(const std::string& name) override {
        events.push_back(name + " after " + std::to_string(Application::OpenedUrls().size()) + " url");
    }
    // Recorded in a different form, so an event sent with a property cannot match the plain
    // entries the tests expect.
    void LogEvent(const std::string& name, const std::string& property, const AnalyticsValue&) override {
        events.push_back(name + " with " + property);
    }
    void SetUserProperty(const std::string&, const AnalyticsValue&) override {}
    std::vector<std::string> events;
};

// Back ends and opened URLs are static state shared between tests, so both are set up before each
// test and put back after it, inside the lifetime of the base fixture.
class MoreGamesLinkTest : public SettingsSceneTest {
  protected:
    void SetUp() override {
        SettingsSceneTest::SetUp();
        backEnd = std::make_shared<RecordingBackEnd>();
        AnalyticsTesting::SetBackEnds({backEnd});
        Application::ClearOpenedUrls();
    }
    void TearDown() override {
        AnalyticsTesting::RestoreBackEnds();
        Application::ClearOpenedUrls();
        SettingsSceneTest::TearDown();
    }
    // Both arguments are spliced into the JSON unescaped, so a quote or backslash in them would
    // break the scene text.
    void LoadLink(const std::string& appID, const std::string& eventName) {
        Load(R"({"objects": [{"name": "Link", "components": [{"type": "Button"},
            {"type": "MoreGamesLink", "_appID": ")" +
             appID + R"(", "_eventName": ")" + eventName + R"("}]}]})");
        Step();
    }
    Button& button() { return Get<Button>("/Link"); }

    std::shared_ptr<RecordingBackEnd> backEnd;
};

// The reported name is the fixed prefix "more_games_link_" followed by the configured event name.
TEST_F(MoreGamesLinkTest, ClickOpensTheStorePageThenReportsTheEvent) {
    LoadLink("com.example.blocks", "blocks");
    EXPECT_TRUE(button().Click());
    EXPECT_EQ(Application::OpenedUrls(),
              (std::vector<std::string>{"market://details?id=com.example.blocks"}));
    EXPECT_EQ(backEnd->events, (std::vector<std::string>{"more_games_link_blocks after 1 url"}));
}

// Spaces and punctuation reach the URL unescaped, and an empty event name still reports the bare
// prefix.
TEST_F(MoreGamesLinkTest, IdentifierAndNameArePassedOnAsTheyStand) {
    LoadLink("a b&c;rm -rf", "");
    button().Click();
    EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{"market://details?id=a b&c;rm -rf"}));
    EXPECT_EQ(backEnd->events, (std::vector<std::string>{"more_games_link_ after 1 url"}));
}

// The link is enabled three times in all: on loading, by SetEnabled and by reactivating its
// object. If disabling left a click handler behind, the last click would open more than one URL.
TEST_F(MoreGamesLinkTest, ReEnablingRestoresOneReaction) {
    LoadLink("com.example.blocks", "blocks");
    auto& link = Get<MoreGamesLink>("/Link");
    link.SetEnabled(false);
    button().Click();
    EXPECT_TRUE(Application::OpenedUrls().empty());
    link.SetEnabled(true);
    Object("/Link").SetActive(false);
    Object("/Link").SetActive(true);
    button().Click();
    EXPECT_EQ(Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(backEnd->events.size(), 1u);
}

}  // namespace
}  // namespace volley::settingstest
