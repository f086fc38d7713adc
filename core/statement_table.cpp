// Which handler runs each statement token. A token whose statement is not built yet runs
// stmt_syntax_error, as do the codes that have no keyword.
#include "core/statement_table.h"

#include <cstdint>

#include "console/input.h"
#include "console/play.h"
#include "console/print.h"
#include "console/screen_editor.h"
#include "console/screen_mode.h"
#include "console/screen_statements.h"
#include "console/sound_statements.h"
#include "core/auto_command.h"
#include "core/clear_command.h"
#include "core/control_flow.h"
#include "core/data_read.h"
#include "core/delete_command.h"
#include "core/error_handling.h"
#include "core/keywords.h"
#include "core/list_command.h"
#include "core/on_statement.h"
#include "core/renum.h"
#include "core/run_command.h"
#include "core/statement_loop.h"
#include "core/trap_statements.h"
#include "files/chain.h"
#include "files/device_width.h"
#include "files/dos_commands.h"
#include "files/environ.h"
#include "files/field.h"
#include "files/lock.h"
#include "files/memory_image.h"
#include "files/open_close.h"
#include "files/program_files.h"
#include "files/random_io.h"
#include "files/shell.h"
#include "files/system_command.h"
#include "graphics/circle.h"
#include "graphics/draw.h"
#include "graphics/paint.h"
#include "graphics/points_lines.h"
#include "graphics/view_window.h"
#include "values/machine_access.h"
#include "values/math_functions.h"
#include "values/statements.h"
#include "values/user_functions.h"

