// The keyword tables: every token that has a keyword, and what typing its keyword stores.
#include "core/keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/detokenizer.h"
#include "core/tokenizer.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

// Checks the keyword tables from both sides: from a prefix and code to the listing text, and from
// typed text to the stored token. Prefix 0 selects the one-byte tokens and each other prefix its
// own vocabulary, so a code means something only together with its prefix. The last test sends
// every vocabulary entry through the tokenizer and back through the lister.
TEST(Keywords, VocabularySizes) {
  EXPECT_EQ(vocabulary(0).size(), 68u + 19u + 15u);  // statements, secondary, operators
  EXPECT_EQ(vocabulary(kPrefixFunction).size(), 37u);
  EXPECT_EQ(vocabulary(kPrefixExtStatement).size(), 38u);
  EXPECT_EQ(vocabulary(kPrefixExtFunction).size(), 7u);
}

TEST(Keywords, UnassignedCodesHaveNoKeyword) {
  // Pairs of prefix and code. The last pair has a prefix with no vocabulary, which must also give
  // empty text.
  const std::vector<std::pair<uint8_t, uint8_t>> unassigned = {
      {0, 0x80},    {0, 0x9A},    {0, 0x9B},    {0, 0x9F},    {0, 0xB4},    {0, 0xB5},
      {0, 0xB6},    {0, 0xCB},    {0, 0xDF},    {0, 0xE5},    {0, 0xF5},    {0, 0xFC},
      {0xFF, 0xA6}, {0xFE, 0xA2}, {0xFE, 0xA3}, {0xFE, 0xA9}, {0xFE, 0xAB}, {0xFD, 0x87},
      {0xFD, 0x8A}, {0xFD, 0x8C}, {0xFD, 0x8F}, {0x12, 0x81}};
  for (auto [prefix, code] : unassigned)
    EXPECT_EQ(token_text(prefix, code), "") << int(prefix) << " " << int(code);
}

TEST(Keywords, ListingTextIsTheFirstStoredEntry) {
  EXPECT_EQ(token_text(0, tok::Goto), "GOTO");
  EXPECT_EQ(token_text(0, tok::Locate), "LOCATE");
  EXPECT_EQ(token_text(0, tok::IntDivide), "\\");
  EXPECT_EQ(token_text(kPrefixFunction, tok::fn::Lof), "LOF");
  EXPECT_EQ(token_text(kPrefixExtStatement, tok::xstmt::Unlock), "UNLOCK");
  EXPECT_EQ(token_text(kPrefixExtFunction, tok::xfn::Exterr), "EXTERR");
  ASSERT_TRUE(find_keyword("GO TO"));
  // A second spelling finds the same token, but the token lists as GOTO, the first entry.
  EXPECT_EQ(find_keyword("GO TO")->code, tok::Goto);
  EXPECT_FALSE(find_keyword("GOTOX"));
}

TEST(Keywords, LineNumberContextTokens) {
  const uint8_t line_refs[] = {tok::Restore, tok::Auto, tok::Renum,  tok::Delete, tok::Edit,
                               tok::Resume,  tok::Erl,  tok::Else,   tok::Run,    tok::List,
                               tok::Llist,   tok::Goto, tok::Return, tok::Then,   tok::Gosub};
  // The total over the four vocabularies must equal the 15 tokens named above, so a further token
  // that sets the context fails the test even though the list does not name it.
  int count = 0;
  for (int prefix : {0, 0xFF, 0xFE, 0xFD})
    for (const Keyword& k : vocabulary(static_cast<uint8_t>(prefix)))
      count += sets_line_context(k.prefix, k.code);
  EXPECT_EQ(count, 15);
  for (uint8_t t : line_refs) EXPECT_TRUE(sets_line_context(0, t));
  EXPECT_FALSE(sets_line_context(0, tok::Data));
  // The same code under another prefix is a different token and must not set the context.
  EXPECT_FALSE(sets_line_context(kPrefixExtStatement, tok::Goto));
}

// Typing any keyword alone stores its token (with the extra bytes of ELSE, WHILE and the
// apostrophe) and lists as the keyword again.
TEST(Keywords, EveryKeywordTokenizesToItsTokenAndListsBack) {
  platform::Machine machine;
  Interp in{machine};
  for (int prefix : {0, 0xFF, 0xFE, 0xFD}) {
    for (const Keyword& k : vocabulary(static_cast<uint8_t>(prefix))) {
      // tokenize_line gets only a pointer, so the text needs the closing NUL that c_str()
      // supplies.
      std::string typed(k.text);
      TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(typed.c_str()));
      const uint8_t* p = in.ws.data() + fixed::kDirectBuffer;
      // record_length counts five bytes besides the tokens: link, line number and terminator.
      std::vector<uint8_t> got(p, p + t.record_length - 5);
      std::vector<uint8_t> want;
      if (prefix == 0 && k.code == tok::Else) want.push_back(':');
      // The apostrophe is stored as a colon, REM and its own token, as ELSE is stored behind a
      // colon.
      if (prefix == 0 && k.code == tok::Apostrophe) want = {':', tok::Rem};
      if (prefix != 0) want.push_back(k.prefix);
      want.push_back(k.code);
      if (prefix == 0 && k.code == tok::While) want.push_back(tok::Plus);
      EXPECT_EQ(got, want) << typed;
      // Listing has to hide the added bytes again: WHILE is stored with a plus token after it but
      // lists as WHILE alone.
      EXPECT_EQ(listed_text(in, detokenize_line(in, fixed::kDirectBuffer)), typed);
    }
  }
}

}  // namespace
}  // namespace tarvic
