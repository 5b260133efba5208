#include "platform/web/web_audio_output.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace volley::web {
namespace {

WebAudioOutput* g_output = nullptr;

// Makes the context and its processor; returns the context's sample rate, 0 without Web Audio. The
// processor copies the interleaved mix into the two channels of each buffer.
// clang-format off
EM_JS(int, volley_audio_open, (int frames), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try { context = new Context(); } catch (e) { return 0; }
    var processor = context.createScriptProcessor(frames, 0, 2);
    processor.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
        var count = left.length;
        var at = Module._volley_audio_render(count) >> 2;
        if (at === 0) { left.fill(0); right.fill(0); return; }
        var mix = HEAPF32.subarray(at, at + 2 * count);
        for (var i = 0; i < count; ++i) { left[i] = mix[2 * i]; right[i] = mix[2 * i + 1]; }
    };
    processor.connect(context.destination);
    var resume = function() { if (context.state !== "running" && !Module.volleyAudioSuspended) context.resume(); };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        document.addEventListener(type, resume, true);
    });
    Module.volleyAudio = { context: context, processor: processor, resume: resume };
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
    audio.processor.onaudioprocess = null;
    audio.processor.disconnect();
    audio.context.close();
    Module.volleyAudio = null;
});
// clang-format on

}  // namespace

std::unique_ptr<WebAudioOutput> WebAudioOutput::Open(const std::filesystem::path& dataFolder) {
    if (g_output != nullptr) {
        return nullptr;  // one context per page
    }
    const int rate = volley_audio_open(FramesPerCallback);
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
    _buffer.resize(count * Channels);
    _mix->Render(_buffer.data(), count);
    return _buffer.data();
}

}  // namespace volley::web

extern "C" EMSCRIPTEN_KEEPALIVE float* volley_audio_render(int frames) {
    return volley::web::g_output != nullptr ? volley::web::g_output->Render(frames) : nullptr;
}
