// JSON as the tool prints it. Names of files are bytes, and a name need
// not be UTF-8, which JSON text must be: each byte that is not part of a
// valid UTF-8 sequence is written as U+FFFD, the replacement character.
// That cannot be mistaken for another file's name, as a Latin-1 reading
// of the bytes could be, and the rest of the name reads as it is.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace cli {

inline std::string JsonText(const nlohmann::ordered_json& value) {
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The same on one line, for JSON Lines: one object a line, which a script
// can read as each arrives.
inline std::string JsonLine(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cli
