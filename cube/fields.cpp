// vevuvedu: reading and writing the line format of the program's own files.
#include "fields.hpp"

#include "number.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <unistd.h>

// Each byte is XORed into the hash, which is then multiplied by the 64-bit FNV prime; unsigned
// arithmetic wraps modulo 2^64. Passing an earlier result as `hash` continues the same hash over
// concatenated input, and empty input returns `hash` unchanged.
uint64_t fnv1a(std::string_view bytes, uint64_t hash) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string hex(uint64_t value) {
    // The 17th char holds the terminating zero snprintf writes; %016llx zero-pads to exactly 16
    // lowercase digits, the only form hex_field accepts back.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Each value is preceded by a blank, so a key followed by this gives "KEY 1 2 3\n"; an empty
// vector leaves only the line feed, which read_list accepts as an empty list.
void append_numbers(std::string& text, const std::vector<int32_t>& numbers) {
    for (int32_t v : numbers) {
        text += ' ';
        text += std::to_string(v);
    }
    text += '\n';
}

void append_numbers(std::string& text, const std::vector<uint64_t>& numbers) {
    for (uint64_t v : numbers) {
        text += ' ';
        text += std::to_string(v);
    }
    text += '\n';
}

// The hash covers every byte up to and including the line feed before "checksum", which is exactly
// the body checksum_holds recomputes.
void append_checksum(std::string& text) { text += "checksum " + hex(fnv1a(text)) + "\n"; }

// At most the bytes still missing are asked for, so text never grows past size: size 100000 from
// empty reads 65536, then at most 34464. A read of 0 is end of file and still returns true, so the
// caller must compare the length.
bool read_up_to(int fd, uint64_t size, std::string& text) {
    char buffer[1 << 16];
    while (text.size() < size) {
        const std::size_t want = std::min<uint64_t>(sizeof buffer, size - text.size());
        const ssize_t got = read(fd, buffer, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Only the first failure is kept, so steps that fail after it cannot replace the message naming
// the cause; always false, so callers can return it directly.
bool FieldReader::fail(const std::string& what) {
    if (!failure)
        failure = Failure{2, kind + " „" + name + "“, řádek " + std::to_string(line_number) + ": " +
                                 what};
    return false;
}

namespace {

// True when the text ends in the checksum line of what comes before it.
bool checksum_holds(std::string_view text) {
    // The search starts at size - 2 to skip the final line feed and find the one before the last
    // line: for "a\nchecksum X\n", last is 1, body "a\n", tail "checksum X\n". With no earlier
    // line feed, body is empty and tail is the whole text; the size guard keeps size - 2 from
    // wrapping.
    const std::size_t last =
        text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
    const std::string_view body =
        last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    const std::string_view tail = last == std::string_view::npos ? text : text.substr(last + 1);
    return !text.empty() && text.back() == '\n' && tail.substr(0, 9) == "checksum " &&
           tail == "checksum " + hex(fnv1a(body)) + "\n";
}

}  // namespace

bool FieldReader::whole() {
    // The text is not advanced here, so fields are then read from the first line and end()
    // consumes the checksum line itself.
    if (checksum_holds(text)) return true;
    if (!failure)
        failure = Failure{2, kind + " „" + name +
                                 "“ je poškozený nebo neúplný: kontrolní součet nesouhlasí"};
    return false;
}

bool FieldReader::format(const char* key, int32_t version) {
    std::string_view v;
    if (!field(key, v)) return false;
    // The value is compared as text with the decimal form of version, so "07" for version 7 is
    // reported as another format version.
    if (v != std::to_string(version)) return fail("jiná verze formátu (" + std::string(v) + ")");
    return true;
}

bool FieldReader::field(const char* key, std::string_view& value, bool may_be_empty) {
    // Counted before reading, so a failure names the line being read, counting from 1.
    ++line_number;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return fail(text.empty() ? std::string("soubor končí předčasně, chybí ") + key
                                 : std::string("řádek není ukončen, soubor je useknutý"));
    std::string_view line = text.substr(0, end);
    // The line is consumed even when the key below does not match.
    text.remove_prefix(end + 1);
    const std::string_view k = key;
    // Only a prefix is checked: "keyX 5" passes here and is refused below because no blank follows
    // the key.
    if (line.substr(0, k.size()) != k) return fail(std::string("očekává se ") + key);
    line.remove_prefix(k.size());
    if (line.empty() && may_be_empty) {
        value = line;
        return true;
    }
    // Refuses the key alone (without may_be_empty) and "key " with nothing after it; a value with
    // further blanks is returned whole.
    if (line.size() < 2 || line[0] != ' ') return fail(std::string("chybí hodnota ") + key);
    value = line.substr(1);
    return true;
}

bool FieldReader::number(std::string_view v, int64_t least, int64_t most, int64_t& value,
                         const char* what) {
    // Faults of exact_number map onto two messages, each naming `what`.
    const Number<int64_t> n = exact_number(v, least, most);
    if (n.fault == NumberFault::malformed) return fail(std::string("chybné číslo: ") + what);
    if (n.fault == NumberFault::out_of_range)
        return fail(std::string("číslo mimo rozsah: ") + what);
    value = n.value;
    return true;
}

bool FieldReader::number_field(const char* key, int64_t least, int64_t most, int64_t& value) {
    std::string_view v;
    return field(key, v) && number(v, least, most, value, key);
}

bool FieldReader::unsigned_field(const char* key, uint64_t& value) {
    std::string_view v;
    if (!field(key, v)) return false;
    // exact_count is used for the full 64-bit range, which the int64_t of number cannot hold.
    const Number<uint64_t> c = exact_count(v);
    if (c.fault == NumberFault::malformed) return fail(std::string("chybné číslo: ") + key);
    if (c.fault == NumberFault::out_of_range) return fail(std::string("číslo mimo rozsah: ") + key);
    value = c.value;
    return true;
}

bool FieldReader::hex_field(const char* key, uint64_t& value) {
    std::string_view v;
    if (!field(key, v)) return false;
    // Exactly 16 digits shifted in by 4 bits each fill 64 bits with nothing lost; uppercase digits
    // are refused, as hex never writes them.
    if (v.size() != 16) return fail(std::string("chybný šestnáctkový zápis: ") + key);
    value = 0;
    for (char c : v) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return fail(std::string("chybný šestnáctkový zápis: ") + key);
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

namespace {

// Reads "KEY N N ...", each number after one blank, at most `most` of them, each with `one`
// (false: the reader's failure is set).
template <class T, class One>
bool read_list(FieldReader& r, const char* key, int64_t most, std::vector<T>& out, One one) {
    std::string_view v;
    // Read with may_be_empty, so "KEY" alone gives an empty list.
    if (!r.field(key, v, true)) return false;
    out.clear();
    // v itself never shrinks; the loop ends by the break. For "3 14": at 0 the piece is "3", at 2
    // it is "14" and no blank follows. Two blanks in a row or a trailing blank hand an empty piece
    // to `one`.
    for (std::size_t at = 0; !v.empty();) {
        // Checked before each number, so a most of 0 refuses any number at all.
        if (static_cast<int64_t>(out.size()) >= most)
            return r.fail(std::string("příliš mnoho čísel: ") + key);
        const std::size_t end = v.find(' ', at);
        T n{};
        if (!one(v.substr(at, end == std::string_view::npos ? end : end - at), n)) return false;
        out.push_back(n);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return true;
}

}  // namespace

bool FieldReader::numbers_field(const char* key, int64_t count, std::vector<int32_t>& out,
                                int64_t most) {
    // Read through the int64_t number with int32_t bounds, so the narrowing cast keeps the value.
    const bool read = read_list(*this, key, most, out, [&](std::string_view t, int32_t& n) {
        int64_t wide = 0;
        if (!number(t, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                    wide, key))
            return false;
        n = static_cast<int32_t>(wide);
        return true;
    });
    // The count is checked only when every number was read, so a malformed number is reported as
    // such.
    if (read && count >= 0 && static_cast<int64_t>(out.size()) != count)
        return fail(std::string("nesedí počet čísel: ") + key);
    return read;
}

bool FieldReader::counts_field(const char* key, int64_t most, std::vector<uint64_t>& out) {
    return read_list(*this, key, most, out, [&](std::string_view t, uint64_t& n) {
        const Number<uint64_t> c = exact_count(t);
        if (c.fault == NumberFault::malformed) return fail(std::string("chybné číslo: ") + key);
        if (c.fault == NumberFault::out_of_range)
            return fail(std::string("číslo mimo rozsah: ") + key);
        n = c.value;
        return true;
    });
}

bool FieldReader::box_field(int32_t& nx, int32_t& ny, int32_t& nz) {
    std::string_view v;
    if (!field("box", v)) return false;
    int64_t edge[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The first two edges end at an 'x', the last takes the rest: "5x5x6" gives 5, 5 and 6,
        // while "5x5x6x1" hands "6x1" to number whole.
        const std::size_t end = axis < 2 ? v.find('x') : v.size();
        if (end == std::string_view::npos) return fail("chybný kvádr");
        if (!number(v.substr(0, end), 1, std::numeric_limits<int32_t>::max(), edge[axis], "box"))
            return false;
        v.remove_prefix(axis < 2 ? end + 1 : end);
    }
    // Edges up to 2^31 - 1 make each pair product fit int64_t; the triple is computed only when
    // the pair is at most INT32_MAX, so it stays below 2^62.
    if (edge[0] * edge[1] > std::numeric_limits<int32_t>::max() ||
        edge[0] * edge[1] * edge[2] > std::numeric_limits<int32_t>::max())
        return fail("kvádr má příliš mnoho polí");
    nx = static_cast<int32_t>(edge[0]);
    ny = static_cast<int32_t>(edge[1]);
    nz = static_cast<int32_t>(edge[2]);
    return true;
}

bool FieldReader::end() {
    std::string_view v;
    // The checksum value is not compared here; whole has done that.
    if (!field("checksum", v)) return false;
    if (!text.empty()) return fail("za kontrolním součtem následuje další text");
    return true;
}
