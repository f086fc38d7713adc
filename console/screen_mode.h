// SCREEN (the statement), the graphics modes' COLOR, and the statements whose hardware this
// machine lacks (PCOPY, PALETTE, LCOPY, TERM).
#pragma once
#include <cstdint>
#include <vector>

namespace tarvic {
struct Interp;

// An argument list of SCREEN and COLOR: up to 127 optional byte values; -1 where one is
// missing between commas. More than 127 is error 23.
std::vector<int> byte_argument_list(Interp& in);

void stmt_screen(Interp& in);
// COLOR in ScreenModes 1-5, with its arguments already read.
void graphics_color(Interp& in, const std::vector<int>& args);

void stmt_pcopy(Interp& in);
void stmt_palette(Interp& in);
void stmt_lcopy(Interp& in);
void stmt_term(Interp& in);

}  // namespace tarvic
