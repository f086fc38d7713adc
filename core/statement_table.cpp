// Which handler runs each statement token. A token whose statement is not built yet runs
// stmt_syntax_error, as do the codes that have no keyword.
#include "core/statement_table.h"

#include <cstdint>

#include "core/error_handling.h"
#include "core/on_statement.h"
#include "core/run_command.h"
#include "core/statement_loop.h"
#include "core/trap_statements.h"

namespace tarvic {

namespace {

struct Entry {
  uint8_t prefix;  // 0 for one-byte tokens, 0xFE for the extended vocabulary
  uint8_t code;
  StatementHandler handler;
};

constexpr Entry kEntries[] = {
    {0, 0x81, stmt_end},     // END
    {0, 0x84, stmt_data},    // DATA
    {0, 0x8A, stmt_run},     // RUN
    {0, 0x8F, stmt_rem},     // REM
    {0, 0x90, stmt_stop},    // STOP
    {0, 0x95, stmt_on},      // ON
    {0, 0x94, stmt_new},     // NEW
    {0, 0x99, stmt_cont},    // CONT
    {0, 0xA2, stmt_tron},    // TRON
    {0, 0xA3, stmt_troff},   // TROFF
    {0, 0xA7, stmt_error},   // ERROR
    {0, 0xA8, stmt_resume},  // RESUME
    {0, 0xC1, stmt_motor},          // MOTOR
    {0, 0xC9, stmt_key},            // KEY: KEY(n) ON/OFF/STOP
    {0xFE, 0x8D, stmt_date},        // DATE$ =
    {0xFE, 0x8E, stmt_time},        // TIME$ =
    {0xFE, 0x90, stmt_com},         // COM(n) ON/OFF/STOP
    {0xFE, 0x93, stmt_play_trap},   // PLAY ON/OFF/STOP
    {0xFE, 0x94, stmt_timer},       // TIMER ON/OFF/STOP
};

StatementTables build() {
  StatementTables t;
  t.one.fill(stmt_syntax_error);
  t.ext.fill(stmt_syntax_error);
  t.let = t.mid = stmt_syntax_error;
  t.pen = stmt_pen;
  t.strig = stmt_strig;
  for (const Entry& e : kEntries) {
    if (e.prefix == 0) t.one[e.code - 0x81] = e.handler;
    else t.ext[e.code - 0x81] = e.handler;
  }
  return t;
}

}  // namespace

const StatementTables& statement_tables() {
  static const StatementTables tables = build();
  return tables;
}

}  // namespace tarvic
