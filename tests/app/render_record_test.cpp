// What a frame of the shipped scene would draw, seen through the headless recording back end: the
// meshes per kind, the labels on the blocks, the widgets in the order the pointer selection uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "app/game_view.h"
#include "game/board/cube.h"
#include "game/board/cylinder.h"
#include "game/board/health_tint.h"
#include "game/board/items_generator.h"
#include "game/board/triangle.h"
#include "game/session/game_progress.h"
#include "platform/core/log.h"
#include "platform/headless/recording_render_backend.h"
#include "platform/headless/scripted_input.h"
#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/quit_control.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider_value_text.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widget_painter.h"
#include "platform/ui/widget_walker.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

// Starts the shipped scene on an engine whose input is scripted and whose drawing is only
// recorded, then compares the recorded frame with the objects in the scene. SetUp steps the engine
// once, so each test begins with one frame in `record`, taken at launch with the pause panel open.
// Changes to the scene show in the record only after another Step. The tests cover meshes and
// labels, tints and picking, the order of the widgets, and renderers that come and go.
class RenderRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineLog::SilenceConsole();
        // The engine is given pointers to `input` and `record`, so both have to outlive it;
        // TearDown destroys the engine while they still exist.
        engine = CreateEngine(VOLLEY_DEFAULT_SCENE, EngineBackends{&input, &record});
        engine->Start();
        engine->Step(1.0 / 60.0);
    }
    void TearDown() override {
        engine->Quit();
        engine.reset();
        EngineLog::SetConsoleLevel(LogType::Warning);
    }
    // Declared first, so the folders are there before SetUp creates the engine and, as members go
    // in reverse order, are cleaned up after everything else.
    test_support::TempDataFolders folders{"volley-render"};
    ScriptedInput input;
    RecordingRenderBackend record;
    std::unique_ptr<Engine> engine;
};

TEST_F(RenderRecordTest, AFrameDrawsEveryVisibleMeshOnceInBatchesOfOneMeshAndMaterial) {
    EXPECT_EQ(record.framesDrawn(), 1);
    const RenderFrame& frame = record.lastFrame();
    ASSERT_TRUE(frame.hasCamera);
    int blocks = 0, triangles = 0, cylinders = 0, spheres = 0;
    for (Item* item : GameView::Of(engine->scene()).generator->GetActiveItemsList()) {
        const GameObject& object = *item->gameObject();
        if (object.GetComponent<Triangle>() != nullptr) {
            ++triangles;
        } else if (object.GetComponent<Cylinder>() != nullptr) {
            ++cylinders;
        } else if (object.GetComponent<Cube>() != nullptr) {
            ++blocks;
        } else {
            spheres += 1;  // a pickup's ball or a bomb's body
        }
    }
    ASSERT_GT(blocks + triangles + cylinders, 0) << "round 1 has blocks";
    const int walls = 4;
    const int waitingBall = 1;
    EXPECT_EQ(record.InstancesOf(MeshId{MeshId::Cube}), static_cast<std::size_t>(blocks + walls));
    EXPECT_EQ(record.InstancesOf(MeshId{MeshId::Prism}), static_cast<std::size_t>(triangles));
    EXPECT_EQ(record.InstancesOf(MeshId{MeshId::Sphere}), static_cast<std::size_t>(spheres + waitingBall));
    for (std::size_t i = 0; i < frame.batches.size(); ++i) {
        for (std::size_t j = i + 1; j < frame.batches.size(); ++j) {
            EXPECT_FALSE(frame.batches[i].mesh == frame.batches[j].mesh &&
                         frame.batches[i].material == frame.batches[j].material)
                << "one batch per mesh and material";
        }
    }
    EXPECT_TRUE(frame.lines.empty()) << "no aim line before aiming";

    // Every block's number is a world label with its health.
    std::vector<std::string> expected;
    for (Item* item : GameView::Of(engine->scene()).generator->GetActiveItemsList()) {
        if (dynamic_cast<Cube*>(item) != nullptr) {
            expected.push_back(std::to_string(item->GetData().Health));
        }
    }
    // And the launch point's counter beside the waiting ball: the volley's size.
    const GameObject* counter = engine->scene().Find("/Game/Launcher/Counter");
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(counter->activeInHierarchy());
    EXPECT_EQ(counter->GetComponent<Text>()->text(),
              std::to_string(GameView::Of(engine->scene()).progress->BallsCount()));
    expected.push_back(counter->GetComponent<Text>()->text());
    std::vector<std::string> labels = record.LabelTexts();
    std::sort(expected.begin(), expected.end());
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, expected);
}

