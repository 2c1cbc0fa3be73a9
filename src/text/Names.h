// Short tables of names, as the options and the rules name their values:
// the value a name stands for, and the name of a value.
#pragma once

#include <cstddef>
#include <optional>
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

}  // namespace Names
