// Per-frame touch and mouse state built from scripted events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/widget_fixture.h"

namespace volley::widgettest {
namespace {

// Queues pointer events at chosen times or frames, advances the game with Step, and compares the
// input state that results with short strings. Phases renders the touch list and Mouse renders
// button 0, so a whole run of frames can be checked as one list of strings. Events take effect
// only inside a Step, so each test queues a frame's events before stepping into it. Load comes
// first wherever a test needs a running input system; the scene it loads is empty, leaving the
// script as the source of input.
const char* const Empty = R"({"objects": []})";

// Joins the touches in list order as "id:Phase", such as "5:Ended 2:Moved", so a comparison checks
// the order too. No touches gives "-".
std::string Phases(const InputSystem& input) {
    std::string text;
    for (const Touch& touch : input.touches()) {
        // Indexed by the phase's numeric value, so the names must stay in the order of the enum's
        // values.
        static const char* const names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        if (!text.empty()) {
            text += " ";
        }
        text += std::to_string(touch.fingerId) + ":" + names[static_cast<int>(touch.phase)];
    }
    return text.empty() ? "-" : text;
}

// A press frame reads "DH", a held frame "H", a release frame "U" and an idle one "": the button
// no longer counts as held in the frame it comes up.
std::string Mouse(const InputSystem& input) {
    return std::string(input.GetMouseButtonDown(0) ? "D" : "") + (input.GetMouseButton(0) ? "H" : "") +
           (input.GetMouseButtonUp(0) ? "U" : "") + "";
}

TEST_F(WidgetTest, ScriptedTouchGoesThroughItsPhasesFrameByFrame) {
    Load(Empty);
    // Left on, the finger would also drive mouse button 0, as FirstFingerDrivesMouseButtonZero
    // shows.
    input().SetSimulateMouseWithTouches(false);
    const ScriptPointer finger = ScriptPointer::Finger(3);
    script.Press(ScriptTime::Frame(2), {100, 200}, finger);
    script.Move(ScriptTime::Frame(2), {110, 200}, finger);  // moving in its first frame: still Began
    script.Move(ScriptTime::Frame(3), {120, 210}, finger);
    script.Move(ScriptTime::Frame(5), {120, 210}, finger);  // no change of place: Stationary
    script.Release(ScriptTime::Frame(6), {130, 220}, finger);

    std::vector<std::string> seen;
    // Frame 1 comes before the press and frame 7 after the release, so both read "-"; frame 4 has
    // no event and reads Stationary like frame 5.
    for (int frame = 1; frame <= 7; ++frame) {
        Step();
        seen.push_back(Phases(input()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "3:Began", "3:Moved", "3:Stationary", "3:Stationary",
                                              "3:Ended", "-"}));
    EXPECT_EQ(Mouse(input()), "") << "without simulation touches leave the mouse alone";
}

TEST_F(WidgetTest, TouchPositionsDeltasAndListIndices) {
    Load(Empty);
    script.Press(ScriptTime::Frame(1), {100, 100}, ScriptPointer::Finger(5));
    script.Press(ScriptTime::Frame(2), {500, 500}, ScriptPointer::Finger(2));
    script.Move(ScriptTime::Frame(3), {520, 530}, ScriptPointer::Finger(2));
    script.Release(ScriptTime::Frame(3), {100, 100}, ScriptPointer::Finger(5));
    Step(2);
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).fingerId, 5) << "listed in the order they began";
    EXPECT_EQ(input().GetTouch(1).fingerId, 2);
    Step();
    // An ended touch stays listed for the frame it ends in, so finger 2 still has index 1 here;
    // its delta is (520 - 500, 530 - 500).
    EXPECT_EQ(Phases(input()), "5:Ended 2:Moved");
    EXPECT_EQ(input().GetTouch(1).position, Vector2(520, 530));
    EXPECT_EQ(input().GetTouch(1).deltaPosition, Vector2(20, 30));
    Step();
    EXPECT_EQ(Phases(input()), "2:Stationary");
    EXPECT_EQ(input().GetTouch(0).fingerId, 2) << "the index moves up when an earlier touch is gone";
    EXPECT_EQ(input().GetTouch(0).deltaPosition, Vector2(0, 0));
    // One touch is left, so index 1 is just past the end.
    EXPECT_THROW(Input::GetTouch(1), AssertionFailure);
}

