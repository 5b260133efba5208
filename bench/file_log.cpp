// What logging costs the thread that logs: FileWriter::Write from one and from eight threads while the
// writer thread is busy appending to the file (or failing to), and the whole engine-log path into the file
// log. Write only builds the message and enqueues it; the file work happens on the writer thread.
//
// Each thread runs a fixed number of iterations because the writer appends far more slowly than producers
// queue: the backlog stays in memory until the writer is disposed, which writes it for a short while and
// drops the rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "diagnostics/file_log.h"
#include "diagnostics/file_writer.h"
#include "platform/core/log.h"
#include "platform/services/data_directories.h"

namespace volley {
namespace {

constexpr int IterationsPerThread = 200'000;
const std::string Text = "Ball 17 bounced off block (3, 12) with health 41";

std::string g_dir;
std::unique_ptr<FileWriter> g_writer;
std::unique_ptr<FileLog> g_log;

void MakeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "volley-bench-log-XXXXXX").string();
    g_dir = ::mkdtemp(pattern.data());
}

void RemoveDir() {
    std::error_code ignored;
    std::filesystem::remove_all(g_dir, ignored);
}

void SetUpWriter(const benchmark::State&) {
    MakeDir();
    g_writer = std::make_unique<FileWriter>(g_dir);
}

// The log file's place is taken by a folder, so every append fails and the writer retries every 5 ms.
void SetUpFailingWriter(const benchmark::State& state) {
    SetUpWriter(state);
    std::filesystem::create_directory(g_writer->FilePath());
}

void TearDownWriter(const benchmark::State&) {
    g_writer.reset();
    RemoveDir();
}

void SetUpFileLog(const benchmark::State&) {
    MakeDir();
    Application::SetPersistentDataPath(g_dir);
    EngineLog::SilenceConsole();
    g_log = std::make_unique<FileLog>();
}

void TearDownFileLog(const benchmark::State&) {
    g_log.reset();
    RemoveDir();
}

void BM_FileWriterWrite(benchmark::State& state) {
    for (auto _ : state) {
        g_writer->Write(LogMessage(LogType::Log, Text));
    }
    state.SetItemsProcessed(state.iterations());
}

// Times every call on its own, to show that no Write waits for the disk: the slowest calls are reported as
// counters (nanoseconds; each thread's figure, averaged over the threads).
std::mutex g_tailMutex;
void BM_FileWriterWriteTail(benchmark::State& state) {
    std::vector<std::int64_t> times;
    times.reserve(IterationsPerThread);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        g_writer->Write(LogMessage(LogType::Log, Text));
        times.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    std::sort(times.begin(), times.end());
    const auto at = [&times](double q) {
        return static_cast<double>(
            times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]);
    };
    std::lock_guard lock(g_tailMutex);
    state.counters["p50_ns"] = benchmark::Counter(at(0.5), benchmark::Counter::kAvgThreads);
    state.counters["p99_ns"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
    state.counters["p999_ns"] = benchmark::Counter(at(0.999), benchmark::Counter::kAvgThreads);
    state.counters["max_ns"] = benchmark::Counter(at(1.0), benchmark::Counter::kAvgThreads);
}

void BM_EngineLogIntoFileLog(benchmark::State& state) {
    for (auto _ : state) {
        Debug::LogWarning(Text);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FileWriterWrite)
    ->Setup(SetUpWriter)
    ->Teardown(TearDownWriter)
    ->Iterations(IterationsPerThread)
    ->Threads(1)
    ->Threads(8)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FileWriterWrite)
    ->Name("BM_FileWriterWrite/AppendFailing")
    ->Setup(SetUpFailingWriter)
    ->Teardown(TearDownWriter)
    ->Iterations(IterationsPerThread)
    ->Threads(8)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FileWriterWriteTail)
    ->Setup(SetUpWriter)
    ->Teardown(TearDownWriter)
    ->Iterations(IterationsPerThread)
    ->Threads(8)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineLogIntoFileLog)
    ->Setup(SetUpFileLog)
    ->Teardown(TearDownFileLog)
    ->Iterations(IterationsPerThread)
    ->Threads(1)
    ->Threads(8)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace volley
