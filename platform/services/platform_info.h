#pragma once
// The platform the game runs on. Desktop Linux by default; tests switch it to check behaviour that
// depends on the platform (file access, the mobile haptics bridge).
namespace volley {

enum class RuntimePlatform {
    LinuxPlayer,
    Android,
    IPhonePlayer,
    WebGLPlayer,
    WSAPlayerX86,
    WSAPlayerX64,
    WSAPlayerARM,
    PS4
};

namespace Platform {
RuntimePlatform Current();
void SetCurrent(RuntimePlatform platform);
}  // namespace Platform

}  // namespace volley
