// TEMPORARY stand-ins until the field formatter and the conversions land (see print_stub.h):
// integers only, and the field is the free-format text.
#include "console/print_stub.h"

#include "core/error.h"
#include "values/number_text.h"

namespace tarvic {

std::string format_field(const Number& n, const UsingField&, char) {
  return format_free(n);
}

int16_t value_to_int(Interp&, const Value& v) {
  if (v.is_string()) raise_error(Err::TypeMismatch);
  if (v.num.type != ValueType::Integer) raise_error(Err::Overflow);
  return v.num.i;
}

}  // namespace tarvic
