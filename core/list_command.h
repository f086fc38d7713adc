// LIST and LLIST: the program's lines as the detokenizer gives them back.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

// Writes the lines from record `rec` whose numbers do not pass `last` to the current channel,
// each as its number, a blank (none for line 0 or a text that starts with a tab) and its text.
void list_lines(Interp& in, uint16_t rec, uint16_t last);

void stmt_list(Interp& in);
void stmt_llist(Interp& in);

}  // namespace tarvic
