// Every built-in function by token, and how its arguments are read. A function whose body is
// not built yet runs not_built (error 2 "Syntax error"): replace that entry with the body.
#include "values/function_table.h"

#include <array>

#include "console/keyboard_functions.h"
#include "console/play.h"
#include "console/print.h"
#include "console/screen_statements.h"
#include "core/error.h"
#include "core/joystick_functions.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "files/dos_commands.h"
#include "files/dos_commands_erdev.h"
#include "files/environ.h"
#include "files/file_io.h"
#include "graphics/points_lines.h"
#include "graphics/view_window.h"
#include "core/trap_statements.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/eval_functions.h"
#include "values/machine_access.h"
#include "values/math_functions.h"
#include "values/string_functions.h"
#include "values/user_functions.h"

namespace tarvic {

namespace {

namespace fn = tok::fn;
namespace xfn = tok::xfn;
namespace xstmt = tok::xstmt;
using enum FnArg;

// 0xFF: one entry per code 0x81..0xA5, in code order.
constexpr FunctionEntry kFunctions[] = {
    {fn::Left, "LEFT$", StringByte, fn_left}, {fn::Right, "RIGHT$", StringByte, fn_right},
    {fn::Mid, "MID$", StringByte, fn_mid},    {fn::Sgn, "SGN", Paren, fn_sgn},
    {fn::Int, "INT", Paren, fn_int},          {fn::Abs, "ABS", Paren, fn_abs},
    {fn::Sqr, "SQR", ParenSingle, fn_sqr},    {fn::Rnd, "RND", Rnd, fn_rnd},
    {fn::Sin, "SIN", ParenSingle, fn_sin},    {fn::Log, "LOG", ParenSingle, fn_log},
    {fn::Exp, "EXP", ParenSingle, fn_exp},    {fn::Cos, "COS", ParenSingle, fn_cos},
    {fn::Tan, "TAN", ParenSingle, fn_tan},    {fn::Atn, "ATN", ParenSingle, fn_atn},
    {fn::Fre, "FRE", Paren, fn_fre},          {fn::Inp, "INP", Paren, fn_inp},
    {fn::Pos, "POS", Paren, fn_pos},          {fn::Len, "LEN", Paren, fn_len},
    {fn::Str, "STR$", Paren, fn_str},         {fn::Val, "VAL", Paren, fn_val},
    {fn::Asc, "ASC", Paren, fn_asc},          {fn::Chr, "CHR$", Paren, fn_chr},
    {fn::Peek, "PEEK", Paren, fn_peek},       {fn::Space, "SPACE$", Paren, fn_space},
    {fn::Oct, "OCT$", Paren, fn_oct},         {fn::Hex, "HEX$", Paren, fn_hex},
    {fn::Lpos, "LPOS", Paren, fn_lpos},       {fn::Cint, "CINT", Paren, fn_cint},
    {fn::Csng, "CSNG", Paren, fn_csng},       {fn::Cdbl, "CDBL", Paren, fn_cdbl},
    {fn::Fix, "FIX", Paren, fn_fix},          {fn::Pen, "PEN", Paren, fn_pen},
    {fn::Stick, "STICK", Paren, fn_stick},   {fn::Strig, "STRIG", Paren, fn_strig},
    {fn::Eof, "EOF", Paren, fn_eof},          {fn::Loc, "LOC", Paren, fn_loc},
    {fn::Lof, "LOF", Paren, fn_lof},
};

// 0xFD: codes 0x87..0x8A and 0x8C..0x8F have no keyword (error 2).
constexpr FunctionEntry kExtFunctions[] = {
    {xfn::Cvi, "CVI", Paren, fn_cvi},          {xfn::Cvs, "CVS", Paren, fn_cvs},
    {xfn::Cvd, "CVD", Paren, fn_cvd},          {xfn::Mki, "MKI$", Paren, fn_mki},
    {xfn::Mks, "MKS$", Paren, fn_mks},         {xfn::Mkd, "MKD$", Paren, fn_mkd},
    {xfn::Exterr, "EXTERR", Paren, fn_exterr},
};

// 0xFE: the statement keywords that are functions inside an expression.
constexpr FunctionEntry kStatementFunctions[] = {
    {xstmt::Date, "DATE$", Own, fn_date},        {xstmt::Time, "TIME$", Own, fn_time},
    {xstmt::Play, "PLAY", Own, fn_play},       {xstmt::Timer, "TIMER", Own, fn_timer},
    {xstmt::Erdev, "ERDEV", Own, fn_erdev},      {xstmt::Ioctl, "IOCTL", Own, fn_ioctl},
    {xstmt::Environ, "ENVIRON", Own, fn_environ}, {xstmt::Pmap, "PMAP", Own, graphics::fn_pmap},
};

// One-byte keywords that start an operand. INPUT is INPUT$ and SCREEN the SCREEN function.
constexpr FunctionEntry kKeywordFunctions[] = {
    {tok::Input, "INPUT$", Own, fn_input_string},
    {tok::Screen, "SCREEN", Own, fn_screen},
    {tok::Usr, "USR", Own, fn_usr},
    {tok::Fn, "FN", Own, fn_fn},
    {tok::Erl, "ERL", Own, fn_erl},
    {tok::Err, "ERR", Own, fn_err},
    {tok::String, "STRING$", Own, fn_string},
    {tok::Instr, "INSTR", Own, fn_instr},
    {tok::Varptr, "VARPTR", Own, fn_varptr},
    {tok::Csrlin, "CSRLIN", Own, fn_csrlin},
    {tok::Point, "POINT", Own, graphics::fn_point},
    {tok::Inkey, "INKEY$", Own, fn_inkey},
};

// Compares each pair of entries once. It matters because by_code would silently let the later of
// two entries with the same code replace the earlier.
template <size_t N>
constexpr bool codes_unique(const FunctionEntry (&table)[N]) {
  for (size_t i = 0; i < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (table[i].code == table[j].code) return false;
  return true;
}

// Turns a table into an array indexed by code, so that a lookup needs no search. The 256 slots
// cover every uint8_t value, so no range check is needed, and slots without an entry stay null,
// which the callers below take to mean that there is no such function.
template <size_t N>
constexpr std::array<const FunctionEntry*, 256> by_code(const FunctionEntry (&table)[N]) {
  std::array<const FunctionEntry*, 256> index{};
  for (const FunctionEntry& e : table) index[e.code] = &e;
  return index;
}

// Each table is checked by itself, because the same code may stand in two tables: the prefix byte
// tells them apart.
static_assert(codes_unique(kFunctions) && codes_unique(kExtFunctions) &&
                  codes_unique(kStatementFunctions) && codes_unique(kKeywordFunctions),
              "a function token has two entries");
// The prefix selects the index: 0xFF this one, 0xFD the next, 0xFE the third, and no prefix the
// last.
constexpr auto kFunctionIndex = by_code(kFunctions);
constexpr auto kExtFunctionIndex = by_code(kExtFunctions);
constexpr auto kStatementFunctionIndex = by_code(kStatementFunctions);
constexpr auto kKeywordFunctionIndex = by_code(kKeywordFunctions);

// Refuses a string with a type mismatch and narrows a double. Narrowing can overflow, so run calls
// begin_quiet_arith before it.
Value single_argument(Interp& in, const Value& v) {
  return number_value(Number::single(number_to_single(in, require_number(v))));
}

// Reads the arguments the entry asks for (TextPtr on the first byte after the token), then
// runs the body with the overflow message limited to one.
Value run(Interp& in, const FunctionEntry& e) {
  FnArgs a;
  switch (e.arg) {
    case Paren:
      // eval_paren leaves the closing parenthesis unread, so it is required here.
      a.value = eval_paren(in);
      expect_char(in, ')');
      break;
    case ParenSingle:
      a.value = eval_paren(in);
      expect_char(in, ')');
      // This has to follow eval_paren, since functions nested in the argument set the same flags
      // for themselves.
      begin_quiet_arith(in);
      // Only a double under DoublePrecisionMath keeps its type; an integer or a single is made
      // single even then, so SQR(2) gets a single. With the option off the kind is not tested
      // here, and single_argument refuses a string.
      if (!in.DoublePrecisionMath || require_number(a.value).type != ValueType::Double) {
        a.value = single_argument(in, a.value);
      }
      break;
    case Rnd:
      if (current_char(in) == '(') {
        a.value = eval_paren(in);
        expect_char(in, ')');
      } else {
        // The parentheses are optional: RND alone runs exactly as RND(1).
        a.value = int_value(1);
      }
      begin_quiet_arith(in);
      // Unlike ParenSingle, this narrows a double even when DoublePrecisionMath is set.
      a.value = single_argument(in, a.value);
      break;
    case StringByte:
      expect_char(in, '(');
      // The value carries only the string's descriptor, so the body has to look up the text and
      // release a temporary.
      a.value = string_value(eval_string(in));
      expect_char(in, ',');
      // No closing parenthesis is read here: the body continues after this byte, which lets MID$
      // look for a third argument. For LEFT$(A$,2) the body starts with count 2 and TextPtr on the
      // parenthesis.
      a.count = eval_byte(in);
      break;
    // The body parses whatever follows the token, and takes nothing from FnArgs.
    case Own:
      break;
  }
  // The body starts with a fresh allowance, so a message shown while its argument was evaluated or
  // narrowed does not silence its own first one.
  begin_quiet_arith(in);
  return e.body(in, a);
}

// TextPtr on a prefix byte: the code after it, with TextPtr moved past both.
uint8_t prefixed_code(Interp& in) {
  // The first step lands on the code and returns it; the second leaves TextPtr on the byte after
  // it, where run expects it.
  uint8_t code = next_char(in);
  next_char(in);
  return code;
}

}  // namespace

Value call_function(Interp& in) {
  const FunctionEntry* e = kFunctionIndex[prefixed_code(in)];
  // TextPtr is already past the token when an unknown code raises the error.
  if (e == nullptr) raise_error(Err::Syntax);
  return run(in, *e);
}

Value call_ext_function(Interp& in) {
  const FunctionEntry* e = kExtFunctionIndex[prefixed_code(in)];
  if (e == nullptr) raise_error(Err::Syntax);
  return run(in, *e);
}

bool call_statement_function(Interp& in, Value& out) {
  const FunctionEntry* e =
      kStatementFunctionIndex[in.ws.byte(static_cast<uint16_t>(in.TextPtr + 1))];
  // The code was only peeked at, so on false TextPtr is still on the prefix and the caller can
  // treat the text as something else. out is left untouched as well.
  if (e == nullptr) return false;
  prefixed_code(in);
  out = run(in, *e);
  return true;
}

bool call_keyword_function(Interp& in, uint8_t token, Value& out) {
  const FunctionEntry* e = kKeywordFunctionIndex[token];
  if (e == nullptr) return false;
  // There is no prefix here, so one step is enough to pass the token. It is taken only once an
  // entry is found, which keeps TextPtr in place on false.
  next_char(in);
  out = run(in, *e);
  return true;
}

// Looks up an entry without reading text or running the body. A prefix other than the three named
// selects the one-byte keywords, and the result is null for a code without an entry, so callers
// must test it.
const FunctionEntry* function_entry(uint8_t prefix, uint8_t code) {
  switch (prefix) {
    case kPrefixFunction:
      return kFunctionIndex[code];
    case kPrefixExtFunction:
      return kExtFunctionIndex[code];
    case kPrefixExtStatement:
      return kStatementFunctionIndex[code];
    default:
      return kKeywordFunctionIndex[code];
  }
}

// ^ with an exponent that binary exponentiation does not cover needs EXP and LOG.

}  // namespace tarvic
