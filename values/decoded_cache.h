// Where the decoded forms of the program's expressions are kept (values/decoded_form.h): by
// the text address each starts at, for one program generation.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvic {

struct DecodedForm;
struct DecodedFormDeleter {
  void operator()(DecodedForm* f) const;
};

struct DecodedCache {
  // An index entry: not tried, not decodable, seen once (on probation), else kFirstForm plus
  // the form's place in `forms`.
  static constexpr uint32_t kUntried = 0, kUndecodable = 1, kSeen = 2, kFirstForm = 3;
  uint32_t generation = 0;
  // A program that changes its text all the time (POKE in a loop) would make forms it never
  // uses again: after a generation whose forms ran less than a few times each, a form is made
  // only where the same text is evaluated a second time.
  bool probation = false;
  uint32_t seen = 0;            // entries kSeen in this generation
  uint32_t runs = 0;            // forms run in this generation
  std::vector<uint32_t> index;  // 65536 entries once the first form is made
  std::vector<uint16_t> used;   // the addresses set in index
  std::vector<std::unique_ptr<DecodedForm, DecodedFormDeleter>> forms;
};

}  // namespace tarvic
