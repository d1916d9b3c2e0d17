#include "tavlock/analysis/key_patterns.h"

namespace tavlock::analysis {

std::string KeyPattern::First() const { return {}; }
std::uint64_t KeyPattern::Count() const { return 0; }
bool KeyPattern::Matches(std::string_view) const { return false; }

std::vector<KeyPattern> KeysBetween(const Alphabet&, const Alphabet&) { return {}; }
bool EquivalentKeys(std::string_view a, std::string_view b) { return a == b; }

}  // namespace tavlock::analysis
