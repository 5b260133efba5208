// Random changes to an encrypted file almost never pass the padding check, so most mutations of a save
// file that decodes change the JSON record inside (its tree or its bytes) and encrypt it again; the rest
// change the raw bytes, which tries the outer layers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "fuzz/entry/json_mutator.h"
#include "fuzz/targets/save_file_codec.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::mt19937 random(seed);
    if (random() % 8 != 0) {
        const std::optional<std::string> json =
            volley::fuzz::DecodeSaveFile(std::string(reinterpret_cast<const char*>(data), size));
        if (json) {
            std::string record = *json;
            if (random() % 2 != 0 ||
                !volley::fuzz::MutateJson(record, static_cast<std::uint32_t>(random()))) {
                const std::size_t room = std::max<std::size_t>(record.size() * 2, 256);
                record.resize(room);
                const std::size_t length =
                    LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(record.data()), json->size(), room);
                record.resize(length);
            }
            const std::string file = volley::fuzz::EncodeSaveFile(record);
            if (file.size() <= maxSize) {
                std::memcpy(data, file.data(), file.size());
                return file.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
