#include "app/window_runner.h"

#include <chrono>
#include <ostream>

#include "app/front_end.h"
#include "app/game_view.h"
#include "app/headless_runner.h"
#include "platform/desktop/desktop_window.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_driver.h"

namespace volley {
namespace {}  // namespace

void OpenPausePanel(Engine& engine) {
    Scene& scene = engine.scene();
    if (!GameView::Of(scene).PausePanelVisible()) {
        UiDriver::Click(scene, "PauseButton");
    }
}

namespace {

class WindowFrontEnd : public FrontEnd {
  public:
    WindowFrontEnd(DesktopWindow& window, bool scripted) : _window(window), _scripted(scripted) {}

    InputBackend* input() override { return _scripted ? nullptr : &_window.input(); }
    RenderBackend* render() override { return &_window.renderer(); }

    bool BeforeFrame(Engine& engine) override {
        _window.PumpEvents(engine, [&engine] { OpenPausePanel(engine); });
        return !engine.quitRequested();
    }

    double FrameSeconds(double scripted) override {
        if (_scripted) {
            return scripted;
        }
        const auto now = Clock::now();
        const double seconds =
            _last == Clock::time_point{} ? scripted : std::chrono::duration<double>(now - _last).count();
        _last = now;
        return seconds;
    }

    void AfterFrame(Engine& /*engine*/) override { _window.Present(!_scripted); }

  private:
    using Clock = std::chrono::steady_clock;

    DesktopWindow& _window;
    bool _scripted;
    Clock::time_point _last{};
};

}  // namespace

int RunWindow(const RunOptions& options, std::ostream& out, std::ostream& err) {
    WindowOptions windowOptions;
    if (options.size) {
        windowOptions.width = options.size->first;
        windowOptions.height = options.size->second;
        windowOptions.exactSize = true;
    }
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(windowOptions, error);
    if (!window) {
        err << "volley: " << error << "\n";
        return 1;
    }
    const bool scripted = options.autoplay || options.inputScript.has_value();
    window->renderer().SetCapture(options.screenshot.has_value());
    WindowFrontEnd frontEnd(*window, scripted);
    int status = RunGame(options, out, err, &frontEnd);
    if (options.screenshot) {
        if (!WritePng(*options.screenshot, window->renderer().captured(), error)) {
            err << "volley: cannot write the screenshot " << *options.screenshot << ": " << error << "\n";
            status = status == 0 ? 1 : status;
        }
    }
    return status;
}

}  // namespace volley
