#pragma once
// The scene component that owns the file log: created with the scene, disposed when the scene is
// unloaded or reloaded and at quit. A log folder that cannot be created fails the component's creation
// (the engine reports the failure) and no writer is made.
#include <memory>

#include "diagnostics/file_log.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Logger : public Component {
  public:
    Logger() = default;
    Logger(const Logger& other) : Component(other) {}

    void Awake() override;
    // The end of the frame, where a log without a writer thread writes what was queued during it.
    void LateUpdate() override;
    void OnDestroy() override;

    const FileLog* fileLog() const { return _fileWriter.get(); }

    template <class Self>
    static void Reflect(TypeBuilder<Self>&) {}

  private:
    std::unique_ptr<FileLog> _fileWriter;
};

void RegisterDiagnosticsComponents();

}  // namespace volley
