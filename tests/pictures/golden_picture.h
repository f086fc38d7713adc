// Golden pictures: tarvic runs a few lines of BASIC with --display none --screenshot, and the
// picture it leaves is compared pixel for pixel with a checked-in PNG. On a difference the
// picture it got stays beside the golden's name in the build folder and the failure names
// both files. TARVIC_UPDATE_GOLDENS=1 writes the pictures got as the new goldens instead (look
// at each before committing it). tests/README.md says how to add a case.
#pragma once
#include <string>
#include <vector>

#include "frontend/picture.h"

namespace tarvic::test {

struct GoldenCase {
  std::string name;                  // the golden is <folder>/<name>.png
  std::string input;                 // the lines typed (piped to standard input)
  std::vector<std::string> options;  // more host options ("--virtual-clock", ...)
};

// Runs the case and compares; "" when the picture matches, else what went wrong. `folder` is
// the goldens' folder in the source tree.
std::string check_golden_picture(const GoldenCase& c, const std::string& folder);

// "" when the two pictures are the same (size, pixels, pixel shape), else the first
// difference.
std::string picture_difference(const frontend::Picture& got, const frontend::Picture& want);

}  // namespace tarvic::test
