/*
 * Ties the file log's life to the component's: Awake makes it, LateUpdate drains it, OnDestroy
 * destroys it and leaves null.
 */
#include "diagnostics/logger.h"

namespace volley {

void Logger::Awake() {
    _fileWriter = std::make_unique<FileLog>();
}

void Logger::LateUpdate() {
    if (_fileWriter) {
        _fileWriter->WriteQueued();
    }
}

void Logger::OnDestroy() {
    _fileWriter.reset();
}

void RegisterDiagnosticsComponents() {
    ComponentRegistry::Instance().Register<Logger>("Logger");
}

}  // namespace volley
