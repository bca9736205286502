/*
 * Finds the byte-order mark a text starts with, and turns text in a named encoding into UTF-8
 * through iconv. ReadWideText joins the two: it looks for a mark and leaves text with none, or
 * with the UTF-8 mark, as it is. It converts only what follows a UTF-16 or UTF-32 mark, and keeps
 * an error in place of the text when those bytes do not convert.
 */
#include "cutlist/TextEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace cutlist {

std::optional<ByteOrderMark> FindByteOrderMark(std::string_view text) {
    using namespace std::string_view_literals;
    static constexpr struct {
        std::string_view mark;
        const char* encoding;
    } kMarks[] = {{"\xFF\xFE\0\0"sv, "UTF-32LE"}, {"\0\0\xFE\xFF"sv, "UTF-32BE"}, {"\xFF\xFE"sv, "UTF-16LE"},
                  {"\xFE\xFF"sv, "UTF-16BE"},      {"\xEF\xBB\xBF"sv, "UTF-8"}};
    for (const auto& [mark, encoding] : kMarks)
        if (text.starts_with(mark)) return ByteOrderMark{encoding, mark.size()};
    return std::nullopt;
}

std::optional<std::string> ToUtf8(std::string_view text, const char* encoding) {
    const iconv_t converter = ::iconv_open("UTF-8", encoding);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string result;
    char* in = const_cast<char*>(text.data());  // iconv's signature; it does not write to the input
    std::size_t inLeft = text.size();
    char buffer[4096];
    bool valid = true;
    // A full output buffer makes iconv stop with E2BIG after converting what fits. That part is
    // kept, and the loop goes on with an emptied buffer. Empty input gives an empty string, not
    // nothing.
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t converted = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<std::size_t>(out - buffer));
        if (converted == static_cast<std::size_t>(-1) && errno != E2BIG) {
            valid = false;  // an invalid or incomplete sequence
            break;
        }
    }
    ::iconv_close(converter);
    if (!valid) return std::nullopt;
    return result;
}

WideText ReadWideText(std::string_view text) {
    WideText result;
    const std::optional<ByteOrderMark> mark = FindByteOrderMark(text);
    // The UTF-8 mark is left in the text here; SplitLines drops it when the text is cut into
    // lines.
    if (!mark || mark->bytes == 3) return result;
    result.wide = true;
    if (std::optional<std::string> utf8 = ToUtf8(text.substr(mark->bytes), mark->encoding))
        result.utf8 = std::move(*utf8);
    else
        result.error = std::string("not valid ") + mark->encoding + " text, although it starts with its byte-order mark";
    return result;
}

}  // namespace cutlist
