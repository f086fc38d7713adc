// Running string expressions and string assignments from decoded forms kept beside the text
// (values/decoded_string.cpp), as values/decoded_expr.h does for numeric ones. Each entry is a
// first try: it returns false, having read and changed nothing, when the text must be
// evaluated as before (the cache is off, the text is outside the program, a user function is
// running, the expression holds something the forms do not cover, an array it names does not
// exist yet, or the machine stack is too short for it).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "values/value.h"

namespace tarvic {
struct Interp;

// eval_expr's, after the numeric form declined: the expression at TextPtr.
bool eval_string_decoded(Interp& in, Value& out);
// LET's, after the numeric form declined: the string assignment whose target's first letter
// is at TextPtr.
bool let_string_decoded(Interp& in);

// Where the forms are kept: by the text address each starts at, for one program generation.
struct StringForm;
struct StringFormDeleter {
  void operator()(StringForm* f) const;
};
struct StringFormCache {
  // An index entry: not tried, not decodable, seen once (on probation), else kFirstForm plus
  // the form's place in `forms`.
  static constexpr uint32_t kUntried = 0, kUndecodable = 1, kSeen = 2, kFirstForm = 3;
  uint32_t generation = 0;
  // After a generation whose forms ran less than a few times each (a program that changes its
  // text all the time), a form is made only where the same text is evaluated a second time.
  bool probation = false;
  uint32_t seen = 0, runs = 0;
  std::vector<uint32_t> index;  // 65536 entries once the first form is made
  std::vector<uint16_t> used;   // the addresses set in index
  std::vector<std::unique_ptr<StringForm, StringFormDeleter>> forms;
};

}  // namespace tarvic
