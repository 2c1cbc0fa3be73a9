// The generators whose parameters are published, by the rule a finding
// names: where a finding's rule is one of them, parameter for parameter,
// the report names the generator beside it. A rule is named only where
// every parameter matches, so that a near miss is no name.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace Published {

struct Generator {
  std::string_view rule;  // as --rule writes it
  std::string_view name;
};

// Every published generator here, in the table's order: the search for a
// state's hidden bits tries those that show only the top bits.
std::span<const Generator> All();

// The generator whose rule, as --rule writes it, is the one given.
std::optional<std::string_view> NameOf(std::string_view rule);

}  // namespace Published
