/*
 * Turns the bytes of a compiled terminfo description into maps of named capabilities. One Cursor
 * goes through header, names, standard section and extended section, and its position carries over
 * from step to step, so the order of the reads is the order of the format. Standard capabilities
 * get their names by index from the fixed lists, while extended ones bring their names with them
 * and are stored last, replacing a standard entry of the same name. A count or string offset that
 * does not fit its part fails the whole parse; no partial description is returned.
 */
#include "runner/format/terminal/terminfo_parser.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runner/format/terminal/terminfo_names.hpp"

namespace runner::terminfo {
namespace {

// Reads little-endian fields from a byte range; every read is bounds-checked.
class Cursor {
  public:
    // `position` must not exceed the size of `bytes`, or remaining() would wrap round to a huge
    // number; take() keeps it in range from then on.
    Cursor(std::string_view bytes, std::size_t position) : bytes_(bytes), position_(position) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

    // Comparing with what remains, instead of adding to the position, keeps a huge count from
    // overflowing the check. After a failure the position is unchanged.
    std::optional<std::string_view> take(std::size_t count) {
        if (count > remaining()) {
            return std::nullopt;
        }
        const std::string_view piece = bytes_.substr(position_, count);
        position_ += count;
        return piece;
    }

    // The low byte comes first: the bytes 0x1A 0x01 give 0x011A, which is LEGACY_MAGIC, octal
    // 0432.
    std::optional<std::uint16_t> take_u16() {
        const auto piece = take(2);
        if (!piece) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(byte(*piece, 0) | (byte(*piece, 1) << 8));
    }

    // Offsets, counts and sizes: negative values other than the absent markers are invalid.
    std::optional<std::size_t> take_count() {
        // Values above 0x7fff are negative as signed 16-bit numbers. With each count at most
        // 32767, the sums and products of counts further down cannot overflow std::size_t.
        const auto value = take_u16();
        if (!value || *value > 0x7fff) {
            return std::nullopt;
        }
        return *value;
    }

    // Moves to an even position, as the format aligns its 16-bit parts.
    bool align() { return position_ % 2 == 0 || take(1).has_value(); }

    // char may be signed, so the conversion to unsigned char comes first: 0xFF has to give 255,
    // not -1, before it is shifted and combined.
    static unsigned byte(std::string_view piece, std::size_t index) {
        return static_cast<unsigned char>(piece[index]);
    }

