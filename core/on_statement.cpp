#include "core/on_statement.h"

#include "core/error.h"
#include "core/error_handling.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "core/trap_statements.h"

namespace tarvic {

void stmt_on(Interp& in) {
  if (in.ws.byte(in.TextPtr) == 0xA7) {  // ERROR
    next_char(in);
    on_error_goto(in);
    return;
  }
  if (on_event_gosub(in)) return;  // ON KEY(n), COM(n), STRIG(n), TIMER(s), PLAY(n), PEN
  raise_error(Err::Syntax);
}

}  // namespace tarvic
