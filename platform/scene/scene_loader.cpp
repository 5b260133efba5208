/*
 * Turns a scene description in JSON text into a validated Scene that has not begun. The text is
 * parsed under a nesting limit, then a loader walks the tree twice: first it creates objects and
 * attaches components with their default state, then it fills in the component fields, when every
 * object a reference may name already exists. The scene's own validation runs last. A fault found
 * on the way is turned into a SceneLoadError that carries its place, and the half-built scene is
 * destroyed as the error unwinds. Asset sections go to readers that other code must have
 * registered by name before the load.
 */
#include "platform/scene/scene_loader.h"

#include <fmt/format.h>

#include <unordered_map>

#include "platform/scene/component_registry.h"
#include "platform/services/read_regular_file.h"

namespace volley {
namespace {

// The description nests a handful of levels (objects in children lists, fields, vectors); a text nested
// deeper is refused while it is parsed, before anything recurses over it (building, messages).
constexpr int MaxNesting = 64;
// Far more than any scene needs; a larger file is a mistake (or a device that never ends).
constexpr std::size_t MaxSceneBytes = 16u << 20;

// The map is a function-local static, built on first use, so a registration made during the static
// initialization of another source file still finds it constructed.
std::unordered_map<std::string, AssetSectionReader>& AssetSections() {
    static std::unordered_map<std::string, AssetSectionReader> sections;
    return sections;
}

// A component that is attached but whose fields are not read yet. The description points into the
// parsed JSON tree, so that tree must stay alive and unmodified until Build returns.
struct Pending {
    Component* component;
    const Json* description;
    std::string location;
};

class Loader : public ReferenceResolver {
  public:
    Loader(std::string source) : _source(std::move(source)) {}

    // Good for one call per Loader: the finished scene is moved out and the pending list is not
    // cleared.
    std::unique_ptr<Scene> Build(const Json& root) {
        _scene = std::make_unique<Scene>();
        if (!root.is_object()) {
            Fail("", "", "", "the description must be a JSON object");
        }
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() != "objects" && it.key() != "templates" && it.key() != "assets") {
                Fail("/" + it.key(), "", "", "unknown key \"" + it.key() + "\"");
            }
        }
        // Assets are read before any object is created, wherever the key stands in the file; their
        // readers cannot count on objects of this scene.
        if (root.contains("assets")) {
            ReadAssets(root["assets"]);
        }
        // The order is fixed here and does not follow the file: templates are built first, then
        // objects. Either section may be absent.
        for (const char* section : {"templates", "objects"}) {
            if (!root.contains(section)) {
                continue;
            }
            const Json& list = root[section];
            const std::string location = std::string("/") + section;
            if (!list.is_array()) {
                Fail(location, "", "", "expected a list of objects");
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                BuildObject(list[i], nullptr, location + "/" + std::to_string(i), section[0] == 't');
            }
        }
        // Reading fields only now lets a component refer to an object described further down, or
        // to a template, without any ordering rule for the file.
        for (const Pending& pending : _pending) {
            ReadFields(pending);
        }
        // Fail throws out of Validate, so the first faulty component ends the load. A component
        // that did not come from the description has no pending entry, and is reported with its
        // object path but the location "/".
        _scene->Validate([this](const Component& component, const ComponentFault& fault) {
            const Pending* pending = PendingOf(component);
            Fail(pending ? pending->location : "", ObjectPathOf(component.gameObject()), fault.field,
                 fault.what());
        });
        return std::move(_scene);
    }

    // Absolute and template paths are looked up in the whole scene, any other path from the object
    // whose component is being read. Outside ReadFields there is no such object, and a relative
    // path gives nullptr.
    GameObject* ResolveObject(const std::string& path) override {
        if (path.starts_with("/") || path.starts_with("template:")) {
            return _scene->Find(path);
        }
        return _owner != nullptr ? _owner->Find(path) : nullptr;
    }

  private:
    // A linear search is enough, since it runs at most once per load, when validation has already
    // failed.
    const Pending* PendingOf(const Component& component) const {
        for (const Pending& pending : _pending) {
            if (pending.component == &component) {
                return &pending;
            }
        }
        return nullptr;
    }

    // Empty parts are left out. A layer of 40 on the first object "/A" of scene.json gives
    // "scene.json: at /objects/0/layer, object /A, field layer: a layer is 0 to 31".
    [[noreturn]] void Fail(const std::string& location, const std::string& objectPath,
                           const std::string& field, const std::string& message) const {
        std::string text = _source + ": at " + (location.empty() ? "/" : location);
        if (!objectPath.empty()) {
            text += ", object " + objectPath;
        }
        if (!field.empty()) {
            text += ", field " + field;
        }
        throw SceneLoadError(text + ": " + message);
    }