namespace tarvic {

namespace {

struct Entry {
  uint8_t prefix;  // 0 for one-byte tokens, 0xFE for the extended vocabulary
  uint8_t code;
  StatementHandler handler;
};

constexpr Entry kEntries[] = {
    {0, 0x81, stmt_end},           // END
    {0, 0x82, stmt_for},           // FOR
    {0, 0x83, stmt_next},          // NEXT
    {0, 0x84, stmt_data},          // DATA
    {0, 0x85, stmt_input},         // INPUT
    {0, 0x86, stmt_dim},           // DIM
    {0, 0x87, stmt_read},          // READ
    {0, 0x88, stmt_let},           // LET
    {0, 0x89, stmt_goto},          // GOTO
    {0, 0x8A, stmt_run},           // RUN
    {0, 0x8B, stmt_if},            // IF
    {0, 0x8C, stmt_restore},       // RESTORE
    {0, 0x8D, stmt_gosub},         // GOSUB
    {0, 0x8E, stmt_return},        // RETURN
    {0, 0x8F, stmt_rem},           // REM
    {0, 0x90, stmt_stop},          // STOP
    {0, 0x91, stmt_print},         // PRINT
    {0, 0x92, stmt_clear},         // CLEAR
    {0, 0x93, stmt_list},          // LIST
    {0, 0x94, stmt_new},           // NEW
    {0, 0x95, stmt_on},            // ON
    {0, 0x96, stmt_wait},          // WAIT
    {0, 0x97, stmt_def},           // DEF
    {0, 0x98, stmt_poke},          // POKE
    {0, 0x99, stmt_cont},          // CONT
    {0, 0x9C, stmt_out},           // OUT
    {0, 0x9D, stmt_lprint},        // LPRINT
    {0, 0x9E, stmt_llist},         // LLIST
    {0, 0xA0, stmt_width},         // WIDTH
    {0, 0xA1, stmt_else},          // ELSE
    {0, 0xA2, stmt_tron},          // TRON
    {0, 0xA3, stmt_troff},         // TROFF
    {0, 0xA4, stmt_swap},          // SWAP
    {0, 0xA5, stmt_erase},         // ERASE
    {0, 0xA6, stmt_edit},          // EDIT
    {0, 0xA7, stmt_error},         // ERROR
    {0, 0xA8, stmt_resume},        // RESUME
    {0, 0xA9, stmt_delete},        // DELETE
    {0, 0xAA, stmt_auto},          // AUTO
    {0, 0xAB, stmt_renum},         // RENUM
    {0, 0xAC, stmt_defstr},        // DEFSTR
    {0, 0xAD, stmt_defint},        // DEFINT
    {0, 0xAE, stmt_defsng},        // DEFSNG
    {0, 0xAF, stmt_defdbl},        // DEFDBL
    {0, 0xB0, stmt_line},          // LINE, LINE INPUT
    {0, 0xB1, stmt_while},         // WHILE
    {0, 0xB2, stmt_wend},          // WEND
    {0, 0xB3, stmt_call},          // CALL
    {0, 0xB7, stmt_write},         // WRITE
    {0, 0xB8, stmt_option},        // OPTION
    {0, 0xB9, stmt_randomize},     // RANDOMIZE
    {0, 0xBA, stmt_open},          // OPEN
    {0, 0xBB, stmt_close},         // CLOSE
    {0, 0xBC, stmt_load},          // LOAD
    {0, 0xBD, stmt_merge},         // MERGE
    {0, 0xBE, stmt_save},          // SAVE
    {0, 0xBF, stmt_color},         // COLOR
    {0, 0xC0, stmt_cls},           // CLS
    {0, 0xC1, stmt_motor},         // MOTOR
    {0, 0xC2, stmt_bsave},      // BSAVE
    {0, 0xC3, stmt_bload},      // BLOAD
    {0, 0xC4, stmt_sound},         // SOUND
    {0, 0xC5, stmt_beep},          // BEEP
    {0, 0xC6, graphics::stmt_pset},    // PSET
    {0, 0xC7, graphics::stmt_preset},  // PRESET
    {0, tok::Screen, stmt_screen},
    {0, 0xC9, stmt_key},           // KEY; KEY(n) ON/OFF/STOP
    {0, 0xCA, stmt_locate},        // LOCATE
    {0xFE, 0x81, stmt_files},   // FILES
    {0xFE, 0x82, stmt_field},      // FIELD
    {0xFE, 0x83, stmt_system},     // SYSTEM
    {0xFE, 0x84, stmt_name},    // NAME
    {0xFE, 0x85, stmt_lset},       // LSET
    {0xFE, 0x86, stmt_rset},       // RSET
    {0xFE, 0x87, stmt_kill},    // KILL
    {0xFE, 0x88, stmt_put},        // PUT
    {0xFE, 0x89, stmt_get},        // GET
    {0xFE, 0x8A, stmt_reset},      // RESET
    {0xFE, 0x8B, stmt_common},  // COMMON
    {0xFE, 0x8C, stmt_chain},   // CHAIN
    {0xFE, 0x8D, stmt_date},       // DATE$ =
    {0xFE, 0x8E, stmt_time},       // TIME$ =
    {0xFE, 0x8F, graphics::stmt_paint},  // PAINT
    {0xFE, 0x90, stmt_com},        // COM(n) ON/OFF/STOP
    {0xFE, 0x93, stmt_play},       // PLAY; PLAY ON/OFF/STOP
    {0xFE, 0x91, graphics::stmt_circle},  // CIRCLE
    {0xFE, 0x92, graphics::stmt_draw},    // DRAW
    {0xFE, 0x94, stmt_timer},      // TIMER ON/OFF/STOP
    {0xFE, 0x96, stmt_ioctl},   // IOCTL
    {0xFE, 0x97, stmt_chdir},   // CHDIR
    {0xFE, 0x98, stmt_mkdir},   // MKDIR
    {0xFE, 0x99, stmt_rmdir},   // RMDIR
    {0xFE, 0x9A, stmt_shell},   // SHELL
    {0xFE, 0x9B, stmt_environ}, // ENVIRON
    {0xFE, 0x9C, stmt_view},       // VIEW
    {0xFE, 0x9D, graphics::stmt_window},  // WINDOW
    {0xFE, 0xA1, stmt_calls},      // CALLS
    {0xFE, 0xA4, stmt_noise},      // NOISE
    {0xFE, 0xA7, stmt_lock},       // LOCK
    {0xFE, 0xA8, stmt_unlock},     // UNLOCK
    {0xFE, tok::xstmt::Palette, stmt_palette},
    {0xFE, tok::xstmt::Lcopy, stmt_lcopy},
    {0xFE, tok::xstmt::Pcopy, stmt_pcopy},
    {0xFE, tok::xstmt::Term, stmt_term},
};

// Every token has at most one entry.
constexpr bool entries_unique() {
  for (const Entry& a : kEntries)
    for (const Entry& b : kEntries)
      if (&a != &b && a.prefix == b.prefix && a.code == b.code) return false;
  return true;
}
static_assert(entries_unique(), "a statement token has two handlers");

constexpr StatementTables build() {
  StatementTables t;
  t.one.fill(stmt_syntax_error);
  t.ext.fill(stmt_syntax_error);
  t.pen = stmt_pen;
  t.strig = stmt_strig;
  t.let = stmt_let;
  t.mid = stmt_mid;
  for (const Entry& e : kEntries) {
    if (e.prefix == 0)
      t.one[e.code - 0x81] = e.handler;
    else
      t.ext[e.code - 0x81] = e.handler;
  }
  return t;
}

}  // namespace

// Built at compile time: the statement loop reads it with no guard of a function-local static.
constinit const StatementTables kStatementTables = build();

}  // namespace tarvic
