#pragma once
// Named records on the device. Each identifier is one file under the base directory of a SaveGamePath
// ("{base}/{identifier}"; an identifier that is an absolute path is used as it is). On platforms without
// file access (IOSupported() false) the same text goes to the preference store, keyed by that path.
//
// A save serializes the record into memory on the calling thread: those bytes are the copy of the
// record that is stored, and a change to the object after Save returned is not. Everything after that
// runs on the writer thread (ReplaceFileInBackground), so that the frame that saves waits neither for the
// key derivation nor for the disk: when encoding is on, the bytes are Base64-wrapped and handed to the
// encoder with the encode password of the call (every save draws a new salt), and the result is stored
// as text in the given encoding (by default UTF-8 with a byte-order mark); the file is replaced
// atomically, so that a save that fails at any point, or a process killed during it, leaves the previous
// file whole. Saves land in the order they were made. Load, Exists, Delete, DeleteAll and the listings
// first wait for the pending writes, so they see every save made before them. A load never changes any
// file. An encoder given by the caller (not the Encoder setting) is known to live for the call only: it
// encodes before Save returns, and the file is written in the background as above. Without file access
// (the preference store) the whole save happens before Save returns.
//
// Errors: an empty identifier throws MissingArgumentError("identifier") before anything happens. File
// system errors (std::filesystem::filesystem_error) and decoding errors (crypto::CryptoError,
// crypto::Base64Error) pass to the caller; then Load raises no event. The exception: what fails on the
// writer thread after Save returned (the encoding, writing the file, a full disk, the flush or the
// rename) is told through TakeFinishedWrites of the resolved path; a folder that cannot be made or
// a folder at the path still throws from Save. A serializer that fails logs it and
// gives nothing, and Load returns the default value (and still raises LoadedEvent). A missing record is
// not an error: Load logs a warning and returns the default value without an event.
//
// Settings are process-wide and start at their defaults on first use: Serializer a new
// SaveGameJsonSerializer, Encoder a new SaveGameSimpleEncoder, DefaultEncoding UTF-8 with byte-order
// mark, Encode false, SavePath PersistentDataPath, EncodePassword the environment variable
// VOLLEY_SAVE_PASSWORD when set and not empty, else the built-in default. Setting Serializer, Encoder or
// DefaultEncoding to nothing restores the default on the next read. The password is never logged.
//
// Call from the main thread; the writer thread works on copies of its own (the bytes, the password, a
// share of the encoder).
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "save/save_game_encoder.h"
#include "save/save_game_path.h"
#include "save/save_game_serializer.h"
#include "save/text_encoding.h"

namespace volley {

// An argument that must be given was empty; ParamName() names it.
class MissingArgumentError : public std::invalid_argument {
  public:
    explicit MissingArgumentError(const std::string& paramName)
        : std::invalid_argument("Value cannot be null or empty. (Parameter '" + paramName + "')"),
          _paramName(paramName) {}
    const std::string& ParamName() const { return _paramName; }

  private:
    std::string _paramName;
};

// The record an event is about, valid only during the raise. Get<T>() is null for another type or when
// the load produced nothing.
struct SaveObject {
    const void* object = nullptr;
    const std::type_info* type = nullptr;

    template <class T>
    const T* Get() const {
        return type != nullptr && *type == typeid(T) ? static_cast<const T*>(object) : nullptr;
    }
    template <class T>
    static SaveObject Of(const T& value) {
        return SaveObject{&value, &typeid(T)};
    }
};

class SaveGame {
  public:
    SaveGame() = delete;

    // (record, identifier as the caller gave it), after each completed Save: the record is copied, its
    // encoding and file may still be with the writer thread.
    static inline Event<const SaveObject&, const std::string&> SavedEvent;
    // (value returned, identifier as the caller gave it), after each completed Load of a stored record.
    static inline Event<const SaveObject&, const std::string&> LoadedEvent;

    // Settings.
    static ISaveGameSerializer& Serializer();
    static void SetSerializer(std::shared_ptr<ISaveGameSerializer> serializer);
    static ISaveGameEncoder& Encoder();
    static void SetEncoder(std::shared_ptr<ISaveGameEncoder> encoder);
    static const TextEncoding& DefaultEncoding();
    static void SetDefaultEncoding(std::optional<TextEncoding> encoding);
    static bool Encode();
    static void SetEncode(bool encode);
    static SaveGamePath SavePath();
    static void SetSavePath(SaveGamePath path);
    static const std::string& EncodePassword();
    // Nothing reads the configuration (VOLLEY_SAVE_PASSWORD, else the default) again on next use.
    static void SetEncodePassword(std::optional<std::string> password);

