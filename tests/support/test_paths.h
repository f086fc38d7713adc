// Where the tests find the built interpreter and the shared acceptance corpus.
#pragma once
#include <string>

namespace tarvic::test {
// The tarvic binary built alongside the tests.
std::string tarvic_binary();
// The project's source folder.
std::string source_dir();
// ../shared/corpus beside the project, or "" when it is absent (a user's clone).
std::string corpus_dir();
}  // namespace tarvic::test
