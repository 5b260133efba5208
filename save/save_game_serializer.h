#pragma once
// Writes a record as bytes and reads it back. The store calls one serializer once per save or load.
//
// Contract: Serialize appends to `stream` (a stream that is still empty is "at its start", where text
// serializers write the encoding's preamble). Deserialize reads one record from all of `stream`.
// Neither passes an error on: a failure is written to the log, Serialize then leaves whatever it wrote,
// and Deserialize returns nothing. Implementations hold no state, so one instance serves any number of
// calls on any thread.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "save/save_node.h"
#include "save/text_encoding.h"

namespace volley {

class ISaveGameSerializer {
  public:
    virtual ~ISaveGameSerializer() = default;

    template <save::SaveRecord T>
    void Serialize(const T& obj, std::string& stream, const TextEncoding& encoding) {
        try {
            SerializeNode(save::ToNode(obj), stream, encoding);
        } catch (const std::exception& e) {
            Debug::LogException(std::string(Name()) + ": cannot write the record: " + e.what());
        }
    }

    template <save::SaveRecord T>
    std::optional<T> Deserialize(std::string_view stream, const TextEncoding& encoding) {
        try {
            const std::optional<save::SaveNode> node = DeserializeNode(stream, encoding);
            if (!node || node->is_null()) {
                return std::nullopt;
            }
            T record{};
            save::ReadReport report;
            if (!save::FromNode(*node, record, report, "")) {
                Debug::LogError(std::string(Name()) + ": the saved data does not hold a record");
                return std::nullopt;
            }
            if (!report.skipped.empty()) {
                Debug::LogWarning(std::string(Name()) +
                                  ": skipped unreadable members: " + Joined(report.skipped));
            }
            if (!report.replaced.empty()) {
                Debug::LogWarning(std::string(Name()) +
                                  ": replaced values the game cannot play by the nearest " +
                                  "it can: " + Joined(report.replaced));
            }
            return record;
        } catch (const std::exception& e) {
            Debug::LogException(std::string(Name()) + ": cannot read the record: " + e.what());
            return std::nullopt;
        }
    }

  protected:
    static std::string Joined(const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts) {
            text += (text.empty() ? "" : ", ") + part;
        }
        return text;
    }

    // For log messages.
    virtual std::string_view Name() const = 0;
    // May throw; the templates above catch and log.
    virtual void SerializeNode(const save::SaveNode& node, std::string& stream,
                               const TextEncoding& encoding) = 0;
    // Nothing (after logging) or throws when the bytes are not this serializer's layout.
    virtual std::optional<save::SaveNode> DeserializeNode(std::string_view stream,
                                                          const TextEncoding& encoding) = 0;
};

}  // namespace volley
