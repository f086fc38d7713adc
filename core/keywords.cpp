// Lookups derived from the keyword tables at compile time: the per-letter lists, the
// vocabularies in code order and the listing text of every token.
#include "core/keywords.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace tarvic {

namespace {

using LetterStarts = std::array<uint16_t, 27>;

// Start of each letter's list; entry 26 is the end. The lists must be grouped A..Z.
template <size_t N>
constexpr LetterStarts letter_starts(const Keyword (&table)[N]) {
  LetterStarts starts{};
  size_t i = 0;
  for (size_t letter = 0; letter < 26; ++letter) {
    // A letter without keywords gets the same start as the next one, so its list is empty: the
    // main table has no J, and J and K start at the same entry.
    starts[letter] = static_cast<uint16_t>(i);
    while (i < N && static_cast<size_t>(table[i].text[0] - 'A') == letter) ++i;
  }
  starts[26] = static_cast<uint16_t>(i);
  return starts;
}

constexpr LetterStarts kKeywordStarts = letter_starts(kKeywordTable);
constexpr LetterStarts kExtKeywordStarts = letter_starts(kExtKeywordTable);
// An entry out of letter order halts the scan in letter_starts for good, so the end index stays
// short of the table's size.
static_assert(kKeywordStarts[26] == std::size(kKeywordTable), "main lists out of letter order");
static_assert(kExtKeywordStarts[26] == std::size(kExtKeywordTable), "ext lists out of order");

// Every keyword in stored order: the main lists, the operators, then the extended lists.
template <typename F>
constexpr void for_each_stored(F&& f) {
  for (const Keyword& k : kKeywordTable) f(k);
  for (const Keyword& k : kOperatorTable) f(k);
  for (const Keyword& k : kExtKeywordTable) f(k);
}

// Maps a prefix byte to its row in the text index. The default takes 0xFD and every unknown prefix
// alike, so a caller with an unchecked prefix must screen it first.
constexpr size_t prefix_index(uint8_t prefix) {
  switch (prefix) {
    case 0:
      return 0;
    case kPrefixFunction:
      return 1;
    case kPrefixExtStatement:
      return 2;
    default:
      return 3;
  }
}

// The listing text of every token, by vocabulary and code: the first entry in stored order.
using TextIndex = std::array<std::array<std::string_view, 256>, 4>;
constexpr TextIndex build_text_index() {
  TextIndex index{};
  for_each_stored([&](const Keyword& k) {
    std::string_view& slot = index[prefix_index(k.prefix)][k.code];
    // A slot still empty at the end marks a code without a keyword; the vocabularies skip it.
    if (slot.empty()) slot = k.text;
  });
  return index;
}
constexpr TextIndex kTextIndex = build_text_index();

constexpr size_t vocabulary_size(uint8_t prefix) {
  const TextIndex index = build_text_index();
  size_t n = 0;
  for (std::string_view text : index[prefix_index(prefix)]) n += !text.empty();
  return n;
}

// Walks the codes upward, which gives the ascending order. vocabulary_size applies the same test
// for empty text to the same index, so n ends exactly at the array's size.
template <uint8_t Prefix>
constexpr auto build_vocabulary() {
  const TextIndex index = build_text_index();
  std::array<Keyword, vocabulary_size(Prefix)> v{};
  size_t n = 0;
  for (size_t code = 0; code < 256; ++code) {
    std::string_view text = index[prefix_index(Prefix)][code];
    if (!text.empty()) v[n++] = Keyword{text, Prefix, static_cast<uint8_t>(code)};
  }
  return v;
}
constexpr auto kMainVocabulary = build_vocabulary<0>();
constexpr auto kFunctionVocabulary = build_vocabulary<kPrefixFunction>();
constexpr auto kExtStatementVocabulary = build_vocabulary<kPrefixExtStatement>();
constexpr auto kExtFunctionVocabulary = build_vocabulary<kPrefixExtFunction>();

// Every entry but GO TO names its own token: a duplicated code would be a typing slip.
constexpr size_t stored_count() {
  size_t n = 0;
  for_each_stored([&](const Keyword&) { ++n; });
  return n;
}
// A code used twice fills one slot of the text index but is counted twice by stored_count. The 1
// allows for GO TO; a further deliberate second spelling needs it raised.
static_assert(kMainVocabulary.size() + kFunctionVocabulary.size() + kExtStatementVocabulary.size() +
                      kExtFunctionVocabulary.size() ==
                  stored_count() - 1,
              "two keywords share a token");

constexpr uint8_t kLineContextTokens[] = {
    tok::Restore, tok::Auto, tok::Renum,  tok::Delete, tok::Edit,
    tok::Resume,  tok::Erl,  tok::Else,   tok::Run,    tok::List,
    tok::Llist,   tok::Goto, tok::Return, tok::Then,   tok::Gosub,
};

// The list of a letter runs from its start to the next letter's: for 'B' in the main table, l is 1
// and entries 5 to 7 come back. Entry 26 serves as the end for Z, and the range check keeps other
// bytes from indexing outside starts.
std::span<const Keyword> list_for(const Keyword* table, const LetterStarts& starts,
                                  uint8_t letter) {
  if (letter < 'A' || letter > 'Z') return {};
  size_t l = letter - 'A';
  return {table + starts[l], table + starts[l + 1]};
}

}  // namespace

std::span<const Keyword> keyword_list(uint8_t letter) {
  return list_for(kKeywordTable, kKeywordStarts, letter);
}

std::span<const Keyword> ext_keyword_list(uint8_t letter) {
  return list_for(kExtKeywordTable, kExtKeywordStarts, letter);
}

std::span<const Keyword> vocabulary(uint8_t prefix) {
  switch (prefix) {
    case 0:
      return kMainVocabulary;
    case kPrefixFunction:
      return kFunctionVocabulary;
    case kPrefixExtStatement:
      return kExtStatementVocabulary;
    case kPrefixExtFunction:
      return kExtFunctionVocabulary;
    default:
      return {};
  }
}

std::string_view token_text(uint8_t prefix, uint8_t code) {
  // Without this test an unknown prefix would fall into prefix_index's default row and get the
  // text of a 0xFD token.
  if (prefix != 0 && prefix != kPrefixFunction && prefix != kPrefixExtStatement &&
      prefix != kPrefixExtFunction)
    return {};
  return kTextIndex[prefix_index(prefix)][code];
}

std::optional<Keyword> find_keyword(std::string_view text) {
  std::optional<Keyword> found;
  // The walk cannot stop early, so the test of found keeps the first match. The comparison is
  // exact: "SPC(" is found, "SPC" is not.
  for_each_stored([&](const Keyword& k) {
    if (!found && k.text == text) found = k;
  });
  return found;
}

bool sets_line_context(uint8_t prefix, uint8_t code) {
  // The list holds one-byte tokens, and the same code means something else after a prefix: 0x8D
  // alone is GOSUB, but after 0xFF it is TAN.
  if (prefix != 0) return false;
  for (uint8_t t : kLineContextTokens)
    if (t == code) return true;
  return false;
}

}  // namespace tarvic
