// vevuvedu: the line format of the program's own files (work units, plans and their results):
// one field a line, a key and its value, decimal numbers, and a checksum line at the end.
#pragma once

#include "failure.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// FNV-1a, 64 bits, continuing from `hash`.
uint64_t fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ULL);

// 16 hex digits, as the files write hashes.
std::string hex(uint64_t value);

// Appends " V V V" and a line feed.
void append_numbers(std::string& text, const std::vector<int32_t>& numbers);
void append_numbers(std::string& text, const std::vector<uint64_t>& numbers);

// Appends "checksum HEX", the hash of everything before it, and a line feed.
void append_checksum(std::string& text);

// Appends what `fd` holds until `text` is `size` bytes long or the file ends; false (errno set)
// when reading fails.
bool read_up_to(int fd, uint64_t size, std::string& text);

// Reads a file line by line; every step names what it expected when it fails, as
// "KIND „NAME“, řádek L: WHAT" with status 2.
struct FieldReader {
    std::string_view text;
    std::string kind;  // "soubor dílu", "plán", ...
    std::string name;
    int64_t line_number = 0;
    std::optional<Failure> failure;

    bool fail(const std::string& what);
    // The checksum line ends the text and holds: checked first, so that a damaged file is named
    // as damaged, whatever else is wrong with it.
    bool whole();
    // The first line: "KEY VERSION".
    bool format(const char* key, int32_t version);
    // The next line, which must start with `key` and a blank (or be `key` alone when
    // `may_be_empty`); its value in `value`.
    bool field(const char* key, std::string_view& value, bool may_be_empty = false);
    // A number as the program writes it, from `least` to `most`.
    bool number(std::string_view text, int64_t least, int64_t most, int64_t& value,
                const char* what);
    bool number_field(const char* key, int64_t least, int64_t most, int64_t& value);
    bool unsigned_field(const char* key, uint64_t& value);
    bool hex_field(const char* key, uint64_t& value);
    // A list of numbers, each after one blank; `count` of them unless it is negative, and at
    // most `most` of them.
    bool numbers_field(const char* key, int64_t count, std::vector<int32_t>& out,
                       int64_t most = INT64_MAX);
    // A list of counts of the full 64 bits, each after one blank, at most `most` of them.
    bool counts_field(const char* key, int64_t most, std::vector<uint64_t>& out);
    // "box AxBxC": edges from 1 whose product fits a cell index.
    bool box_field(int32_t& nx, int32_t& ny, int32_t& nz);
    // The checksum line, and nothing after it.
    bool end();
};
