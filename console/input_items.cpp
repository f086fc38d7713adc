/*
 * Splits an answer one item per call: the caller passes the same pos each time, and a true result
 * leaves it on the next comma or at len. After a false result pos and item may be partly changed,
 * so a new scan has to start from 0.
 */
#include "console/input_items.h"

#include "values/number_text.h"

namespace tarvic {

namespace {
bool is_item_blank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n';
}

void skip_blanks(const uint8_t* answer, size_t len, size_t& pos) {
  while (pos < len && is_item_blank(answer[pos])) ++pos;
}

bool at_item_end(const uint8_t* answer, size_t len, size_t pos) {
  return pos == len || answer[pos] == ',';
}
}  // namespace

bool scan_input_item(const uint8_t* answer, size_t len, size_t& pos, ValueType type,
                     InputItem& item) {
  if (pos >= len || answer[pos] != ',') return false;
  ++pos;
  skip_blanks(answer, len, pos);
  if (type != ValueType::String) {
    ScanMode mode = type == ValueType::Single ? ScanMode::Normal : ScanMode::Double;
    ScanResult r = scan_number(answer + pos, len - pos, mode);
    item.overflow = r.overflow;
    if (r.overflow) return false;
    item.value = r.value;
    pos += r.length;
    skip_blanks(answer, len, pos);
    return at_item_end(answer, len, pos);
  }
  if (pos < len && answer[pos] == '"') {
    item.start = ++pos;
    while (pos < len && answer[pos] != '"') ++pos;
    item.length = pos - item.start;
    if (pos < len) ++pos;  // the closing quote
    skip_blanks(answer, len, pos);
    return at_item_end(answer, len, pos);
  }
  item.start = pos;
  while (pos < len && answer[pos] != ',') ++pos;
  // Only spaces are cut here, so a trailing tab stays. For ", AB ,C" start is 2, pos stops at 5
  // and the length becomes 2.
  size_t end = pos;
  while (end > item.start && answer[end - 1] == ' ') --end;
  item.length = end - item.start;
  return true;
}

}  // namespace tarvic
