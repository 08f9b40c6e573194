/*
 * Decides whether an argument is a pattern, then filters, sorts and prefixes the names a search
 * found for it. The matcher and the sort share one case fold, and is_wildcard_pattern and
 * wildcard_names split off the folder part by the same rule, so they agree on where the last part
 * begins.
 */
#include "platform/wildcards.h"

#include <algorithm>

namespace rpkt {
namespace {

// Where the last part of `name` starts.
size_t last_part_start(std::wstring_view name) {
  const size_t separator = name.find_last_of(L"\\/");
  if (separator != std::wstring_view::npos) return separator + 1;
  // Reached only without a separator: "C:*.S44" starts at 2, while in "C:in\*.S44" the backslash
  // decides and gives 5.
  const bool drive = name.size() >= 2 && name[1] == L':' &&
                     ((name[0] >= L'A' && name[0] <= L'Z') ||
                      (name[0] >= L'a' && name[0] <= L'z'));
  return drive ? 2 : 0;
}

// A letter as its capital, for the letters the contract names.
char32_t folded(wchar_t c) {
  const char32_t u = static_cast<char32_t>(c);
  const auto in = [u](char32_t low, char32_t high) {
    return u >= low && u <= high;
  };
  // Must come before the Greek range, which would turn 0x3C2 into 0x3A2 instead of the 0x3A3 that
  // the ordinary sigma folds to.
  if (u == 0x3C2) return 0x3A3;  // the final sigma
  // 0xF7 is the division sign; less 0x20 it would equal the multiplication sign, 0xD7.
  if (in(U'a', U'z') || (in(0xE0, 0xFE) && u != 0xF7) || in(0x3B1, 0x3C9) ||
      in(0x430, 0x44F) || in(0xFF41, 0xFF5A))
    return u - 0x20;
  if (in(0x450, 0x45F)) return u - 0x50;
  return u;
}

bool same_letter(wchar_t a, wchar_t b) { return folded(a) == folded(b); }

bool name_before(const std::wstring& a, const std::wstring& b) {
  const auto folded_less = [](wchar_t x, wchar_t y) {
    return folded(x) < folded(y);
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                   folded_less))
    return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                   folded_less))
    return false;
  // Only names equal under the fold get here, so "A.S44" goes before "a.s44" and distinct names
  // never tie.
  return a < b;
}

}  // namespace

bool is_wildcard_pattern(const CommandArgument& arg) {
  const size_t start = last_part_start(arg.text);
  // One quoted wildcard in the last part makes the whole argument literal, even beside unquoted
  // ones; those quoted in the folder part do not count.
  for (const size_t at : arg.quoted_wildcards)
    if (at >= start) return false;
  return arg.text.find_first_of(L"*?", start) != std::wstring::npos;
}

bool matches_wildcards(std::wstring_view name, std::wstring_view last_part) {
  constexpr size_t kNone = std::wstring_view::npos;
  // Only the latest '*' is remembered: anything an earlier one could take by growing, the latest
  // can take as well, so no recursion is needed.
  size_t n = 0, p = 0;
  // After the last '*' met: where the pattern goes on, and where in the
  // name that '*' stopped taking characters.
  size_t after_star = kNone, star_end = 0;
  while (n < name.size()) {
    if (p < last_part.size() && last_part[p] == L'*') {
      after_star = ++p;
      star_end = n;
    } else if (p < last_part.size() &&
               (last_part[p] == L'?' || same_letter(last_part[p], name[n]))) {
      ++p, ++n;
    } else if (after_star == kNone) {
      return false;
    } else {
      // The '*' takes one more character and the rest is tried again. With "*ab" on "aab", 'b'
      // fails against the second 'a', so p returns to 1 and n to 1, and "ab" then matches.
      p = after_star;
      n = ++star_end;
    }
  }
  while (p < last_part.size() && last_part[p] == L'*') ++p;
  // The name is used up here, so pattern left over after trailing stars means no match.
  return p == last_part.size();
}

std::vector<std::wstring> wildcard_names(std::wstring_view pattern,
                                         std::vector<std::wstring> found) {
  const size_t start = last_part_start(pattern);
  const std::wstring_view last_part = pattern.substr(start);
  found.erase(std::remove_if(found.begin(), found.end(),
                             [last_part](const std::wstring& name) {
                               // A bare "*" would match both of these, so they are dropped by
                               // name.
                               return name == L"." || name == L".." ||
                                      !matches_wildcards(name, last_part);
                             }),
              found.end());
  std::sort(found.begin(), found.end(), name_before);
  // The folder part goes on last, because matching and sorting work on bare names.
  for (std::wstring& name : found) name.insert(0, pattern.substr(0, start));
  return found;
}

}  // namespace rpkt
