#include "values/user_functions.h"

#include <vector>

#include "core/control_flow.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/machine_access.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

// A reading position: a call reads the definition and the call's own text in turn, and each
// must be resumed exactly where it was left (a constant's value included).
struct TextPlace {
  uint16_t ptr, last;
  ConstHolder constant;
};

TextPlace here(const Interp& in) {
  return TextPlace{in.TextPtr, in.LastFetch, in.Const};
}

void go(Interp& in, const TextPlace& p) {
  in.TextPtr = p.ptr;
  in.LastFetch = p.last;
  in.Const = p.constant;
}

// TextPtr on the first letter: the name with the function mark, TextPtr after it.
VarName function_name(Interp& in) {
  VarName n = parse_var_name(in);
  n.first |= param::kFunctionMark;
  return n;
}

// The definition, read from the text address stored in the function variable: TextPtr on the
// first significant byte after the name.
void go_to_definition(Interp& in, uint16_t after_name) {
  in.TextPtr = static_cast<uint16_t>(after_name - 1);
  next_char(in);
}

void def_fn(Interp& in) {
  if (in.CurrentLine == kDirectLine) raise_error(Err::IllegalDirect);
  next_char(in);
  VarName name = function_name(in);
  uint16_t after_name = in.LastFetch;
  in.ws.set_word(find_or_create_simple_var(in, name), after_name);
  if (current_char(in) == '(') {
    do {
      next_char(in);
      parse_var_name(in);
    } while (current_char(in) == ',');
    expect_char(in, ')');
  }
  in.TextPtr = in.LastFetch;  // from the first unread byte, a constant's code included
  skip_statement(in);
}

// An argument kept while the call's list is read: the parameter's name and the value.
struct Argument {
  VarName name;
  Value value;
};

Value to_type(Interp& in, const Value& v, ValueType t) {
  if (t == ValueType::String) {
    require_string(v);
    return v;
  }
  return number_value(number_to_type(in, require_number(v), t));
}

// Machine-stack bytes of a kept argument: its type and its value (a string's descriptor
// address).
uint16_t kept_bytes(const Value& v) {
  return static_cast<uint16_t>(2 + (v.is_string() ? 2 : static_cast<uint8_t>(v.type)));
}

// Reading is at the definition's "(": the parameters and the call's arguments in step, each
// argument converted to its parameter's type and kept on the machine stack. Returns with the
// definition after its ")" and `call` after the call's ")".
std::vector<Argument> read_arguments(Interp& in, TextPlace& call) {
  TextPlace def = here(in);
  go(in, call);
  if (current_char(in) != '(') raise_error(Err::Syntax);
  call = here(in);
  std::vector<Argument> args;
  for (;;) {
    go(in, def);
    next_char(in);
    Argument a;
    a.name = parse_var_name(in);
    uint8_t def_next = current_char(in);
    def = here(in);
    go(in, call);
    next_char(in);
    a.value = to_type(in, eval_expr(in), a.name.type);
    uint8_t call_next = current_char(in);
    call = here(in);
    stack_check(in, 4);
    in.SP = static_cast<uint16_t>(in.SP - kept_bytes(a.value));
    args.push_back(a);
    if (def_next != call_next || (def_next != ',' && def_next != ')')) raise_error(Err::Syntax);
    if (def_next == ')') break;
  }
  go(in, call);
  next_char(in);
  call = here(in);
  go(in, def);
  expect_char(in, ')');
  return args;
}

void write_entry_name(Interp& in, uint16_t e, const VarName& n) {
  in.ws.set_byte(e, static_cast<uint8_t>(n.type));
  in.ws.set_byte(static_cast<uint16_t>(e + 1), n.first);
  in.ws.set_byte(static_cast<uint16_t>(e + 2), n.second);
  in.ws.set_byte(static_cast<uint16_t>(e + 3), n.extra_count);
  in.ws.copy_in(static_cast<uint16_t>(e + 4), n.extra, n.extra_count);
}

// The kept arguments, last first, become ParamBuild's entries, each assigned as LET does. The
// entry is counted before its value is stored, so that a collection during a string copy sees
// it.
void build_parameters(Interp& in, const std::vector<Argument>& args) {
  for (auto a = args.rbegin(); a != args.rend(); ++a) {
    uint16_t size = in.ws.word(param::kBuildSize);
    uint16_t entry_size = static_cast<uint16_t>(a->name.name_size() + uint8_t(a->name.type));
    if (size + entry_size >= param::kLimit) raise_error(Err::IllegalFunctionCall);
    uint16_t e = static_cast<uint16_t>(param::kBuildEntries + size);
    write_entry_name(in, e, a->name);
    uint16_t value = static_cast<uint16_t>(e + a->name.name_size());
    in.ws.fill(value, 0, static_cast<uint8_t>(a->name.type));
    in.ws.set_word(param::kBuildSize, static_cast<uint16_t>(size + entry_size));
    assign_var(in, VarRef{value, a->name.type}, a->value);
  }
}

// The ParamBlock of the caller, saved on the machine stack while the body runs.
struct SavedBlock {
  uint16_t at, bytes, stack_bytes;
};

SavedBlock enter_function(Interp& in) {
  SavedBlock s;
  s.bytes = static_cast<uint16_t>(4 + in.ws.word(param::kSize));
  s.stack_bytes = static_cast<uint16_t>((s.bytes + 1) & ~1u);
  stack_check(in, static_cast<uint16_t>(s.stack_bytes / 2));
  in.SP = static_cast<uint16_t>(in.SP - s.stack_bytes);
  s.at = in.SP;
  in.ws.move(s.at, param::kLink, s.bytes);
  uint16_t n = in.ws.word(param::kBuildSize);
  in.ws.set_word(param::kLink, s.at);
  in.ws.set_word(param::kSize, n);
  in.ws.move(param::kEntries, param::kBuildEntries, n);
  in.ws.set_word(param::kBuildSize, 0);
  ++in.values.FnDepth;
  return s;
}

void leave_function(Interp& in, const SavedBlock& s) {
  in.ws.move(param::kLink, s.at, s.bytes);
  in.SP = static_cast<uint16_t>(s.at + s.stack_bytes);
  --in.values.FnDepth;
}

}  // namespace

void stmt_def(Interp& in) {
  switch (current_char(in)) {
    case tok::Fn:
      def_fn(in);
      return;
    case tok::Usr:
      def_usr(in);
      return;
    case 'S':
      def_seg(in);
      return;
    default:
      raise_error(Err::Syntax);
  }
}

Value fn_fn(Interp& in, FnArgs&) {
  VarName name = function_name(in);
  uint16_t var = find_simple_var(in, name);
  uint16_t after_name = var ? in.ws.word(var) : 0;
  if (after_name == 0) raise_error(Err::UndefinedUserFunction);
  TextPlace call = here(in);
  go_to_definition(in, after_name);
  if (current_char(in) == '(') {
    uint16_t sp = in.SP;
    std::vector<Argument> args = read_arguments(in, call);
    build_parameters(in, args);
    in.SP = sp;
  }
  SavedBlock saved = enter_function(in);
  expect_char(in, tok::Equal);
  Value result = eval_expr(in);
  if (!is_statement_end(current_char(in))) raise_error(Err::Syntax);
  // A parameter's string goes with the block: the result must be a string of its own.
  if (result.is_string() && !is_temp_desc(result.desc)) {
    result.desc = string_copy_new(in, result.desc);
  }
  leave_function(in, saved);
  result = to_type(in, result, name.type);
  go(in, call);
  return result;
}

}  // namespace tarvic
