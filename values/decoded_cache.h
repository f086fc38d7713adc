// Where the decoded forms of the program's expressions are kept, numeric (values/decoded_form.h)
// and string (values/decoded_string.cpp) alike: by the text address each starts at, for one
// program generation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvic {

struct DecodedForm;
struct StringForm;
// Each form is complete only in its own file, which defines its deletion.
struct DecodedFormDeleter {
  void operator()(DecodedForm* f) const;
  void operator()(StringForm* f) const;
};

template <class Form>
struct FormCache {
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
  std::vector<std::unique_ptr<Form, DecodedFormDeleter>> forms;

  // Forgets every form: a new generation begins.
  void reset(uint32_t new_generation) {
    const uint64_t tried = forms.size() + seen;
    probation = tried != 0 && runs < 4 * tried;
    for (uint16_t p : used) index[p] = kUntried;
    used.clear();
    forms.clear();
    seen = runs = 0;
    generation = new_generation;
  }

  // The form of that kind at pos, made now by decode(form, kind) when it was not tried before
  // (or made again in place when stale); nullptr if none.
  template <class Kind, class Decode>
  Form* at(uint32_t program_generation, uint16_t pos, Kind kind, size_t max_forms, Decode decode) {
    if (generation != program_generation) reset(program_generation);
    if (index.empty()) index.assign(0x10000, kUntried);
    uint32_t& e = index[pos];
    if (e >= kFirstForm) {
      Form* f = forms[e - kFirstForm].get();
      if (f->kind != kind) return nullptr;
      if (f->stale && !decode(*f, kind)) {
        e = kUndecodable;
        return nullptr;
      }
      return f;
    }
    if (e == kUndecodable || forms.size() >= max_forms) return nullptr;
    if (e == kUntried) {
      used.push_back(pos);
      if (probation) {
        e = kSeen;
        ++seen;
        return nullptr;
      }
    }
    std::unique_ptr<Form, DecodedFormDeleter> f(new Form);
    if (!decode(*f, kind)) {
      e = kUndecodable;
      return nullptr;
    }
    forms.push_back(std::move(f));
    e = static_cast<uint32_t>(forms.size() - 1 + kFirstForm);
    return forms.back().get();
  }
};

using DecodedCache = FormCache<DecodedForm>;
using StringFormCache = FormCache<StringForm>;

}  // namespace tarvic
