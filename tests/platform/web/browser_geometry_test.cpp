/*
 * Checks the conversions between a web page and the engine: canvas size and points, safe area,
 * pointer events, store links and vibration patterns. The page measures in CSS pixels from the top
 * left, the engine in device pixels from the bottom left, so positions are both scaled and turned
 * over. The tests of points, insets and pointers share one phone canvas, which makes their
 * expected numbers comparable.
 */
#include <gtest/gtest.h>

#include "platform/web/browser_pointer_queue.h"
#include "platform/web/canvas_metrics.h"
#include "platform/web/store_link.h"

namespace volley::web {
namespace {

// A phone page: 390 x 844 CSS pixels at three device pixels each.
const CanvasMetrics Phone = CanvasMetrics::For(390.0, 844.0, 3.0);

TEST(CanvasMetricsTest, PixelSizeFollowsTheRatioAndPointsCountFromTheBottom) {
    EXPECT_EQ(Phone.pixelWidth, 1170);
    EXPECT_EQ(Phone.pixelHeight, 2532);
    EXPECT_EQ(Phone.ToPixels(0.0, 0.0), Vector2(0.0f, 2532.0f));
    EXPECT_EQ(Phone.ToPixels(390.0, 844.0), Vector2(1170.0f, 0.0f));
    // Worked through: x is 100 * 3 = 300, and y is 2532 - 200 * 3 = 1932.
    EXPECT_EQ(Phone.ToPixels(100.0, 200.0), Vector2(300.0f, 1932.0f));
    double x = 0.0, y = 0.0;
    Phone.ToCss(Vector2(300.0f, 1932.0f), x, y);
    EXPECT_DOUBLE_EQ(x, 100.0);
    EXPECT_DOUBLE_EQ(y, 200.0);

    // A ratio the browser cannot give (0, NaN) counts as 1; an element with no size as one pixel.
    for (double ratio : {0.0, -2.0, std::nan("")}) {
        const CanvasMetrics odd = CanvasMetrics::For(0.0, 500.0, ratio);
        EXPECT_EQ(odd.pixelWidth, 1);
        EXPECT_EQ(odd.pixelHeight, 500);
    }
}

// The quality level's pixel budget lowers the ratio until the canvas fits, down to one pixel per CSS
// pixel at most.
TEST(CanvasMetricsTest, ThePixelBudgetCapsTheCanvas) {
    struct Case {
        const char* name;
        double cssWidth, cssHeight, ratio;
        int level;
        int width, height;
    };
    // At ratio 3 the phone needs 1170 x 2532 = 2962440 pixels, too many for level 0, which brings
    // it down to 804 x 1741 = 1399764. At ratio 2 it needs 780 x 1688 = 1316640 and is left alone.
    // The limit of one device pixel per CSS pixel only stops the lowering: a ratio of 0.5 is not
    // raised to 1.
    const Case cases[] = {
        {"phone at ratio 3, level 0", 390, 844, 3.0, 0, 804, 1741},
        {"the same, on its side", 844, 390, 3.0, 0, 1741, 804},
        {"phone at ratio 3, level 1", 390, 844, 3.0, 1, 1053, 2279},
        {"phone at ratio 3, level 2: every pixel", 390, 844, 3.0, 2, 1170, 2532},
        {"phone at ratio 2 fits level 0", 390, 844, 2.0, 0, 780, 1688},
        {"a large desktop window keeps one pixel per CSS pixel", 2560, 1440, 1.0, 0, 2560, 1440},
        {"a ratio below 1 stays", 2560, 1440, 0.5, 0, 1280, 720},
        {"a large window at ratio 2 goes down to ratio 1 at most", 2560, 1440, 2.0, 0, 2560, 1440},
    };
    for (const Case& c : cases) {
        const CanvasMetrics metrics =
            CanvasMetrics::For(c.cssWidth, c.cssHeight, c.ratio, PixelBudget(c.level));
        EXPECT_EQ(metrics.pixelWidth, c.width) << c.name;
        EXPECT_EQ(metrics.pixelHeight, c.height) << c.name;
        // The budget can only be promised where the page fits it at ratio 1. The 2560 x 1440
        // window has 3686400 pixels even then, so it stays over level 0.
        if (c.ratio >= 1.0 && c.cssWidth * c.cssHeight <= PixelBudget(c.level)) {
            EXPECT_LE(static_cast<double>(metrics.pixelWidth) * metrics.pixelHeight, PixelBudget(c.level))
                << c.name;
        }
    }
}

TEST(CanvasMetricsTest, SafeAreaFromTheBrowsersInsets) {
    struct Case {
        SafeAreaInsets insets;
        Rect expected;
    };
    // Insets are given as top, right, bottom, left. The rectangle starts at its lower left corner,
    // so the bottom inset moves y, 34 * 3 = 102, while the top one, 47 * 3 = 141, only takes from
    // the height. In the fourth case 900 * 3 = 2700 exceeds the height of 2532, so the whole
    // canvas is returned.
    const Case cases[] = {
        {{}, {0.0f, 0.0f, 1170.0f, 2532.0f}},
        // A notch at the top and the home bar at the bottom, in CSS pixels.
        {{47.0, 0.0, 34.0, 0.0}, {0.0f, 102.0f, 1170.0f, 2532.0f - 102.0f - 141.0f}},
        // Landscape-style side insets.
        {{0.0, 20.0, 0.0, 10.0}, {30.0f, 0.0f, 1170.0f - 90.0f, 2532.0f}},
        // Insets that are not numbers or negative are dropped; ones that cover the page leave it whole.
        {{std::nan(""), -5.0, 900.0, 400.0}, {0.0f, 0.0f, 1170.0f, 2532.0f}},
        {{std::nan(""), -5.0, 100.0, 0.0}, {0.0f, 300.0f, 1170.0f, 2232.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeAreaPixels(Phone, c.insets), c.expected)
            << c.insets.top << " " << c.insets.right << " " << c.insets.bottom << " " << c.insets.left;
    }
}

TEST(BrowserPointerQueueTest, FingersGetSmallIdsInPixelsAndMouseButtonsTheEnginesNumbers) {
    BrowserPointerQueue queue;
    // The metrics are needed before any event, since positions come out in canvas pixels: y 20
    // becomes 2532 - 60 = 2472.
    queue.SetMetrics(Phone);
    using Change = BrowserPointerQueue::TouchChange;
    // Browser ids can be any number; the engine's are the lowest free ones. 9001 gets 0 and 42
    // gets 1, then lifting 9001 frees 0 for finger 7.
    queue.Touch(Change::Start, 9001, 10.0, 20.0);
    queue.Touch(Change::Start, 42, 30.0, 40.0);
    queue.Touch(Change::Move, 9001, 11.0, 21.0);
    queue.Touch(Change::End, 9001, 11.0, 21.0);
    queue.Touch(Change::Start, 7, 50.0, 60.0);  // takes the lifted finger's id
    queue.Touch(Change::Cancel, 42, 30.0, 40.0);
    queue.Touch(Change::Move, 555, 1.0, 1.0);  // never went down here: dropped
    queue.MouseButton(true, 2, 0.0, 844.0);    // the browser's right button
    queue.MouseButton(true, 1, 0.0, 844.0);    // middle
    queue.MouseButton(true, 3, 0.0, 844.0);    // back: not a game button
    queue.MouseMove(390.0, 0.0);

    std::vector<InputEvent> events;
    queue.Poll(events);
    struct Expected {
        InputEventType type;
        int id;
        Vector2 position;
    };
    // Eleven calls give nine events: the move of the unknown finger 555 and mouse button 3 leave
    // none.
    const Expected expected[] = {
        {InputEventType::TouchDown, 0, {30.0f, 2472.0f}},
        {InputEventType::TouchDown, 1, {90.0f, 2412.0f}},
        {InputEventType::TouchMove, 0, {33.0f, 2469.0f}},
        {InputEventType::TouchUp, 0, {33.0f, 2469.0f}},
        {InputEventType::TouchDown, 0, {150.0f, 2352.0f}},
        {InputEventType::TouchCancel, 1, {90.0f, 2412.0f}},
        {InputEventType::MouseDown, 1, {0.0f, 0.0f}},
        {InputEventType::MouseDown, 2, {0.0f, 0.0f}},
        {InputEventType::PointerMove, 0, {1170.0f, 2532.0f}},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].id, expected[i].id) << i;
        EXPECT_EQ(events[i].position, expected[i].position) << i;
    }
    // Finger 7 is still down; 9001 was lifted and 42 cancelled.
    EXPECT_EQ(queue.fingersDown(), 1);
    // Poll adds to the list it is given and empties the queue, so the earlier events stay and the
    // size is unchanged.
    queue.Poll(events);
    EXPECT_EQ(events.size(), std::size(expected)) << "a second poll gives nothing new";
}

TEST(StoreLinkTest, StoreLinksBecomeTheStoresPageAndOnlyWebPagesOpen) {
    struct Case {
        const char* url;
        const char* opened;
    };
    // An empty result means that nothing is opened. Only the details form of a market link is
    // rewritten, so a market search is refused. The scheme is matched in either case and the URL
    // is passed on as written, but a line break inside refuses even an https link.
    const Case cases[] = {
        {"market://details?id=com.example.game",
         "https://play.google.com/store/apps/details?id=com.example.game"},
        {"market://details?id=", "https://play.google.com/store/apps/details?id="},
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTP://example.com", "HTTP://example.com"},
        {"javascript:alert(1)", ""},
        {"data:text/html,<script>alert(1)</script>", ""},
        {"file:///etc/passwd", ""},
        {"market://search?q=x", ""},
        {"https://example.com/\njavascript:alert(1)", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrowserUrlFor(c.url), c.opened) << c.url;
    }
}

TEST(BrowserVibrationPatternTest, OffOnPatternsStartWithAnEmptyPulse) {
    // The browser reads a pattern as on, off, on, while the input starts with a wait. The leading
    // 0 is a pulse of no length that shifts the rest into place.
    EXPECT_EQ(BrowserVibrationPattern({0, 50, 50, 50}), (std::vector<double>{0, 0, 50, 50, 50}));
    // A negative duration becomes 0 rather than being dropped, which would swap the pulses and
    // pauses after it.
    EXPECT_EQ(BrowserVibrationPattern({20, -3}), (std::vector<double>{0, 20, 0}));
}

}  // namespace
}  // namespace volley::web