TEST_F(WidgetTest, MouseButtonWentDownIsDownCameUp) {
    Load(Empty);
    script.Press(ScriptTime::At(0.05), {300, 400});
    // Frame 5 ends at about 0.083 s, so this move lands in frame 6 together with the release,
    // whose position is the one that frame reports.
    script.Move(ScriptTime::At(0.09), {320, 440});
    script.Release(ScriptTime::At(0.1), {330, 450});
    std::vector<std::string> seen;
    std::vector<Vector2> positions;
    for (int frame = 1; frame <= 8; ++frame) {
        Step();
        seen.push_back(Mouse(input()));
        positions.push_back(Input::mousePosition());
    }
    // Frames end at 1/60 s steps: the press at 0.05 s falls in frame 3, the release at 0.1 s in frame 6.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "", "DH", "H", "H", "U", "", ""}));
    EXPECT_EQ(positions[2], Vector2(300, 400));
    EXPECT_EQ(positions[5], Vector2(330, 450));
    EXPECT_TRUE(Input::GetMouseButtonUp(0) == false && Input::GetMouseButton(1) == false);
}

TEST_F(WidgetTest, PressAndReleaseBetweenTwoFramesAreSeenInTwoFrames) {
    Load(Empty);
    struct Case {
        const char* name;
        ScriptPointer pointer;
    };
    for (const Case& c : {Case{"mouse", ScriptPointer::Mouse()}, Case{"finger", ScriptPointer::Finger(1)}}) {
        // Timed from the current clock because the second case starts after the four frames the
        // first one used.
        script.Tap(Time::realtimeSinceStartup() + 0.001, {200, 200}, c.pointer);
        script.Press(NextFrame(), {200, 200},
                     ScriptPointer::Mouse(2));  // queued behind the tap, kept in order
        Step();
        EXPECT_EQ(c.pointer.touch ? Phases(input()) : Mouse(input()), c.pointer.touch ? "1:Began" : "DH")
            << c.name;
        EXPECT_FALSE(input().GetMouseButton(2)) << c.name << ": later events wait behind the release";
        Step();
        EXPECT_EQ(c.pointer.touch ? Phases(input()) : Mouse(input()), c.pointer.touch ? "1:Ended" : "U")
            << c.name;
        EXPECT_TRUE(input().GetMouseButtonDown(2)) << c.name;
        script.Release(NextFrame(), {200, 200}, ScriptPointer::Mouse(2));
        // The first step delivers the release and the second clears its effect, so the next case
        // starts with no button down and an empty queue.
        Step(2);
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(WidgetTest, FirstFingerDrivesMouseButtonZero) {
    Load(Empty);
    script.Press(ScriptTime::Frame(1), {100, 100}, ScriptPointer::Finger(4));
    script.Press(ScriptTime::Frame(2), {900, 900}, ScriptPointer::Finger(8));
    script.Move(ScriptTime::Frame(2), {150, 120}, ScriptPointer::Finger(4));
    script.Release(ScriptTime::Frame(3), {900, 900}, ScriptPointer::Finger(8));
    script.Cancel(ScriptTime::Frame(4), {160, 130}, 4);
    Step();
    EXPECT_EQ(Mouse(input()), "DH");
    Step();
    EXPECT_EQ(Mouse(input()), "H");
    // Finger 8 went down at (900, 900) in this same frame without moving the pointer.
    EXPECT_EQ(Input::mousePosition(), Vector2(150, 120)) << "only the first finger moves the pointer";
    Step();
    EXPECT_EQ(Mouse(input()), "H") << "the second finger's release is not the mouse's";
    Step();
    EXPECT_EQ(Phases(input()), "4:Canceled");
    EXPECT_EQ(Mouse(input()), "") << "a cancelled finger lets the button go without a release";
    // The cancel still carries its position to the pointer, though no button-up is reported.
    EXPECT_EQ(Input::mousePosition(), Vector2(160, 130));
    Step();
    EXPECT_EQ(Mouse(input()), "");
}

// Nothing is loaded here, so the static queries must answer with zero, false and the origin.
TEST_F(WidgetTest, NoInputSystemMeansNoInput) {
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(0, 0));
}

}  // namespace
}  // namespace volley::widgettest
