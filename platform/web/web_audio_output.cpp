#include "platform/web/web_audio_output.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace volley::web {
namespace {

WebAudioOutput* g_output = nullptr;

// Makes the context and its output; returns the context's sample rate, 0 without Web Audio. The output
// is our audio worklet (audio_worklet.js) where the browser has worklets (a secure context) and its
// module loads: it asks for blocks of `blockFrames` frames through its port, and each is rendered here
// into the buffer it handed back (or a new one) and transferred to it. Elsewhere, or when the module
// cannot load, a script processor of `scriptFrames` frames asks for the mix itself. Either copies the
// interleaved mix into two channels. Module.volleyAudio.ready settles when the output is chosen.
// clang-format off
EM_JS(int, volley_audio_open, (int blockFrames, int queuedBlocks, int scriptFrames), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try { context = new Context(); } catch (e) { return 0; }
    var audio = { context: context, node: null, path: "", underruns: 0, closed: false };
    // Renders `frames` frames of the mix into `buffer` (silence once the output is gone).
    audio.fill = function(buffer, frames) {
        var block = new Float32Array(buffer, 0, 2 * frames);
        var at = Module._volley_audio_render(frames) >> 2;
        if (at === 0) block.fill(0); else block.set(HEAPF32.subarray(at, at + 2 * frames));
    };
    audio.useWorklet = function() {
        if (audio.closed) return;
        var node = new AudioWorkletNode(context, "volley-output", {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
            processorOptions: { blockFrames: blockFrames, queuedBlocks: queuedBlocks } });
        node.port.onmessage = function(event) {
            var blocks = [];
            for (var i = 0; i < event.data.wanted; ++i) {
                var buffer = event.data.buffers[i] || new ArrayBuffer(8 * blockFrames);
                audio.fill(buffer, blockFrames);
                blocks.push(buffer);
            }
            audio.underruns = event.data.underruns;
            node.port.postMessage(blocks, blocks);
        };
        node.connect(context.destination);
        audio.node = node;
        audio.path = "worklet";
    };
    audio.useScriptProcessor = function() {
        if (audio.closed) return;
        var processor = context.createScriptProcessor(scriptFrames, 0, 2);
        processor.onaudioprocess = function(event) {
            var left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
            var count = left.length;
            var at = Module._volley_audio_render(count) >> 2;
            if (at === 0) { left.fill(0); right.fill(0); return; }
            var mix = HEAPF32.subarray(at, at + 2 * count);
            for (var i = 0; i < count; ++i) { left[i] = mix[2 * i]; right[i] = mix[2 * i + 1]; }
        };
        processor.connect(context.destination);
        audio.node = processor;
        audio.path = "script-processor";
    };
    if (context.audioWorklet && typeof AudioWorkletNode === "function") {
        audio.ready = context.audioWorklet.addModule("audio_worklet.js").then(audio.useWorklet)
            .catch(function(error) {
                console.warn("volley: the audio worklet did not load (" + error + "): a script processor plays");
                audio.useScriptProcessor();
            });
    } else {
        audio.useScriptProcessor();
        audio.ready = Promise.resolve();
    }
    audio.resume = function() { if (context.state !== "running" && !Module.volleyAudioSuspended) context.resume(); };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        document.addEventListener(type, audio.resume, true);
    });
    Module.volleyAudio = audio;
    return context.sampleRate | 0;
});

EM_JS(void, volley_audio_suspend, (int suspended), {
    var audio = Module.volleyAudio;
    if (!audio) return;
    Module.volleyAudioSuspended = !!suspended;
    if (suspended) audio.context.suspend(); else audio.resume();
});

EM_JS(void, volley_audio_close, (), {
    var audio = Module.volleyAudio;
    if (!audio) return;
    audio.closed = true;
    if (audio.node) {
        if (audio.node.port) audio.node.port.onmessage = null; else audio.node.onaudioprocess = null;
        audio.node.disconnect();
    }
    audio.context.close();
    Module.volleyAudio = null;
});
// clang-format on

}  // namespace

std::unique_ptr<WebAudioOutput> WebAudioOutput::Open(const std::filesystem::path& dataFolder) {
    if (g_output != nullptr) {
        return nullptr;  // one context per page
    }
    const int rate = volley_audio_open(BlockFrames, QueuedBlocks, ScriptProcessorFrames);
    if (rate <= 0) {
        return nullptr;
    }
    std::unique_ptr<WebAudioOutput> output(new WebAudioOutput());
    output->_mix = std::make_unique<MixingAudioOutput>(rate, Channels, dataFolder);
    output->_mix->Preload();
    g_output = output.get();
    return output;
}

WebAudioOutput::~WebAudioOutput() {
    // The callback is detached first, so the page cannot ask for samples once the mixer, destroyed
    // after this body, is gone.
    volley_audio_close();
    g_output = nullptr;
}

VoiceHandle WebAudioOutput::Play(const AudioClip& clip, float gain, AudioGroup group, float rate) {
    return _mix->Play(clip, gain, group, rate);
}

void WebAudioOutput::Stop(VoiceHandle voice) {
    _mix->Stop(voice);
}

void WebAudioOutput::SetGroupGain(AudioGroup group, float gain) {
    _mix->SetGroupGain(group, gain);
}

void WebAudioOutput::SetSuspended(bool suspended) {
    if (suspended == _suspended) {
        return;
    }
    _suspended = suspended;
    volley_audio_suspend(suspended ? 1 : 0);
}

float* WebAudioOutput::Render(int frames) {
    const auto count = static_cast<std::size_t>(std::max(0, frames));
    // The pointer returned below holds until the next Render resizes the buffer; 2048 frames take
    // 4096 floats.
    _buffer.resize(count * Channels);
    _mix->Render(_buffer.data(), count);
    return _buffer.data();
}

}  // namespace volley::web

// C linkage gives the page's script a plain name to call, with a leading underscore, and
// EMSCRIPTEN_KEEPALIVE stops the linker from dropping a function that no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE float* volley_audio_render(int frames) {
    return volley::web::g_output != nullptr ? volley::web::g_output->Render(frames) : nullptr;
}