    void ReadAssets(const Json& assets) {
        if (!assets.is_object()) {
            Fail("/assets", "", "", "expected an object of asset sections");
        }
        for (auto it = assets.begin(); it != assets.end(); ++it) {
            auto reader = AssetSections().find(it.key());
            if (reader == AssetSections().end()) {
                Fail("/assets/" + it.key(), "", "", "unknown asset section \"" + it.key() + "\"");
            }
            try {
                reader->second(it.value());
            } catch (const FieldError& error) {
                Fail("/assets/" + it.key(), "", "", error.what());
            } catch (const Json::exception& error) {
                Fail("/assets/" + it.key(), "", "", error.what());
            }
        }
    }

    // Recurses into the children, parents before children; the nesting limit of the parser is what
    // bounds the recursion.
    void BuildObject(const Json& desc, GameObject* parent, const std::string& location, bool isTemplate) {
        if (!desc.is_object()) {
            Fail(location, "", "", "expected an object description");
        }
        // The order of the tests matters: the value is taken as a string only once it is known to
        // be one.
        if (!desc.contains("name") || !desc["name"].is_string() || desc["name"].get<std::string>().empty()) {
            Fail(location, "", "name", "every object needs a non-empty name");
        }
        const std::string name = desc["name"].get<std::string>();
        // The slash separates the names in object paths, so a name holding one could not be found
        // by path.
        if (name.find('/') != std::string::npos) {
            Fail(location, "", "name", "an object name cannot contain '/'");
        }
        // Only the root of a template goes through CreateTemplate. Its descendants are ordinary
        // children of that root, so isTemplate has no effect once there is a parent.
        GameObject* object = parent != nullptr ? _scene->CreateObject(name, parent)
                             : isTemplate      ? _scene->CreateTemplate(name)
                                               : _scene->CreateObject(name, nullptr);
        const std::string path = object->Path();
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            const std::string at = location + "/" + key;
            try {
                // Already handled above; the empty branch keeps the key from being refused as
                // unknown.
                if (key == "name") {
                } else if (key == "active") {
                    bool active = true;
                    FieldCodec<bool>::Read(active, value, *this);
                    object->SetActive(active);
                } else if (key == "layer") {
                    int layer = 0;
                    FieldCodec<int>::Read(layer, value, *this);
                    if (layer < 0 || layer > 31) {
                        // Caught by the handler below, which adds the location and the object
                        // path.
                        throw FieldError("a layer is 0 to 31");
                    }
                    object->SetLayer(layer);
                } else if (key == "position") {
                    object->SetLocalPosition(ReadVector3(value));
                } else if (key == "rotation") {
                    object->SetLocalEulerAngles(ReadVector3(value));
                } else if (key == "scale") {
                    object->SetLocalScale(ReadVector3(value));
                } else if (key != "components" && key != "children") {
                    Fail(at, path, key, "unknown key \"" + key + "\"");
                }
            } catch (const FieldError& error) {
                Fail(at, path, key, error.what());
            }
        }
        // Components and children wait until the loop over the keys is done, so the object's
        // active flag, layer and transform are set before anything is attached, whatever the order
        // of the keys.
        if (desc.contains("components")) {
            const Json& components = desc["components"];
            if (!components.is_array()) {
                Fail(location + "/components", path, "components", "expected a list of components");
            }
            for (std::size_t i = 0; i < components.size(); ++i) {
                BuildComponent(components[i], object, location + "/components/" + std::to_string(i));
            }
        }
        if (desc.contains("children")) {
            const Json& children = desc["children"];
            if (!children.is_array()) {
                Fail(location + "/children", path, "children", "expected a list of objects");
            }
            for (std::size_t i = 0; i < children.size(); ++i) {
                BuildObject(children[i], object, location + "/children/" + std::to_string(i), isTemplate);
            }
        }
    }

    // Only creates and attaches the component. Its fields, "enabled" included, stay at their
    // defaults until ReadFields.
    void BuildComponent(const Json& desc, GameObject* object, const std::string& location) {
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
            Fail(location, object->Path(), "type", "a component needs a \"type\"");
        }
        const std::string typeName = desc["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        if (type == nullptr) {
            Fail(location + "/type", object->Path(), "type", "unknown component type \"" + typeName + "\"");
        }
        std::unique_ptr<Component> component = type->create();
        Component* raw = object->AttachComponent(std::move(component));
        _pending.push_back(Pending{raw, &desc, location});
    }

    // Applies the description's keys in the order the JSON object iterates them, and sets the
    // owner that relative references start from.
    void ReadFields(const Pending& pending) {
        Component& component = *pending.component;
        GameObject* object = component.gameObject();
        const ComponentType& type = *component.type();
        _owner = object;
        for (auto it = pending.description->begin(); it != pending.description->end(); ++it) {
            const std::string& key = it.key();
            const std::string at = pending.location + "/" + key;
            if (key == "type") {
                continue;
            }
            try {
                // Handled for every component type ahead of the field lookup, so a registered
                // field of the same name would never be reached from here.
                if (key == "enabled") {
                    bool enabled = true;
                    FieldCodec<bool>::Read(enabled, it.value(), *this);
                    component.SetEnabled(enabled);
                    continue;
                }
                const FieldInfo* field = type.FindField(key);
                if (field == nullptr) {
                    Fail(at, object->Path(), key,
                         "the component " + type.name + " has no field \"" + key + "\"");
                }
                field->read(component, it.value(), *this);
            } catch (const FieldError& error) {
                Fail(at, object->Path(), key, error.what());
            } catch (const Json::exception& error) {
                Fail(at, object->Path(), key, error.what());
            }
        }
        _owner = nullptr;
    }

    std::string _source;
    std::unique_ptr<Scene> _scene;
    std::vector<Pending> _pending;
    GameObject* _owner = nullptr;
};

