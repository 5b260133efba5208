#pragma once
// Something drawn with a material: a mesh, a line, a particle effect. Setting the material changes the
// look from the next drawing on. The material is a shared asset (see material.h); the renderer only
// points at it. A disabled renderer, or one on an inactive object, is not drawn.
#include <string>

#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Renderer : public Component {
  public:
    Material* material() const { return _material; }
    void SetMaterial(Material* material) { _material = material; }
    // Whether the renderer takes part in drawing now.
    bool isVisible() const { return isActiveAndEnabled() && _material != nullptr; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("material", &Renderer::_material);
    }

  private:
    Material* _material = nullptr;
};

// Draws a mesh asset, named as the desktop renderer knows it ("Cube", "Sphere", "Cylinder", ...).
class MeshRenderer : public Renderer {
  public:
    const std::string& mesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Renderer::Reflect(type);
        type.Field("mesh", &MeshRenderer::_mesh);
    }

  private:
    std::string _mesh = "Cube";
};

}  // namespace volley
