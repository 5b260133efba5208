/*
 * Keeps the platform in one function-local static, created on first use, which Current reads and
 * SetCurrent overwrites.
 */
#include "platform/services/platform_info.h"

namespace volley::Platform {
namespace {
RuntimePlatform& Stored() {
    static RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    return platform;
}
}  // namespace

RuntimePlatform Current() {
    return Stored();
}
void SetCurrent(RuntimePlatform platform) {
    Stored() = platform;
}

}  // namespace volley::Platform