  private:
    std::string_view bytes_;
    std::size_t position_;
};

// Goes from the highest byte down, shifting what it has by 8 each time. Callers keep `index` below
// the number of whole entries in `numbers`, as nothing is checked here.
std::int32_t number_at(std::string_view numbers, std::size_t index, std::size_t width) {
    const std::size_t at = index * width;
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | Cursor::byte(numbers, at + i);
    }
    // A two-byte number needs its sign carried into the upper half: FF FF is 65535 in `value` and
    // becomes -1.
    if (width == 2) {
        return static_cast<std::int16_t>(value);
    }
    return static_cast<std::int32_t>(value);
}

// The signed result makes the markers recognisable: the bytes FF FF give -1, and FE FF give -2.
std::int16_t offset_at(std::string_view offsets, std::size_t index) {
    return static_cast<std::int16_t>(Cursor::byte(offsets, 2 * index) |
                                     (Cursor::byte(offsets, 2 * index + 1) << 8));
}

// The NUL-terminated text at `offset` of `table`; absent when it runs past the table.
std::optional<std::string_view> text_at(std::string_view table, std::size_t offset) {
    // An offset that lands on a NUL is valid and gives an empty text, which is different from an
    // absent one.
    if (offset >= table.size()) {
        return std::nullopt;
    }
    const std::size_t end = table.find('\0', offset);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return table.substr(offset, end - offset);
}

// Offset -1 is an absent capability and -2 a cancelled one; both leave it out.
constexpr bool is_absent_offset(std::int16_t offset) {
    return offset == -1 || offset == -2;
}

// Views into the parsed bytes, cut out but not decoded, so they hold only as long as those bytes.
// `table` is empty until parse_terminfo sets it; read_extended keeps its table in a variable of
// its own.
struct Section {
    std::string_view booleans;
    std::string_view numbers;
    std::string_view offsets;
    std::string_view table;
};

// Booleans, (aligned) numbers, string offsets; the caller reads the table that follows.
std::optional<Section> take_capabilities(Cursor& cursor, std::size_t boolean_count,
                                         std::size_t number_count, std::size_t offset_count,
                                         std::size_t number_width) {
    Section section;
    const auto booleans = cursor.take(boolean_count);
    // Alignment goes by the position in the whole input. After the 12 header bytes, 5 bytes of
    // names and 2 booleans the position is 19, so one byte is skipped and the numbers start at 20.
    if (!booleans || !cursor.align()) {
        return std::nullopt;
    }
    const auto numbers = cursor.take(number_count * number_width);
    const auto offsets = cursor.take(offset_count * 2);
    if (!numbers || !offsets) {
        return std::nullopt;
    }
    section.booleans = *booleans;
    section.numbers = *numbers;
    section.offsets = *offsets;
    return section;
}

// Entry i of each part belongs to entry i of the matching name list. The result is false when an
// offset is negative without being a marker, or when its text does not end inside the table.
bool read_standard(const Section& section, std::size_t number_width,
                   TerminfoDescription& description) {
    // Entries past the standard lists are read for their bounds but have no name to go by.
    for (std::size_t i = 0; i < section.booleans.size() && i < BOOLEAN_NAMES.size(); ++i) {
        // Only the value 1 sets a flag; any other byte leaves the name out of the map.
        if (section.booleans[i] == 1) {
            description.booleans.insert_or_assign(std::string(BOOLEAN_NAMES[i]), true);
        }
    }
    const std::size_t number_count = section.numbers.size() / number_width;
    for (std::size_t i = 0; i < number_count && i < NUMBER_NAMES.size(); ++i) {
        const std::int32_t value = number_at(section.numbers, i, number_width);
        // Negative values are not stored, so number() reports them as absent.
        if (value >= 0) {
            description.numbers.insert_or_assign(std::string(NUMBER_NAMES[i]), value);
        }
    }
    // This loop does not stop at the end of STRING_NAMES: a bad offset fails the parse even where
    // no name exists for it.
    for (std::size_t i = 0; i < section.offsets.size() / 2; ++i) {
        const std::int16_t offset = offset_at(section.offsets, i);
        if (is_absent_offset(offset)) {
            continue;
        }
        if (offset < 0) {
            return false;
        }
        const auto text = text_at(section.table, static_cast<std::size_t>(offset));
        if (!text) {
            return false;
        }
        if (i < STRING_NAMES.size()) {
            description.strings.insert_or_assign(std::string(STRING_NAMES[i]), std::string(*text));
        }
    }
    return true;
}

// The extended section: its own booleans, numbers and strings, then the names of all of them.
bool read_extended(Cursor& cursor, std::size_t number_width, TerminfoDescription& description) {
    const auto boolean_count = cursor.take_count();
    const auto number_count = cursor.take_count();
    const auto string_count = cursor.take_count();
    const auto item_count = cursor.take_count();
    const auto table_size = cursor.take_count();
    if (!boolean_count || !number_count || !string_count || !item_count || !table_size) {
        return false;
    }
    // The item count covers only the texts present in the table, so it cannot exceed the
    // number of offsets: one per string, then one per name.
    const std::size_t name_count = *boolean_count + *number_count + *string_count;
    // With 1 boolean, 0 numbers and 2 strings there are 3 names and 2 + 3 = 5 offsets: the first
    // two lead to the string values, the other three to the names.
    const std::size_t offset_count = *string_count + name_count;
    if (*item_count > offset_count) {
        return false;
    }
    auto section =
        take_capabilities(cursor, *boolean_count, *number_count, offset_count, number_width);
    if (!section) {
        return false;
    }
    const auto table = cursor.take(*table_size);
    if (!table) {
        return false;
    }

    // String values come first in the table; the names start after the last value's NUL.
    std::vector<std::optional<std::string_view>> values(*string_count);
    // Name offsets count from the end of the values, not from the start of the table, so all
    // values have to be measured before the first name is read.
    std::size_t names_start = 0;
    for (std::size_t i = 0; i < *string_count; ++i) {
        const std::int16_t offset = offset_at(section->offsets, i);
        if (is_absent_offset(offset)) {
            continue;
        }
        if (offset < 0) {
            return false;
        }
        values[i] = text_at(*table, static_cast<std::size_t>(offset));
        if (!values[i]) {
            return false;
        }
        // The largest end counts, whatever order the values are in. With "ab" at 0 and "c" at 3
        // the ends are 3 and 5, so the names start at 5; without any value they start at 0.
        names_start =
            std::max(names_start, static_cast<std::size_t>(offset) + values[i]->size() + 1);
    }
    // Each value's NUL lies inside the table, so names_start is at most its size and substr cannot
    // throw.
    const std::string_view names = table->substr(names_start);

    std::vector<std::string_view> capability_names(name_count);
    for (std::size_t i = 0; i < name_count; ++i) {
        // A name is required even for a capability without a value, so here -1 and -2 are errors
        // as well.
        const std::int16_t offset = offset_at(section->offsets, *string_count + i);
        const auto name =
            offset < 0 ? std::nullopt : text_at(names, static_cast<std::size_t>(offset));
        if (!name) {
            return false;
        }
        capability_names[i] = *name;
    }

    // The names are ordered booleans, numbers, strings; the two later loops therefore add the
    // counts of the kinds before theirs to the index.
    for (std::size_t i = 0; i < *boolean_count; ++i) {
        if (section->booleans[i] == 1) {
            description.booleans.insert_or_assign(std::string(capability_names[i]), true);
        }
    }
    for (std::size_t i = 0; i < *number_count; ++i) {
        const std::int32_t value = number_at(section->numbers, i, number_width);
        if (value >= 0) {
            description.numbers.insert_or_assign(std::string(capability_names[*boolean_count + i]),
                                                 value);
        }
    }
    for (std::size_t i = 0; i < *string_count; ++i) {
        if (values[i]) {
            description.strings.insert_or_assign(
                std::string(capability_names[*boolean_count + *number_count + i]),
                std::string(*values[i]));
        }
    }
    return true;
}

// "a|b c" gives "a" and "b c". A text without a bar gives one part, and an empty text gives one
// empty part. At the last part `bar` is npos, and substr then takes all that is left.
std::vector<std::string> split_names(std::string_view names) {
    std::vector<std::string> parts;
    while (true) {
        const std::size_t bar = names.find('|');
        parts.emplace_back(names.substr(0, bar));
        if (bar == std::string_view::npos) {
            return parts;
        }
        names.remove_prefix(bar + 1);
    }
}

}  // namespace

