#pragma once
// The play and stop commands of an audio output on their way from the main thread to the device's
// thread: a bounded single-producer, single-consumer lock-free queue (moodycamel's ReaderWriterQueue,
// with all its room reserved up front).
//
// Threads: exactly one thread pushes (the main thread) and exactly one pops (the device's callback);
// neither ever waits for the other, takes a lock or allocates.
// Ordering: commands pop in the order they were pushed.
// Full: TryPush refuses the command and returns false at once; the caller decides what a refused command
// means (the output drops it and counts it). `Capacity` is room for far more commands than a frame of the
// game sends between two callbacks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <readerwriterqueue/readerwriterqueue.h>

#include "platform/audio/audio_output.h"

namespace volley {

struct AudioCommand {
    enum class Kind : std::uint8_t { Start, Stop };
    Kind kind = Kind::Start;
    std::uint32_t voice = 0;
    const std::vector<float>* samples = nullptr;  // Start: the clip's samples, kept alive by the output
    float gain = 0.0f;                            // Start
    AudioGroup group = NoAudioGroup;              // Start
    float rate = 1.0f;                            // Start: playback speed, 1 as recorded
};

class AudioCommandQueue {
  public:
    static constexpr std::size_t Capacity = 16384;

    AudioCommandQueue() : _queue(Capacity) {}

    // Producer thread only.
    bool TryPush(const AudioCommand& command) { return _queue.try_enqueue(command); }
    // Consumer thread only.
    bool TryPop(AudioCommand& command) { return _queue.try_dequeue(command); }

  private:
    moodycamel::ReaderWriterQueue<AudioCommand> _queue;
};

}  // namespace volley
