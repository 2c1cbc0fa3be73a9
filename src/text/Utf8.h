// UTF-8 as the results take it from outside (a file's name): each byte
// that is no part of a valid sequence is replaced, so that a document in
// UTF-8 stays valid whatever the name holds.
#pragma once

#include <cstddef>
#include <string_view>

namespace Utf8 {

// The length of the UTF-8 sequence that starts s, or 0 where none does:
// a byte that cannot lead, a missing or wrong continuation, an overlong
// form, a surrogate or a code point above U+10FFFF.
std::size_t SequenceLength(std::string_view s);

}  // namespace Utf8
