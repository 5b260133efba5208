#include "diagnostics/file_log.h"

#include <filesystem>

#include "platform/services/data_directories.h"

namespace volley {

FileLog::FileLog() : _workDirectory(Application::persistentDataPath() + "/Logs") {
    // The log never reports its own failures: a folder that cannot be made leaves the entries unwritten
    // (the writer's opens fail quietly) rather than stopping the component, and the game, at start.
    std::error_code error;
    std::filesystem::create_directories(_workDirectory, error);
    _fileWriter = std::make_unique<FileWriter>(_workDirectory);
    _subscription = EngineLog::SubscribeThreaded(
        [this](const std::string& condition, const std::string& stacktrace, LogType type) {
            OnLogMessageReceived(condition, stacktrace, type);
        });
}

FileLog::~FileLog() {
    EngineLog::UnsubscribeThreaded(_subscription);
    _fileWriter->Dispose();
}

void FileLog::OnLogMessageReceived(const std::string& condition, const std::string& stacktrace,
                                   LogType type) {
    _fileWriter->Write(LogMessage(type, condition));
    if (type == LogType::Exception) {
        _fileWriter->Write(LogMessage(LogType::Exception, stacktrace));
    }
}

}  // namespace volley