// Line and column of a byte offset, for parse errors.
std::string LineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

// Builds the JSON value like nlohmann's own parser, but stops at MaxNesting levels and keeps the place
// of a syntax error or of a number out of range (which the library would throw without its place).
class DepthLimitedParser : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    // False turns off the exceptions of the base class. sax_parse takes the handler's type as a
    // template parameter, so the functions below replace those of the base without being virtual.
    explicit DepthLimitedParser(Json& root) : Base(root, false) {}

    // Enter is tested first, so a level too deep never reaches the tree; returning false stops the
    // parse.
    bool start_object(std::size_t count) { return Enter() && Base::start_object(count); }
    bool end_object() {
        --_depth;
        return Base::end_object();
    }
    bool start_array(std::size_t count) { return Enter() && Base::start_array(count); }
    bool end_array() {
        --_depth;
        return Base::end_array();
    }
    // A template because the library passes different exception types, for syntax errors and for
    // numbers out of range.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& exception) {
        errorByte = position;
        error = exception.what();
        return false;
    }

    // Needed beside the error text: stopping from start_object or start_array does not lead to a
    // parse_error call, so the caller could not otherwise tell why the parse ended.
    bool tooDeep = false;
    std::size_t errorByte = 0;
    std::string error;

  private:
    bool Enter() {
        // Level 64 is still accepted and level 65 stops the parse. The count is not restored then,
        // as the parser is of no further use.
        if (++_depth > MaxNesting) {
            tooDeep = true;
            return false;
        }
        return true;
    }
    int _depth = 0;
};

}  // namespace

// Registering a name again replaces the earlier reader.
void RegisterAssetSection(const std::string& name, AssetSectionReader reader) {
    AssetSections()[name] = std::move(reader);
}

std::unique_ptr<Scene> LoadSceneText(const std::string& text, const std::string& sourceName) {
    // Must outlive the loader's Build, which keeps pointers into it.
    Json root;
    DepthLimitedParser parser(root);
    if (!Json::sax_parse(text, &parser) || parser.tooDeep) {
        if (parser.tooDeep) {
            throw SceneLoadError(sourceName + ": not a scene description: nested deeper than " +
                                 std::to_string(MaxNesting) + " levels");
        }
        // The parser reports a position counted from 1, so one is taken off to get an offset:
        // position 5 becomes offset 4. Zero is kept as it is, because subtracting from it would
        // wrap to a huge unsigned value and point at the end of the text.
        throw SceneLoadError(sourceName + ": at " +
                             LineAndColumn(text, parser.errorByte == 0 ? 0 : parser.errorByte - 1) +
                             ": not valid JSON (" + parser.error + ")");
    }
    Loader loader(sourceName);
    return loader.Build(root);
}

std::unique_ptr<Scene> LoadSceneFile(const std::string& path) {
    RegularFileRead file = ReadRegularFile(path, MaxSceneBytes);
    if (!file.bytes) {
        // The reader's problem text continues the sentence that begins with "the path".
        throw SceneLoadError(path + ": cannot read the scene description: the path " + file.problem);
    }
    return LoadSceneText(*file.bytes, path);
}

}  // namespace volley