TEST_F(RenderRecordTest, BlocksAreTintedByHealthAndThePixelAtTheirCentreBelongsToThem) {
    Camera& camera = *Camera::main();
    int checked = 0;
    for (Item* item : GameView::Of(engine->scene()).generator->GetActiveItemsList()) {
        auto* block = dynamic_cast<Cube*>(item);
        if (block == nullptr) {
            continue;
        }
        const auto* mesh = item->gameObject()->Find("View/Mesh")->GetComponent<MeshRenderer>();
        // The expected tint starts from the material's own colour, so changing the material does
        // not break the test.
        EXPECT_EQ(mesh->color(), HealthTint::TintFor(mesh->material()->color, item->GetData().Health));
        // The camera ray through the block's projected centre meets this block first.
        const Vector3 screen = camera.WorldToScreenPoint(item->gameObject()->position());
        const Ray ray = camera.ScreenPointToRay(screen.x, screen.y);
        RaycastHit hit;
        // The mask lets the ray hit layer 10 only, so colliders on other layers cannot get in its
        // way.
        ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, hit, 100.0f, LayerMask{1u << 10}));
        EXPECT_EQ(hit.collider->gameObject(), item->gameObject());
        ++checked;
    }
    // Guards against a loop that found no block and so compared nothing.
    EXPECT_GT(checked, 0);
    EXPECT_NE(HealthTint::TintFor(Color{0.9f, 0.4f, 0.2f, 1}, 1),
              HealthTint::TintFor(Color{0.9f, 0.4f, 0.2f, 1}, 40))
        << "health shows in the colour";
}

