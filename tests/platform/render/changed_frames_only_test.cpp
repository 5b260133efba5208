// A frame is passed on to the back end only when it shows something else than the last one passed on,
// or when the picture was lost.
#include "platform/render/changed_frames_only.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless/recording_render_backend.h"

namespace volley {
namespace {

// Checks that ChangedFramesOnly hands a frame to its target only when its content differs from the
// last one handed on, or after Invalidate. AFrame builds the same small picture on each call, and
// the test then alters one part of it at a time. Draw must come before passedLast, which tells
// what became of the latest frame.
RenderFrame AFrame() {
    RenderFrame frame;
    frame.viewportWidth = 540;
    frame.viewportHeight = 960;
    frame.hasCamera = true;
    frame.batches.push_back(
        InstanceBatch{MeshId{MeshId::Cube}, nullptr, {MeshInstance{glm::mat4(1.0f), Color{}}}});
    WidgetDraw label;
    label.kind = WidgetDraw::Kind::Text;
    label.text.text = "1";
    label.object = "Round";
    frame.widgets.push_back(label);
    return frame;
}

TEST(ChangedFramesOnly, PassesOnTheFirstFrameEveryChangeAndWhatFollowsALostPicture) {
    const struct {
        const char* change;
        std::function<void(RenderFrame&)> apply;
    } changes[] = {
        {"a block moved", [](RenderFrame& f) { f.batches[0].instances[0].world[3].x += 0.001f; }},
        {"a label's text", [](RenderFrame& f) { f.widgets[0].text.text = "2"; }},
        {"a widget's colour", [](RenderFrame& f) { f.widgets[0].color.a = 0.5f; }},
        {"a widget more", [](RenderFrame& f) { f.widgets.push_back(f.widgets[0]); }},
        {"a particle", [](RenderFrame& f) { f.particles.push_back(ParticleDraw{}); }},
        {"the viewport", [](RenderFrame& f) { f.viewportWidth = 960; }},
        {"the render scale", [](RenderFrame& f) { f.renderScale = 0.75f; }},
    };
    for (const auto& change : changes) {
        RecordingRenderBackend target;
        ChangedFramesOnly frames(target);
        RenderFrame frame = AFrame();
        frames.Draw(frame);
        EXPECT_TRUE(frames.passedLast()) << "the first frame";
        frames.Draw(frame);
        // A second frame built from scratch: equal content must be enough to hold it back, even
        // though it is another object.
        frames.Draw(AFrame());
        EXPECT_FALSE(frames.passedLast()) << "the same picture again";
        EXPECT_EQ(target.framesDrawn(), 1);
        change.apply(frame);
        frames.Draw(frame);
        EXPECT_TRUE(frames.passedLast()) << change.change;
        EXPECT_EQ(target.lastFrame(), frame) << change.change;
        frames.Draw(frame);
        EXPECT_FALSE(frames.passedLast()) << change.change << ", twice";
        frames.Invalidate();
        frames.Draw(frame);
        EXPECT_TRUE(frames.passedLast()) << "after the picture was lost";
        // Of the six frames drawn, the first, the changed one and the one after Invalidate were
        // passed on. The other three, two repeats before the change and one after it, were held.
        EXPECT_EQ(target.framesDrawn(), 3);
        EXPECT_EQ(frames.framesHeld(), 3);
    }
}

}  // namespace
}  // namespace volley