    // Save. A missing serializer or encoding is taken from the settings; the encoder must be given when
    // encode is true.
    template <save::SaveRecord T>
    static void Save(const std::string& identifier, const T& obj, bool encode,
                     ISaveGameSerializer* serializer, ISaveGameEncoder* encoder, const TextEncoding* encoding,
                     SaveGamePath path) {
        CheckIdentifier(identifier);
        ISaveGameSerializer& s = serializer != nullptr ? *serializer : Serializer();
        const TextEncoding& e = encoding != nullptr ? *encoding : DefaultEncoding();
        if (encode && encoder == nullptr) {
            throw MissingArgumentError("encoder");
        }
        const std::string resolved = PrepareSave(identifier, path);
        std::string bytes;
        s.Serialize(obj, bytes, e);
        Store(resolved, std::move(bytes), encode, encoder, e);
        SavedEvent.Raise(SaveObject::Of(obj), identifier);
    }
    template <save::SaveRecord T>
    static void Save(const std::string& identifier, const T& obj) {
        Save(identifier, obj, Encode(), nullptr, &Encoder(), nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static void Save(const std::string& identifier, const T& obj, bool encode) {
        Save(identifier, obj, encode, nullptr, &Encoder(), nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static void Save(const std::string& identifier, const T& obj, ISaveGameSerializer& serializer) {
        Save(identifier, obj, Encode(), &serializer, &Encoder(), nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static void Save(const std::string& identifier, const T& obj, ISaveGameEncoder& encoder) {
        Save(identifier, obj, Encode(), nullptr, &encoder, nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static void Save(const std::string& identifier, const T& obj, const TextEncoding& encoding) {
        Save(identifier, obj, Encode(), nullptr, &Encoder(), &encoding, SavePath());
    }
    template <save::SaveRecord T>
    static void Save(const std::string& identifier, const T& obj, SaveGamePath path) {
        Save(identifier, obj, Encode(), nullptr, &Encoder(), nullptr, path);
    }
    // A pointer would otherwise turn into the bool `encode`.
    template <class T, class P>
    static void Save(const std::string&, const T&, P*) = delete;

    // Load with a default value: the stored record, or defaultValue when none is stored or the
    // serializer produced nothing.
    template <save::SaveRecord T>
    static T Load(const std::string& identifier, T defaultValue, bool encode, ISaveGameSerializer* serializer,
                  ISaveGameEncoder* encoder, const TextEncoding* encoding, SaveGamePath path) {
        return *LoadOrNothing<T>(identifier, std::optional<T>(std::move(defaultValue)), encode, serializer,
                                 encoder, encoding, path);
    }
    template <save::SaveRecord T>
    static T Load(const std::string& identifier, T defaultValue) {
        return Load(identifier, std::move(defaultValue), Encode(), nullptr, &Encoder(), nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static T Load(const std::string& identifier, T defaultValue, bool encode) {
        return Load(identifier, std::move(defaultValue), encode, nullptr, &Encoder(), nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static T Load(const std::string& identifier, T defaultValue, ISaveGameSerializer& serializer) {
        return Load(identifier, std::move(defaultValue), Encode(), &serializer, &Encoder(), nullptr,
                    SavePath());
    }
    template <save::SaveRecord T>
    static T Load(const std::string& identifier, T defaultValue, ISaveGameEncoder& encoder) {
        return Load(identifier, std::move(defaultValue), Encode(), nullptr, &encoder, nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static T Load(const std::string& identifier, T defaultValue, const TextEncoding& encoding) {
        return Load(identifier, std::move(defaultValue), Encode(), nullptr, &Encoder(), &encoding,
                    SavePath());
    }
    template <save::SaveRecord T>
    static T Load(const std::string& identifier, T defaultValue, SaveGamePath path) {
        return Load(identifier, std::move(defaultValue), Encode(), nullptr, &Encoder(), nullptr, path);
    }

    // Load without a default value (Load<T>(identifier, ...)): nothing when no record is stored or the
    // serializer produced nothing.
    template <save::SaveRecord T>
    static std::optional<T> Load(const std::string& identifier) {
        return LoadOrNothing<T>(identifier, std::nullopt, Encode(), nullptr, &Encoder(), nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static std::optional<T> Load(const std::string& identifier, bool encode) {
        return LoadOrNothing<T>(identifier, std::nullopt, encode, nullptr, &Encoder(), nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static std::optional<T> Load(const std::string& identifier, ISaveGameSerializer& serializer) {
        return LoadOrNothing<T>(identifier, std::nullopt, Encode(), &serializer, &Encoder(), nullptr,
                                SavePath());
    }
    template <save::SaveRecord T>
    static std::optional<T> Load(const std::string& identifier, ISaveGameEncoder& encoder) {
        return LoadOrNothing<T>(identifier, std::nullopt, Encode(), nullptr, &encoder, nullptr, SavePath());
    }
    template <save::SaveRecord T>
    static std::optional<T> Load(const std::string& identifier, const TextEncoding& encoding) {
        return LoadOrNothing<T>(identifier, std::nullopt, Encode(), nullptr, &Encoder(), &encoding,
                                SavePath());
    }
    template <save::SaveRecord T>
    static std::optional<T> Load(const std::string& identifier, SaveGamePath path) {
        return LoadOrNothing<T>(identifier, std::nullopt, Encode(), nullptr, &Encoder(), nullptr, path);
    }

    // True when a directory or a file is at the resolved path (without file access: the preference key).
    static bool Exists(const std::string& identifier);
    static bool Exists(const std::string& identifier, SaveGamePath path);
    // Removes the record; a missing one is not an error.
    static void Delete(const std::string& identifier);
    static void Delete(const std::string& identifier, SaveGamePath path);
    // Removes every file and folder in the base directory (the folder itself stays); without file access,
    // every preference key. Clear is the same operation.
    static void DeleteAll();
    static void DeleteAll(SaveGamePath path);
    static void Clear();
    static void Clear(SaveGamePath path);
    // Files (or folders) directly in the folder the identifier names, sorted by name; empty when it names
    // no folder. An empty identifier lists the base directory.
    static std::vector<std::filesystem::directory_entry> GetFiles();
    static std::vector<std::filesystem::directory_entry> GetFiles(const std::string& identifier);
    static std::vector<std::filesystem::directory_entry> GetFiles(const std::string& identifier,
                                                                  SaveGamePath path);
    static std::vector<std::filesystem::directory_entry> GetDirectories();
    static std::vector<std::filesystem::directory_entry> GetDirectories(const std::string& identifier);
    static std::vector<std::filesystem::directory_entry> GetDirectories(const std::string& identifier,
                                                                        SaveGamePath path);

    // Whether the platform gives file access: false on WebGL, the Windows Store players and PS4.
    static bool IOSupported();
    // Whether an identifier is a path of its own: rooted, and a valid full path.
    static bool IsFilePath(const std::string& str);
    // The path an identifier is stored under.
    static std::string ResolvePath(const std::string& identifier, SaveGamePath path);

  private:
    template <save::SaveRecord T>
    static std::optional<T> LoadOrNothing(const std::string& identifier, std::optional<T> defaultValue,
                                          bool encode, ISaveGameSerializer* serializer,
                                          ISaveGameEncoder* encoder, const TextEncoding* encoding,
                                          SaveGamePath path) {
        CheckIdentifier(identifier);
        ISaveGameSerializer& s = serializer != nullptr ? *serializer : Serializer();
        const TextEncoding& e = encoding != nullptr ? *encoding : DefaultEncoding();
        if (encode && encoder == nullptr) {
            throw MissingArgumentError("encoder");
        }
        const std::string resolved = ResolvePath(identifier, path);
        RemoveLeftovers(resolved);
        if (!ExistsResolved(resolved)) {
            WarnMissing(identifier);
            return defaultValue;
        }
        const std::string bytes = Fetch(resolved, encode, encoder, e);
        std::optional<T> result = s.Deserialize<T>(bytes, e);
        if (!result) {
            result = std::move(defaultValue);
        }
        LoadedEvent.Raise(result ? SaveObject::Of(*result) : SaveObject{}, identifier);
        return result;
    }

    static void CheckIdentifier(const std::string& identifier);
    // Resolves the path and creates the folders above it.
    static std::string PrepareSave(const std::string& identifier, SaveGamePath path);
    // Writes the serialized bytes to the file or the preference store, encoded when asked; with file
    // access, on the writer thread.
    static void Store(const std::string& resolved, std::string bytes, bool encode, ISaveGameEncoder* encoder,
                      const TextEncoding& encoding);
    // The serialized bytes of the stored record, decoded when asked.
    static std::string Fetch(const std::string& resolved, bool encode, ISaveGameEncoder* encoder,
                             const TextEncoding& encoding);
    static bool ExistsResolved(const std::string& resolved);
    // Removes the temporary files of the record that a process killed while saving left beside it. The
    // game loads its record at start-up, so a run that never saves cleans up too.
    static void RemoveLeftovers(const std::string& resolved);
    static void WarnMissing(const std::string& identifier);
};

}  // namespace volley