// Every block number stands out from its block by at least 4.5:1, for every material of the shipped
// scene and every health a block can have, and the drawn labels carry that colour.
TEST_F(RenderRecordTest, BlockNumbersContrastWithTheirTintOverTheWholeHealthRange) {
    std::ifstream file(VOLLEY_DEFAULT_SCENE);
    const nlohmann::json scene = nlohmann::json::parse(file);
    std::map<std::string, Color> materials;
    for (const auto& [name, rgb] : scene.at("assets").at("materials").items()) {
        materials[name] = Color{rgb.at(0).get<float>(), rgb.at(1).get<float>(), rgb.at(2).get<float>(), 1.0f};
    }
    for (const char* name : {"BlockMaterial", "TriangleMaterial", "CylinderMaterial"}) {
        ASSERT_TRUE(materials.contains(name)) << name;
    }
    // Greys from white to black too, the worst case of a mid luminance among them.
    for (int grey = 0; grey <= 20; ++grey) {
        materials["grey" + std::to_string(grey)] = Color{grey / 20.0f, grey / 20.0f, grey / 20.0f, 1.0f};
    }
    // Against the tint and against the tint shaded by the light by up to a tenth (the lit top face).
    const auto shaded = [](const Color& c, float light) {
        return Color{c.r * light, c.g * light, c.b * light, c.a};
    };
    for (const auto& [name, material] : materials) {
        float previous = 2.0f;
        for (int health = 1; health <= 1000; ++health) {
            const Color tint = HealthTint::TintFor(material, health);
            const Color number = HealthTint::NumberColorFor(tint);
            for (float light : {1.0f, 0.96f, 0.9f}) {
                ASSERT_GE(HealthTint::ContrastRatio(number, shaded(tint, light)), 4.5f)
                    << name << " at health " << health << " under light " << light;
            }
            const float luminance = HealthTint::RelativeLuminance(tint);
            ASSERT_LE(luminance, previous + 1e-6f) << name << ": more health, never a paler block";
            previous = luminance;
        }
    }
    // The ratio itself, on the guidelines' own examples.
    EXPECT_NEAR(HealthTint::ContrastRatio(Color{1, 1, 1, 1}, Color{0, 0, 0, 1}), 21.0f, 1e-4f);
    EXPECT_NEAR(HealthTint::ContrastRatio(Color{1, 1, 1, 1}, Color{0.4627f, 0.4627f, 0.4627f, 1}), 4.54f,
                0.01f);
    // The pale block of little health gets a dark number, the deep one a white number.
    EXPECT_EQ(HealthTint::NumberColorFor(HealthTint::TintFor(materials["BlockMaterial"], 1)),
              (Color{0, 0, 0, 1}));
    EXPECT_EQ(HealthTint::NumberColorFor(HealthTint::TintFor(materials["WallMaterial"], 64)),
              (Color{1, 1, 1, 1}));

    // What the frame draws: each block's label in the number colour of its own tint.
    int checked = 0;
    for (Item* item : GameView::Of(engine->scene()).generator->GetActiveItemsList()) {
        if (dynamic_cast<Cube*>(item) == nullptr || dynamic_cast<Triangle*>(item) != nullptr) {
            continue;
        }
        const auto* mesh = item->gameObject()->Find("View/Mesh")->GetComponent<MeshRenderer>();
        const auto* label = item->gameObject()->Find("View/Label")->GetComponent<Text>();
        EXPECT_EQ(label->color(), HealthTint::NumberColorFor(mesh->color()));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(RenderRecordTest, WidgetsAreDrawnInTheOrderThePointerSelectionSearches) {
    // At launch the pause panel lies over everything; after Resume it is gone and the HUD is on top.
    std::vector<std::string> order = record.WidgetOrder();
    ASSERT_FALSE(order.empty());
    const auto panel = std::find(order.begin(), order.end(), "PausePanel");
    ASSERT_NE(panel, order.end());
    for (const char* hud : {"TopBar", "Round", "PauseButton"}) {
        const auto at = std::find(order.begin(), order.end(), hud);
        ASSERT_NE(at, order.end()) << hud;
        // Widgets are listed from the bottom up: a smaller index is drawn earlier and so lies
        // underneath.
        EXPECT_LT(at - order.begin(), panel - order.begin()) << hud << " lies under the pause panel";
    }
    // The search starts at the panel, so the button must not only be present but be drawn after
    // it, on top.
    EXPECT_NE(std::find(panel, order.end(), "ResumeButton"), order.end());

    // The walker's top-most widget under a point is what a press there selects.
    std::vector<WidgetEntry> walk;
    WalkWidgets(engine->scene(), walk);
    const Vector2 resume = UiDriver::FindByName(engine->scene(), "ResumeButton")
                               ->GetComponent<RectTransform>()
                               ->ScreenRect()
                               .center();
    // The middle of the button lies on the panel as well, so this shows that the pointer picks the
    // upper of the two.
    EXPECT_EQ(engine->scene().Service<EventSystem>()->RaycastAt(resume)->name(), "ResumeButton");

    ASSERT_TRUE(UiDriver::Click(engine->scene(), "ResumeButton"));
    // The record still holds the frame from before the click; this step draws the one without the
    // panel.
    engine->Step(1.0 / 60.0);
    order = record.WidgetOrder();
    EXPECT_EQ(std::find(order.begin(), order.end(), "PausePanel"), order.end());
    EXPECT_EQ(std::find(order.begin(), order.end(), "Title"), order.end()) << "the game-over view is hidden";
    EXPECT_NE(std::find(order.begin(), order.end(), "Round"), order.end());
}

// The focus ring (5 reference pixels around a control) never lies over a label of the panel, on every
// panel and at a phone's, a tablet's and a desktop's screen.
TEST_F(RenderRecordTest, TheFocusRingOfNoControlCoversALabel) {
    const struct { int width, height; } screens[] = {{390, 844}, {1024, 768}, {1280, 720}, {540, 960}};
    for (const auto& screen : screens) {
        Screen::SetSize(screen.width, screen.height);
        for (const char* name : {"PausePanel", "SettingsPanel", "GameOverView"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            GameObject* panel = UiDriver::FindByName(engine->scene(), name);
            ASSERT_NE(panel, nullptr);
            std::vector<Rect> rings;
            std::vector<std::pair<std::string, Rect>> labels;
            const float ring = 5.0f * UiScale();
            std::vector<GameObject*> objects{panel};
            for (std::size_t i = 0; i < objects.size(); ++i) {
                for (GameObject* child : objects[i]->children()) {
                    objects.push_back(child);
                }
                const auto* rect = objects[i]->GetComponent<RectTransform>();
                if (rect == nullptr || objects[i] == panel) {
                    continue;
                }
                const Rect r = rect->ScreenRect();
                if (objects[i]->GetComponent<Selectable>() != nullptr) {
                    rings.push_back(Rect{r.x - ring, r.y - ring, r.width + 2 * ring, r.height + 2 * ring});
                } else if (const auto* text = objects[i]->GetComponent<Text>()) {
                    // The line of text: its font's height, centred in the rectangle.
                    const float line = text->fontSize() * UiScale();
                    labels.emplace_back(objects[i]->name(),
                                        Rect{r.x, r.center().y - line / 2, r.width, line});
                }
            }
            ASSERT_FALSE(rings.empty());
            for (const Rect& r : rings) {
                for (const auto& [label, box] : labels) {
                    const bool apart =
                        r.xMax() <= box.x || box.xMax() <= r.x || r.yMax() <= box.y || box.yMax() <= r.y;
                    EXPECT_TRUE(apart) << label;
                }
            }
        }
    }
    Screen::Reset();
}

// The settings panel hides what lies under it, shows each slider's value in words, and the desktop's
// Quit control is hidden in the shared scene and quits through the engine when shown and pressed.
TEST_F(RenderRecordTest, SettingsShowTheirValuesOnAnOpaquePanelAndQuitLeavesThroughTheEngine) {
    Scene& scene = engine->scene();
    ASSERT_TRUE(UiDriver::Click(scene, "SettingsButton"));
    ASSERT_TRUE(UiDriver::SetSlider(scene, "SfxSlider", 0.25f));
    ASSERT_TRUE(UiDriver::SetSlider(scene, "QualitySlider", 1.0f));
    engine->Step(1.0 / 60.0);
    const auto text = [&](const char* name) {
        return UiDriver::FindByName(scene, name)->GetComponent<Text>()->text();
    };
    EXPECT_EQ(text("SfxValue"), "25 %");
    EXPECT_EQ(text("QualityValue"), "Medium");
    EXPECT_EQ(text("AdsValue"), "0 %");
    ASSERT_TRUE(UiDriver::SetSlider(scene, "QualitySlider", 2.0f));
    ASSERT_TRUE(UiDriver::SetSlider(scene, "SfxSlider", 1.0f));
    engine->Step(1.0 / 60.0);
    EXPECT_EQ(text("QualityValue"), "High");
    EXPECT_EQ(text("SfxValue"), "100 %");
    bool opaque = false;
    for (const WidgetDraw& draw : record.lastFrame().widgets) {
        if (draw.object == "SettingsPanel" && draw.kind == WidgetDraw::Kind::Rect) {
            opaque = draw.color.a == 1.0f && draw.rect.width >= static_cast<float>(Screen::width()) &&
                     draw.rect.height >= static_cast<float>(Screen::height());
        }
    }
    EXPECT_TRUE(opaque) << "the settings panel covers the pause panel wholly";
    EXPECT_EQ(SliderValueText::Describe(0.5f, 0.0f, 2.0f, {}), "25 %");
    EXPECT_EQ(SliderValueText::Describe(7.0f, 0.0f, 2.0f, {nullptr, nullptr}), "1")
        << "clamped to the levels";

    GameObject* quit = UiDriver::FindByName(scene, QuitControl::ObjectName);
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->activeSelf()) << "not offered unless the front end can quit";
    ASSERT_TRUE(UiDriver::Click(scene, "CloseSettingsButton"));
    quit->SetActive(true);
    engine->Step(1.0 / 60.0);
    EXPECT_FALSE(engine->quitRequested());
    ASSERT_TRUE(UiDriver::Click(scene, QuitControl::ObjectName));
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(RenderRecordTest, RenderersLeaveTheWorldWhenDisabledAndComeBackWhenEnabled) {
    RenderWorld& world = *engine->scene().Service<RenderWorld>();
    GameObject& wall = *engine->scene().Find("/Field/WallLeft");
    const std::size_t members = world.renderers().size();
    const std::size_t cubes = record.InstancesOf(MeshId{MeshId::Cube});
    wall.SetActive(false);
    // The list of renderers shrinks at once, without a step, while the count of drawn cubes below
    // needs a new frame. Both drop by one because the wall has a single renderer, with the cube
    // mesh.
    EXPECT_EQ(world.renderers().size(), members - 1);
    engine->Step(1.0 / 60.0);
    EXPECT_EQ(record.InstancesOf(MeshId{MeshId::Cube}), cubes - 1);
    wall.SetActive(true);
    EXPECT_EQ(world.renderers().size(), members);
    // Membership must match the state: whatever is in the list has to be enabled on an active
    // object.
    for (Renderer* renderer : world.renderers()) {
        EXPECT_TRUE(renderer->isActiveAndEnabled()) << renderer->Describe();
    }
}

}  // namespace
}  // namespace volley
