// Short tables of names, as the options and the rules name their values:
// the value a name stands for, and the name of a value; and the name of a
// file as every line shows it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Names {

template <typename T, std::size_t N>
using Table = std::pair<std::string_view, T> const (&)[N];

template <typename T, std::size_t N>
std::optional<T> ValueOf(std::string_view name, Table<T, N> names) {
  for (const auto& [known, value] : names) {
    if (known == name) return value;
  }
  return std::nullopt;
}

template <typename T, std::size_t N>
std::string_view NameOf(T value, Table<T, N> names) {
  for (const auto& [name, known] : names) {
    if (known == value) return name;
  }
  return {};
}

// A file's name as the lines name it: "standard input" for "-", a name
// too long for a line shortened in its middle, and a control character in
// it shown as '?'.
std::string OfFile(const std::string& file);

}  // namespace Names