std::optional<TerminfoDescription> parse_terminfo(std::string_view bytes) {
    Cursor cursor(bytes, 0);
    const auto magic = cursor.take_u16();
    if (!magic || (*magic != LEGACY_MAGIC && *magic != EXTENDED_NUMBER_MAGIC)) {
        return std::nullopt;
    }
    // The width holds for the numbers of both sections; counts and string offsets have 16 bits in
    // either form.
    const std::size_t number_width = *magic == LEGACY_MAGIC ? 2 : 4;
    const auto names_size = cursor.take_count();
    const auto boolean_count = cursor.take_count();
    const auto number_count = cursor.take_count();
    const auto string_count = cursor.take_count();
    const auto table_size = cursor.take_count();
    if (!names_size || !boolean_count || !number_count || !string_count || !table_size) {
        return std::nullopt;
    }

    TerminfoDescription description;
    const auto names = cursor.take(*names_size);
    if (!names) {
        return std::nullopt;
    }
    // The names have to end in a NUL within their own part. Bytes after that NUL are ignored,
    // since the cursor has already passed the whole part.
    const auto names_text = text_at(*names, 0);
    if (!names_text) {
        return std::nullopt;
    }
    description.names = split_names(*names_text);

    auto section =
        take_capabilities(cursor, *boolean_count, *number_count, *string_count, number_width);
    if (!section) {
        return std::nullopt;
    }
    const auto table = cursor.take(*table_size);
    if (!table) {
        return std::nullopt;
    }
    // The table comes after the offsets, so it can only be added now; read_standard looks its
    // texts up in it.
    section->table = *table;
    if (!read_standard(*section, number_width, description)) {
        return std::nullopt;
    }

    // The extended section is optional; a file may end right after the string table.
    if (!cursor.align() || cursor.remaining() == 0) {
        // At an odd end there is no byte left to skip and align() fails, which also means that no
        // extended section follows.
        return description;
    }
    // Once bytes do follow, they must begin with a valid extended section; otherwise the standard
    // capabilities already read are given up too.
    if (!read_extended(cursor, number_width, description)) {
        return std::nullopt;
    }
    return description;
}

}  // namespace runner::terminfo
