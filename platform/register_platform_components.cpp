/*
 * Connects names in the scene description to the engine code that handles them. One public
 * function hands over a reader for each asset section and registers the built-in component types
 * under string names. The materials reader is defined here, while those for clips and mixers come
 * from the audio headers. It runs only when called with its section, checks each entry and puts
 * the colours in the shared material library.
 */
#include "platform/register_platform_components.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/feedback/feedback_player.h"
#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics_settings.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/adaptive_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/camera_fit.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/object_switch.h"
#include "platform/ui/quit_control.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/slider_value_text.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace volley {

namespace {

// "materials": {"Name": [r, g, b] or [r, g, b, a], ...}
void ReadMaterials(const Json& section) {
    // An empty object passes and adds nothing; any other kind of value is refused before the loop
    // asks for keys.
    if (!section.is_object()) {
        throw FieldError("expected {\"Name\": [r, g, b, a], ...}");
    }
    for (auto it = section.begin(); it != section.end(); ++it) {
        const Json& rgba = it.value();
        // The array test is needed besides the size: an object such as {"r": 1, "g": 0, "b": 0}
        // also has size 3, but cannot be read by index.
        if (!rgba.is_array() || (rgba.size() != 3 && rgba.size() != 4)) {
            throw FieldError("material " + it.key() + ": expected [r, g, b] or [r, g, b, a]");
        }
        // Checking every channel before the first ReadFloat lets the error name the material: [1,
        // 0, "x"] stops here and adds no colour for that entry.
        for (const Json& channel : rgba) {
            if (!channel.is_number()) {
                throw FieldError("material " + it.key() + ": colour channels are numbers");
            }
        }
        // Index 3 is read only when it exists: [1, 0.5, 0] gets alpha 1, and [1, 0.5, 0, 0.25]
        // gets 0.25.
        const float alpha = rgba.size() == 4 ? ReadFloat(rgba[3]) : 1.0f;
        // A name already in the library gets the new colour and keeps its pointer, so components
        // holding that material see the change. Entries are added one by one, so those before a
        // faulty one stay added.
        MaterialLibrary::Instance().Add(
            it.key(), Color{ReadFloat(rgba[0]), ReadFloat(rgba[1]), ReadFloat(rgba[2]), alpha});
    }
}

}  // namespace

void RegisterPlatformComponents() {
    // Only the function is passed here; no section is read yet.
    RegisterAssetSection("materials", ReadMaterials);
    RegisterAssetSection("clips", ReadAudioClipSection);
    RegisterAssetSection("mixers", ReadAudioMixerSection);
    ComponentRegistry& registry = ComponentRegistry::Instance();
    // The string is the registered name and is separate from the C++ type, so renaming a class
    // need not change it.
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CylinderCollider>("CylinderCollider");
    registry.Register<PrismCollider>("PrismCollider");
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<PhysicsSettings>("PhysicsSettings");
    registry.Register<Text>("Text");
    registry.Register<Canvas>("Canvas");
    registry.Register<Graphic>("Graphic");
    registry.Register<Button>("Button");
    registry.Register<ObjectSwitch>("ObjectSwitch");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<AdaptiveRect>("AdaptiveRect");
    registry.Register<CameraFit>("CameraFit");
    registry.Register<Selectable>("Selectable");
    registry.Register<Slider>("Slider");
    registry.Register<Toggle>("Toggle");
    registry.Register<SliderValueText>("SliderValueText");
    registry.Register<QuitControl>("QuitControl");
    registry.Register<Camera>("Camera");
    registry.Register<Renderer>("Renderer");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<FeedbackPlayer>("FeedbackPlayer");
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace volley
