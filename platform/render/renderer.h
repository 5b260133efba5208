#pragma once
// Something drawn with a material: a mesh, a line, a particle effect. Setting the material changes the
// look from the next drawing on. The material is a shared asset (see material.h); the renderer only
// points at it. A disabled renderer, or one on an inactive object, is not drawn.
//
// Renderers join their scene's render world when they are enabled and leave it when they are disabled,
// so drawing never searches the scene. A plain Renderer beside a ParticleSystem draws its particles.
#include <optional>
#include <string>

#include "platform/render/material.h"
#include "platform/render/mesh_registry.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class RenderWorld;

class Renderer : public Component {
  public:
    enum class Kind { Particles, Mesh, Line };

    Renderer() = default;
    Renderer(const Renderer& other) : Component(other), _material(other._material), _color(other._color) {}

    Material* material() const { return _material; }
    void SetMaterial(Material* material) { _material = material; }
    // Whether the renderer takes part in drawing now.
    bool isVisible() const { return isActiveAndEnabled() && _material != nullptr; }

    // A colour of this renderer's own that replaces the material's in drawing (the material stays
    // shared and unchanged); cleared, the material's colour is drawn again.
    void SetColor(const Color& color) { _color = color; }
    void ClearColor() { _color.reset(); }
    // The colour drawn: the renderer's own, or else the material's (white without a material).
    Color color() const {
        return _color ? *_color : (_material != nullptr ? _material->color : Color{1.0f, 1.0f, 1.0f, 1.0f});
    }

    virtual Kind kind() const { return Kind::Particles; }

    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("material", &Renderer::_material);
    }

  private:
    friend class RenderWorld;
    Material* _material = nullptr;
    std::optional<Color> _color;
    int _worldIndex = -1;  // place in the render world's list, -1 when not in it
};

// Draws one of the meshes of the mesh registry ("Cube", "Sphere", "Cylinder", "Prism", "Quad") with its
// object's world matrix.
class MeshRenderer : public Renderer {
  public:
    MeshId mesh() const { return _mesh; }
    void SetMesh(MeshId mesh) { _mesh = mesh; }
    Kind kind() const override { return Kind::Mesh; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Renderer::Reflect(type);
        type.Field("mesh", &MeshRenderer::_mesh);
    }

  private:
    MeshId _mesh;
};

}  // namespace volley
