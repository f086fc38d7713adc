// Any bytes typed as a line: tokenizing must end in a line or one of its errors, and listing
// the result must stop exactly at the line's end.
#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/detokenizer.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "core/tokenizer.h"
#include "platform/machine.h"

using namespace tarvic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::Machine machine(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY));
  static Interp in(machine);
  std::vector<uint8_t> line(data, data + size);
  line.push_back(0);
  in.CurrentLine = size > 0 && (data[0] & 1) ? kStartupLine : kDirectLine;
  TokenizedLine t{};
  try {
    t = tokenize_line(in, line.data());
  } catch (const BasicError& e) {
    // Too long, or a radix constant out of range or with a bad digit.
    if (e.number != 23 && e.number != 6 && e.number != 2) std::abort();
    return 0;
  }
  uint16_t n = t.record_length - 5;
  if (t.record_length < 5 || n >= kTokenizedCapacity) std::abort();
  for (int k = 0; k < 3; ++k)
    if (in.ws.byte(fixed::kDirectBuffer + n + k) != 0) std::abort();
  if (find_line_end(in.ws, fixed::kDirectBuffer) != fixed::kDirectBuffer + n) std::abort();
  in.ErrorPosition = static_cast<uint16_t>(fixed::kDirectBuffer + (size % (n + 1)));
  DetokenizedLine d = detokenize_line(in, fixed::kDirectBuffer);
  if (d.end != fixed::kDirectBuffer + n || d.length > kListedLineMax) std::abort();
  if (d.error_column < 0 && n > 0 && in.ErrorPosition == fixed::kDirectBuffer) std::abort();
  return 0;
}
