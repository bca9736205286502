// List files in the encodings editors save them in. Most are UTF-8, with or
// without a byte-order mark; Windows editors also save "Unicode" text as
// UTF-16 with a byte-order mark. Such text is read as UTF-8 after the mark.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cutlist {

struct ByteOrderMark {
    const char* encoding;  // as iconv names it: "UTF-8", "UTF-16LE" ...
    std::size_t bytes;     // the mark's length
};

// The byte-order mark `text` starts with, if any: UTF-32 (read before
// UTF-16, whose little-endian mark begins UTF-32's), UTF-16 or UTF-8.
std::optional<ByteOrderMark> FindByteOrderMark(std::string_view text);

// `text`, in `encoding` (an iconv name), as UTF-8; nothing when it is not
// valid text in that encoding.
std::optional<std::string> ToUtf8(std::string_view text, const char* encoding);

// Text that starts with a UTF-16 or UTF-32 byte-order mark, as UTF-8
// without the mark.
struct WideText {
    bool wide = false;  // it had such a mark; otherwise it is read as it is
    std::string utf8;
    std::string error;  // why it is not valid text in its mark's encoding
};
WideText ReadWideText(std::string_view text);

}  // namespace cutlist
