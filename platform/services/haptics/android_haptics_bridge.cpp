/*
 * Turns each request into the text of the calls it stands for and appends them to _calls in order.
 * Pulses and patterns parse the API level anew, so a changed operating-system text counts from the
 * next request. At the effects level they add two entries, one that builds the effect and one that
 * plays it, and below it a single entry.
 */
#include "platform/services/haptics/android_haptics_bridge.h"

#include <cctype>

namespace volley {
namespace {

constexpr int OneShotEffectsLevel = 26;

// Joins the durations into a bracketed list: {0, 50} gives "[0, 50]" and an empty pattern gives
// "[]".
std::string PatternText(const std::vector<long long>& pattern) {
    std::string text = "[";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(pattern[i]);
    }
    return text + "]";
}

}  // namespace

int ParseApiLevel(std::string_view operatingSystem) {
    const std::size_t marker = operatingSystem.find("API-");
    if (marker == std::string_view::npos) {
        return 0;
    }
    int level = 0;
    // Four digits are far beyond any API level and keep the number inside an int.
    for (std::size_t i = marker + 4, digits = 0; i < operatingSystem.size() && digits < 4; ++i, ++digits) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // outside ASCII can have.
        const auto c = static_cast<unsigned char>(operatingSystem[i]);
        if (!std::isdigit(c)) {
            break;
        }
        // For "API-26 (" the level goes from 0 to 2 and then to 2 * 10 + 6 = 26, and the space
        // ends the loop.
        level = level * 10 + (c - '0');
    }
    return level;
}

void AndroidHapticsBridge::ObtainHandles() {
    _calls.emplace_back("playerClass.currentActivity");
    _calls.emplace_back("currentActivity.getSystemService(vibrator)");
    _calls.emplace_back("currentActivity.getApplicationContext()");
    // Text without a marker gives level 0, which fails this test and leaves the effect class out.
    if (ApiLevel() >= OneShotEffectsLevel) {
        _calls.emplace_back("findClass(android.os.VibrationEffect)");
    }
}

void AndroidHapticsBridge::Vibrate(long long milliseconds) {
    if (ApiLevel() >= OneShotEffectsLevel) {
        _calls.push_back("VibrationEffect.createOneShot(" + std::to_string(milliseconds) + ", -1)");
        _calls.emplace_back("vibrator.vibrate(effect)");
    } else {
        _calls.push_back("vibrator.vibrate(" + std::to_string(milliseconds) + ")");
    }
}

void AndroidHapticsBridge::Vibrate(const std::vector<long long>& pattern, int repeat) {
    const std::string arguments = PatternText(pattern) + ", " + std::to_string(repeat);
    if (ApiLevel() >= OneShotEffectsLevel) {
        _calls.push_back("VibrationEffect.createWaveform(" + arguments + ")");
        _calls.emplace_back("vibrator.vibrate(effect)");
    } else {
        _calls.push_back("vibrator.vibrate(" + arguments + ")");
    }
}

void AndroidHapticsBridge::VibrateDefault() {
    _calls.emplace_back("host.defaultVibrate()");
}

void AndroidHapticsBridge::Cancel() {
    _calls.emplace_back("vibrator.cancel()");
}

bool AndroidHapticsBridge::HasVibrator() {
    _calls.emplace_back("Context.VIBRATOR_SERVICE");
    _calls.emplace_back("context.getSystemService(vibrator)");
    _calls.emplace_back("vibrator.hasVibrator()");
    // The answer is the flag given to the constructor; the entries above only record the lookup.
    return _hasVibrator;
}

}  // namespace volley
