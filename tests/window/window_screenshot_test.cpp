// The game drawn in a window, checked by its pixels: blocks in their colours with their numbers on
// them, the pause panel over the field at launch, the aim line while dragging, the round on the HUD.
#include <algorithm>

#include "app/game_view.h"
#include "game/board/cube.h"
#include "game/board/cylinder.h"
#include "game/board/health_tint.h"
#include "game/board/items_generator.h"
#include "game/board/triangle.h"
#include "game/session/ui_viewer_game.h"
#include "platform/core/random.h"
#include "platform/headless/recording_render_backend.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_driver.h"
#include "window/window_fixture.h"

namespace volley::test_support {
namespace {

// Draws into the window and keeps the record of the same frame.
class RecordedWindow : public RenderBackend {
  public:
    // Keeps only a reference, so the window's backend must outlive this object.
    explicit RecordedWindow(RenderBackend& window) : _window(window) {}
    // Both receive the same frame, so positions read from the record can be looked up in a
    // screenshot of the window.
    void Draw(const RenderFrame& frame) override {
        record.Draw(frame);
        _window.Draw(frame);
    }
    RecordingRenderBackend record;

  private:
    RenderBackend& _window;
};

class WindowScreenshotTest : public WindowTest {
  protected:
    // The seed is set before the engine is created, so the random choices made from then on repeat
    // from run to run. The recorder must exist first as well, because the engine is handed a raw
    // pointer to it.
    void StartRecorded() {
        SeedAllRandomSources(3);
        recorded = std::make_unique<RecordedWindow>(window->renderer());
        engine = CreateEngine(VOLLEY_DEFAULT_SCENE, EngineBackends{&script, recorded.get()});
        engine->Start();
    }
    // A failed ASSERT here returns from this helper, not from the test that called it.
    void Resume() {
        ASSERT_TRUE(UiDriver::Click(engine->scene(), "ResumeButton"));
        Frames(2);
    }
    // A plain block (not a triangle or cylinder) on the field whose sample point (below its number)
    // no panel or button but the pause panel's veil covers.
    Cube* PlainBlock() {
        // Needs at least one drawn frame, because the widgets are taken from the last recorded
        // one. Returns null when no block qualifies, so callers check before use.
        for (Item* item : GameView::Of(engine->scene()).generator->GetActiveItemsList()) {
            const GameObject& object = *item->gameObject();
            if (object.GetComponent<Cube>() == nullptr || object.GetComponent<Triangle>() != nullptr ||
                object.GetComponent<Cylinder>() != nullptr) {
                continue;
            }
            const Vector2 sample = SampleOf(object.position());
            const auto& widgets = recorded->record.lastFrame().widgets;
            // Only Rect widgets count as cover. The pause panel is exempt because the test samples
            // the same point both under it and after it has gone.
            if (std::none_of(widgets.begin(), widgets.end(), [&](const WidgetDraw& w) {
                    return w.kind == WidgetDraw::Kind::Rect && w.object != "PausePanel" &&
                           w.rect.Contains(sample);
                })) {
                return object.GetComponent<Cube>();
            }
        }
        return nullptr;
    }
    // Half a unit up is the top face, and 0.3 towards negative z stays on it, since the face
    // reaches 0.45 from the centre. A block at (1, 0, 6) is sampled at (1, 0.5, 5.7).
    static Vector2 SampleOf(const Vector3& centre) { return PixelOf(centre + Vector3(0.0f, 0.5f, -0.3f)); }
    // The screen rectangle of a block's top face (0.9 units square, at height 0.5).
    static Rect TopFace(const Vector3& centre) {
        // Projection may swap which corner has the smaller x or y, so the minimum and the absolute
        // difference are taken. Corners at (300, 420) and (340, 380) give origin (300, 380) and
        // size 40 by 40.
        const Vector2 a = PixelOf(centre + Vector3(-0.45f, 0.5f, -0.45f));
        const Vector2 b = PixelOf(centre + Vector3(0.45f, 0.5f, 0.45f));
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    long long Frame() const { return Time::frameCount(); }

    std::unique_ptr<RecordedWindow> recorded;
};

TEST_F(WindowScreenshotTest, BlocksShowTheirColourAndNumberOnceThePausePanelIsGone) {
    StartRecorded();
    Frames(2);
    Cube* block = PlainBlock();
    ASSERT_NE(block, nullptr) << "round 1 has a plain block";
    const Vector3 centre = block->gameObject()->position();
    const auto* mesh = block->gameObject()->Find("View/Mesh")->GetComponent<MeshRenderer>();
    const Color32 expected = Bytes(gl::LitColor(mesh->color(), Vector3(0, 1, 0)));
    // Below the number, still on the top face.
    const Vector2 sample = SampleOf(centre);

    const Image launch = Shot();
    EXPECT_GT(Distance(At(launch, sample), expected), 60) << "the pause panel covers the field at launch";
    EXPECT_LT(Brightness(At(launch, sample)), 45);

    Resume();
    const Image play = Shot();
    EXPECT_LE(Distance(At(play, sample), expected), 6)
        << "the top face is the block's colour, lit from above: " << int(At(play, sample).r) << ","
        << int(At(play, sample).g) << "," << int(At(play, sample).b);

    // Its number: the label's glyphs lie inside the projected face, and white pixels are there.
    const Rect face = TopFace(centre);
    const std::string health = std::to_string(block->GetData().Health);
    const WorldLabelDraw* label = nullptr;
    for (const WorldLabelDraw& candidate : recorded->record.lastFrame().labels) {
        if (glm::distance(Vector2(candidate.world.x, candidate.world.z), Vector2(centre.x, centre.z)) <
            0.01f) {
            label = &candidate;
        }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text.text, health);
    std::vector<gl::GlyphQuad> glyphs;
    window->renderer().overlay().LayoutText(label->text, glyphs);
    ASSERT_EQ(glyphs.size(), health.size());
    for (const gl::GlyphQuad& g : glyphs) {
        EXPECT_TRUE(face.Contains({g.x0, g.y0}) && face.Contains({g.x1, g.y1})) << "glyph inside the block";
    }
    // In its own colour, which stands out from the face as drawn on the screen by at least 4.5:1.
    const Color32 ink = Bytes(label->text.color);
    int inked = 0;
    for (int y = static_cast<int>(face.y); y < static_cast<int>(face.yMax()); ++y) {
        for (int x = static_cast<int>(face.x); x < static_cast<int>(face.xMax()); ++x) {
            inked += Distance(play.AtScreen(x, y), ink) < 20 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 8) << "the number is drawn on the block";
    const Color32 drawn = At(play, sample);
    const auto unit = [](const Color32& c) { return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}; };
    EXPECT_GE(HealthTint::ContrastRatio(unit(drawn), label->text.color), 4.5f);
}

TEST_F(WindowScreenshotTest, TheAimLineShowsWhileDraggingAndGoesAtRelease) {
    StartRecorded();
    Frames(1);
    Resume();
    const Vector2 target = PixelOf(Vector3(1.5f, 0.0f, 6.0f));
    // Input is scheduled for coming frames: with Frame() at 10 the press is due at 11 and the move
    // at 12, and three frames carry the game past both.
    script.Press(ScriptTime::Frame(Frame() + 1), target);
    script.Move(ScriptTime::Frame(Frame() + 2), target + Vector2(2.0f, 0.0f));
    Frames(3);
    const auto& lines = recorded->record.lastFrame().lines;
    ASSERT_EQ(lines.size(), 1u) << "the aim line while the button is held";
    ASSERT_EQ(lines[0].points.size(), 3u);
    // A point 40 percent along the first segment, clear of its ends: from z 0 to z 10 it would be
    // z 4.
    const Vector3 along = glm::mix(lines[0].points[0], lines[0].points[1], 0.4f);
    const Vector2 onLine = PixelOf(along);
    EXPECT_GT(Brightness(At(Shot(), onLine)), 170) << "the line is drawn where the record says";

    // Released where the drag ended, so the aim does not shift. The pixel in onLine was computed
    // earlier and stays valid once the recorded line is gone.
    script.Release(ScriptTime::Frame(Frame() + 1), target + Vector2(2.0f, 0.0f));
    Frames(2);
    EXPECT_TRUE(recorded->record.lastFrame().lines.empty());
    EXPECT_LT(Brightness(At(Shot(), onLine)), 80) << "gone after the release";
}

TEST_F(WindowScreenshotTest, TheRoundOnTheHudChangesFromOneToTwo) {
    StartRecorded();
    Frames(1);
    Resume();
    auto& hud = *GameView::Of(engine->scene()).hud;
    ASSERT_EQ(hud.roundText()->text(), "1");
    // Taken once and used for both images, so the same pixels are compared.
    const Rect area = hud.roundText()->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    const Image before = Shot();

    const Vector2 target = PixelOf(Vector3(3.5f, 0.0f, 8.0f));
    script.Press(ScriptTime::Frame(Frame() + 1), target);
    script.Release(ScriptTime::Frame(Frame() + 2), target);
    Frames(4);
    ASSERT_TRUE(UiDriver::Click(engine->scene(), "BackToFinish")) << "the volley is out";
    Frames(75);  // the new round follows one second after the balls are back
    // Checked before the pixels, so a failure in the count below points to the drawing and not to
    // the round's progress.
    ASSERT_EQ(hud.roundText()->text(), "2");
    const Image after = Shot();
    int changed = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.yMax()); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.xMax()); ++x) {
            // Counts pixels whose colour moved clearly, so slight differences in shade do not add
            // up to a changed label.
            changed += Distance(before.AtScreen(x, y), after.AtScreen(x, y)) > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 30) << "the label's pixels show the new round";
}

}  // namespace
}  // namespace volley::test_support
