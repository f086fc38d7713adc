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
  static constexpr uint32_t kUntried = 0, kUndecodable = 1;  // else 2 + the form's index
  uint32_t generation = 0;
  std::vector<uint32_t> index;  // 65536 entries once the first form is made
  std::vector<uint16_t> used;   // the addresses set in index
  std::vector<std::unique_ptr<DecodedForm, DecodedFormDeleter>> forms;
};

}  // namespace tarvic
