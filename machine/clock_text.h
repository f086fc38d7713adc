// The texts of TIMER, DATE$ and TIME$: reading the DOS date and time as the functions show
// them, and taking apart the strings assigned to DATE$ and TIME$. Each setter answers false
// where the statement must fail with "Illegal function call" (a bad text, or DOS refusing).
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "machine/machine_layer.h"

namespace tarvic::machine {

// "MM-DD-YYYY".
std::array<char, 10> date_text(const platform::DosDate& d);
// "HH:MM:SS", the seconds rounded up from 50 hundredths (carrying on; 24 hours become 0).
std::array<char, 8> time_text(const platform::DosTime& t);
// TIMER's count before its scaling by 0.01: (h * 60 + m) * 6000 + s * 100 + c.
uint32_t timer_hundredths(const platform::DosTime& t);

// DATE$ = text: month, "/" or "-", day, "/" or "-", year.
bool parse_date(std::span<const uint8_t> text, platform::DosDate& out);
// TIME$ = text: hours, then optionally ":" or "." and minutes, seconds, hundredths in turn.
bool parse_time(std::span<const uint8_t> text, platform::DosTime& out);

// The statements: parse, then set through DOS (2Bh, 2Dh).
bool set_date_text(MachineLayer& m, std::span<const uint8_t> text);
bool set_time_text(MachineLayer& m, std::span<const uint8_t> text);

}  // namespace tarvic::machine
