// The fuzz targets of vevuvedu's own files: an input with its last line replaced by the right
// checksum, so that the fuzzer reaches the fields behind the checksum test.
#pragma once

#include "fields.hpp"

#include <string>
#include <string_view>

inline std::string with_right_checksum(std::string_view text) {
    const std::size_t end =
        text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    std::string fixed(text.substr(0, end == std::string::npos ? 0 : end + 1));
    append_checksum(fixed);
    return fixed;
}
