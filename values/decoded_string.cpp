// Decoded forms of string expressions and string assignments.
//
// The decoder reads the text with the evaluator's own reader and follows the evaluator's
// structure (values/eval.cpp, values/function_table.cpp, values/string_functions.cpp), so that
// each operation is recorded where the text performs it, with the reading position the text
// has there and the machine-stack charge of the levels open around it. The runner performs
// the operations through the very string routines the text calls, in the same order, so that
// the temporaries, the collections and string space end as they do from the text.
//
// A numeric argument (a subscript, a count, CHR$'s code) is a whole expression of its own in
// the text: the form runs it through eval_expr at its text position (and so through its
// numeric form), with the machine stack where the text has it. A lone constant or simple
// variable is taken at once, with the effects the evaluator's level has on it.
#include "values/decoded_string.h"

#include <algorithm>
#include <cstring>

#include "core/control_flow.h"
#include "core/decoded_run.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/decoded_common.h"
#include "values/decoded_expr.h"
#include "values/decoded_form.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/eval_level.h"
#include "values/eval_ops.h"
#include "values/function_table.h"
#include "values/number_convert.h"
#include "values/number_text.h"
#include "values/statements.h"
#include "values/string_functions.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

constexpr size_t kMaxDepth = 16;    // values pending at once in a form
constexpr size_t kMaxForms = 8192;  // forms kept for one program generation
constexpr size_t kMaxOps = 200;     // operations in one form
constexpr int kMaxLevels = 40;      // evaluator levels open at once in one form

enum class SOp : uint8_t {
  Var,           // push the string variable vars[var] (absent: the empty descriptor); arg 1:
                 // then clear the quiet flag (the operand's level's clear, folded in)
  NumVar,        // push the numeric simple variable vars[var]; its level clears the quiet flag
  NumK,          // push kv; its level clears the quiet flag
  ByteK,         // NumK and ToByte in one, for a constant 0..255
  Num,           // push eval_expr at states[state], with the machine stack `off` bytes deeper
  Subscript,     // the top value made a subscript, stored at off bytes below the entry SP
  VarSubscript,  // NumVar and Subscript in one
  Elem,          // pop off subscripts, push the element of the string array vars[var]; arg 1:
                 // then clear the quiet flag
  ElemTarget,    // pop arg subscripts: the element of vars[var] becomes the assignment's target
  Literal,       // push the literal whose text starts at off
  ClearQuiet,    // SuppressOverflowMessage = false, where a level or + clears it
  BeginQuiet,    // begin_quiet_arith, where the function table calls it
  Concat,        // string +
  Compare,       // a relational operator on two strings (arg: the mask)
  ToByte,        // eval_byte's check of the top value
  Left,          // begin_quiet_arith, then LEFT$(s, n)
  Right,         // begin_quiet_arith, then RIGHT$(s, n)
  Mid,           // MID$(s, p [, n]) (arg: 1 with n)
  Body,          // begin_quiet_arith, then a function body of one argument already read (body)
  StringChar,    // STRING$'s character: the first of a string, or a code
  Repeat,        // STRING$(n, c)
  InstrStart,    // INSTR's numeric start
  Instr,         // INSTR (arg: 1 with a start)
  Assign,        // the assignment of the top string to the target (LET)
  End,
};

// A name the form reads or assigns: as a numeric form's, and a name inside a numeric argument
// whose type alone is checked.
struct SVar : DecodedVar {
  bool check_only = false;
};

struct Op {
  SOp code = SOp::End;
  uint8_t arg = 0;
  uint16_t state = 0;  // index into states: the reading position for errors
  uint16_t var = 0;
  uint16_t off = 0;
  Value kv;
  FunctionBody body = nullptr;
  // Num: the numeric expression's own form, once it ran (a form stands for its generation, as
  // this one does).
  DecodedForm* num = nullptr;
};

}  // namespace

struct StringForm {
  enum class Kind : uint8_t { Expression, Let };
  Kind kind = Kind::Expression;
  std::vector<Op> ops;
  std::vector<SVar> vars;
  std::vector<TextState> states;
  uint32_t bound_stamp = 0;
  uint16_t peak = 0;            // the deepest machine-stack charge at an evaluator level's check
  bool entry_on_const = false;  // entered with the constant holder current at TextPtr
  bool stale = false;           // the types changed: made again before its next run
  TextState end;
  uint16_t target = 0;           // LET: the target's index into vars
  uint16_t target_end = 0;       // the first operation after the target's
  bool statement_tried = false;  // LET: its statement form was given the run below (or not)
};

void DecodedFormDeleter::operator()(StringForm* f) const {
  std::default_delete<StringForm>()(f);
}

namespace {

using eval_ops::kPrecedence;
using eval_ops::kRelational;

enum class SType : uint8_t { Str, Num };

struct Undecodable {};

bool is_operator(uint8_t c) {
  return c >= tok::Greater && c <= tok::IntDivide;
}
bool is_letter(uint8_t c) {
  return c >= 'A' && c <= 'Z';
}

class Decoder {
 public:
  Decoder(Interp& in, StringForm& f, bool track_constant)
      : in_(in), f_(f), track_constant_(track_constant) {}

  void expression() {
    level(0);
    finish();
    emit(SOp::End);
  }

  // LET: the target (found as find_var finds it, with the statement's stack), the =, the
  // expression, the assignment.
  void assignment() {
    VarName n = parse_var_name(in_);
    const bool by_table = typed_by_table();
    if (n.type != ValueType::String) throw Undecodable{};
    uint8_t c = current_char(in_);
    const bool array = c == '(' || c == '[';
    f_.target = var_index(n, by_table, array, false);
    if (array) {
      uint8_t count = subscripts(0);
      emit(SOp::ElemTarget, count).var = f_.target;
      pop(count);
    }
    f_.target_end = static_cast<uint16_t>(f_.ops.size());
    if (current_char(in_) != tok::Equal) throw Undecodable{};
    next_char(in_);
    if (level(0) != SType::Str) throw Undecodable{};
    finish();
    emit(SOp::Assign);
    pop();
  }

 private:
  Interp& in_;
  StringForm& f_;
  const bool track_constant_;
  uint32_t charge_ = 0, peak_ = 0;
  size_t depth_ = 0;
  int levels_ = 0;

  TextState capture() const {
    TextState s;
    s.text_ptr = in_.TextPtr;
    s.last_fetch = in_.LastFetch;
    s.has_constant = !track_constant_ || in_.Const.after != 0;
    s.constant = in_.Const;
    return s;
  }

  // Operations that set the quiet flag before anything reads it or raises: a clear just
  // before one of them is dead.
  static bool sets_quiet_first(SOp c) {
    switch (c) {
      case SOp::NumVar:
      case SOp::NumK:
      case SOp::ClearQuiet:
      case SOp::BeginQuiet:
      case SOp::Concat:
      case SOp::Body:
      case SOp::Left:
      case SOp::Right:
        return true;
      default:
        return false;
    }
  }

  Op& emit(SOp code, uint8_t arg = 0) {
    if (!f_.ops.empty()) {
      Op& last = f_.ops.back();
      if (code == SOp::ClearQuiet && (last.code == SOp::Var || last.code == SOp::Elem) &&
          last.arg == 0) {
        last.arg = 1;  // the operand's level clears the flag right after it
        return last;
      }
      if (last.code == SOp::ClearQuiet && sets_quiet_first(code)) {
        f_.ops.pop_back();
        f_.states.pop_back();
      }
    }
    if (f_.ops.size() >= kMaxOps) throw Undecodable{};
    f_.states.push_back(capture());
    Op& o = f_.ops.emplace_back();
    o.code = code;
    o.arg = arg;
    o.state = static_cast<uint16_t>(f_.states.size() - 1);
    return o;
  }

  void push() {
    if (++depth_ > kMaxDepth) throw Undecodable{};
  }
  void pop(size_t n = 1) { depth_ -= n; }

  void finish() {
    f_.end = capture();
    f_.peak = static_cast<uint16_t>(std::min<uint32_t>(peak_, 0xFFFF));
  }

  void expect(uint8_t c) {
    if (current_char(in_) != c) throw Undecodable{};
    next_char(in_);
  }

  bool typed_by_table() const { return decoded::typed_by_table(in_); }

  uint16_t var_index(const VarName& n, bool by_table, bool array, bool check_only) {
    for (size_t i = 0; i < f_.vars.size(); ++i) {
      SVar& v = f_.vars[i];
      if (v.array == array && decoded::same_name(v.name, n)) {
        v.check_only = v.check_only && check_only;
        v.by_table = v.by_table || by_table;
        return static_cast<uint16_t>(i);
      }
    }
    SVar& v = f_.vars.emplace_back();
    v.name = n;
    v.type = n.type;
    v.by_table = by_table;
    v.array = array;
    v.check_only = check_only;
    return static_cast<uint16_t>(f_.vars.size() - 1);
  }

  // ---- The string side, as level and operand read it ----

  SType level(uint8_t prec) {
    if (++levels_ > kMaxLevels) throw Undecodable{};
    peak_ = std::max(peak_, charge_);
    charge_ += kEvalEntryBytes;
    SType t = operand();
    emit(SOp::ClearQuiet);
    for (;;) {
      uint8_t op = current_char(in_);
      if (!is_operator(op)) break;
      if (op <= tok::Less) {
        if (prec >= kRelational) break;
        if (t != SType::Str) throw Undecodable{};
        uint8_t mask = read_relational();
        const uint32_t bytes = eval_ops::level_bytes(ValueType::String);
        charge_ += bytes;
        SType r = level(kRelational);
        charge_ -= bytes;
        if (r != SType::Str) throw Undecodable{};
        emit(SOp::Compare, mask);
        pop();
        t = SType::Num;
        continue;
      }
      if (prec >= kPrecedence[op - tok::Plus]) break;
      if (op != tok::Plus || t != SType::Str) throw Undecodable{};
      next_char(in_);
      if (operand() != SType::Str) throw Undecodable{};
      emit(SOp::Concat);
      pop();
    }
    charge_ -= kEvalEntryBytes;
    --levels_;
    return t;
  }

  uint8_t read_relational() {
    uint8_t mask = 0;
    for (uint8_t c = current_char(in_); c >= tok::Greater && c <= tok::Less; c = next_char(in_)) {
      uint8_t bit = static_cast<uint8_t>(1u << (c - tok::Greater));
      if (mask & bit) throw Undecodable{};
      mask |= bit;
    }
    return mask;
  }

  SType operand() {
    uint8_t c = current_char(in_);
    while (c == tok::Plus) c = next_char(in_);
    if (is_letter(c)) return variable();
    switch (c) {
      case '"':
        return literal();
      case kPrefixFunction:
        return function();
      case tok::String:
        return string_function();
      case tok::Instr:
        return instr_function();
      case '(': {
        next_char(in_);
        SType t = level(0);
        expect(')');
        return t;
      }
      default:
        throw Undecodable{};
    }
  }

  SType variable() {
    VarName n = parse_var_name(in_);
    const bool by_table = typed_by_table();
    if (n.type != ValueType::String) throw Undecodable{};
    uint8_t c = current_char(in_);
    const bool array = c == '(' || c == '[';
    uint16_t v = var_index(n, by_table, array, false);
    if (array) {
      uint8_t count = subscripts(charge_);
      Op& o = emit(SOp::Elem);
      o.var = v;
      o.off = count;
      pop(count);
    } else {
      emit(SOp::Var).var = v;
    }
    push();
    return SType::Str;
  }

  // read_subscripts: each an expression of its own, stored on the machine stack below the ones
  // before it; `base` is the charge where the reading starts.
  uint8_t subscripts(uint32_t base) {
    uint8_t count = 0;
    do {
      if (count == 4) throw Undecodable{};
      next_char(in_);
      numeric_argument(base + 2u * count);
      const uint16_t off = static_cast<uint16_t>(base + 2u * count + 2);
      if (f_.ops.back().code == SOp::NumVar) {  // one operation: the errors are the subscript's
        f_.ops.back().code = SOp::VarSubscript;
        f_.ops.back().off = off;
        f_.states[f_.ops.back().state] = capture();
      } else {
        emit(SOp::Subscript).off = off;
      }
      ++count;
    } while (current_char(in_) == ',');
    uint8_t c = current_char(in_);
    if (c != ')' && c != ']') throw Undecodable{};
    next_char(in_);
    return count;
  }

  // string_literal's reading: the text up to the closing quote, a 0 byte, or 256 bytes.
  SType literal() {
    const uint16_t start = static_cast<uint16_t>(in_.TextPtr + 1);
    const uint8_t* text = in_.ws.data() + start;
    size_t len = std::min<size_t>(kMaxStringLength + 1, 0x10000u - start);
    for (uint8_t stop : {uint8_t{0}, uint8_t{'"'}}) {
      if (const void* q = std::memchr(text, stop, len)) len = static_cast<const uint8_t*>(q) - text;
    }
    if (len > kMaxStringLength) throw Undecodable{};
    emit(SOp::Literal).off = start;
    push();
    const uint16_t end = static_cast<uint16_t>(start + len);
    in_.TextPtr = in_.ws.byte(end) == '"' ? end : static_cast<uint16_t>(end - 1);
    next_char(in_);
    return SType::Str;
  }

  // A string expression where the function table calls eval_string.
  void string_argument() {
    if (level(0) != SType::Str) throw Undecodable{};
  }

  // eval_byte's argument and its check.
  void byte_argument() {
    numeric_argument(charge_);
    Op& last = f_.ops.back();
    if (last.code == SOp::NumK && last.kv.type == ValueType::Integer && last.kv.num.i >= 0 &&
        last.kv.num.i <= 255) {
      last.code = SOp::ByteK;  // the check cannot fail
      return;
    }
    emit(SOp::ToByte);
  }

  SType function() {
    namespace fn = tok::fn;
    const uint8_t code = next_char(in_);
    next_char(in_);
    const FunctionEntry* e = function_entry(kPrefixFunction, code);
    if (e == nullptr) throw Undecodable{};
    expect('(');
    switch (code) {
      case fn::Left:
      case fn::Right:
      case fn::Mid: {
        string_argument();
        expect(',');
        byte_argument();
        if (code == fn::Mid) emit(SOp::BeginQuiet);  // LEFT$ and RIGHT$ begin with it
        uint8_t with_count = 0;
        if (code == fn::Mid && current_char(in_) == ',') {
          next_char(in_);
          byte_argument();
          with_count = 1;
        }
        expect(')');
        emit(code == fn::Left ? SOp::Left : code == fn::Right ? SOp::Right : SOp::Mid, with_count);
        pop(1 + with_count);
        return SType::Str;
      }
      case fn::Chr:
      case fn::Str:
      case fn::Space:
      case fn::Hex:
      case fn::Oct:
        numeric_argument(charge_);
        return paren_body(e, SType::Str);
      case fn::Len:
      case fn::Asc:
      case fn::Val:
        string_argument();
        return paren_body(e, SType::Num);
      default:
        throw Undecodable{};
    }
  }

  // The rest of a Paren function: the ), the quiet arithmetic, the body.
  SType paren_body(const FunctionEntry* e, SType result) {
    expect(')');
    emit(SOp::Body).body = e->body;
    return result;
  }

  // Does the expression here start with a string operand? Decides how STRING$ and INSTR take
  // an argument whose type their syntax depends on.
  bool starts_string() {
    uint8_t c = current_char(in_);
    if (c == '"' || c == tok::String) return true;
    if (c == kPrefixFunction) {
      namespace fn = tok::fn;
      uint8_t code = in_.ws.byte(static_cast<uint16_t>(in_.TextPtr + 1));
      return code == fn::Left || code == fn::Right || code == fn::Mid || code == fn::Chr ||
             code == fn::Str || code == fn::Space || code == fn::Hex || code == fn::Oct;
    }
    if (!is_letter(c)) return false;
    const TextState s = capture();
    const ConstHolder k = in_.Const;
    VarName n = parse_var_name(in_);
    in_.TextPtr = s.text_ptr;
    in_.LastFetch = s.last_fetch;
    in_.Const = k;
    return n.type == ValueType::String;
  }

  SType string_function() {
    next_char(in_);
    emit(SOp::BeginQuiet);  // an Own function: the table calls it before the body
    expect('(');
    byte_argument();
    expect(',');
    if (starts_string()) {
      string_argument();
    } else {
      numeric_argument(charge_, true);
    }
    emit(SOp::StringChar);
    expect(')');
    emit(SOp::Repeat);
    pop();
    return SType::Str;
  }

  SType instr_function() {
    next_char(in_);
    emit(SOp::BeginQuiet);
    expect('(');
    uint8_t with_start = 0;
    if (starts_string()) {
      string_argument();
    } else {
      numeric_argument(charge_, true);
      emit(SOp::InstrStart);
      expect(',');
      string_argument();
      with_start = 1;
    }
    expect(',');
    string_argument();
    expect(')');
    emit(SOp::Instr, with_start);
    pop(1 + with_start);
    return SType::Num;
  }

  // ---- Numeric arguments ----

  // A whole numeric expression at the reader, evaluated with `charge` bytes of the machine
  // stack taken around it. `typed`: its type must be known now (STRING$ and INSTR branch on it).
  void numeric_argument(uint32_t charge, bool typed = false) {
    peak_ = std::max(peak_, charge);
    if (quick_argument()) return;
    if (typed) throw Undecodable{};
    Op& o = emit(SOp::Num);
    o.off = static_cast<uint16_t>(charge);
    push();
    skim_level(0);
  }

  // A lone constant or numeric simple variable, with nothing after it that continues the
  // expression.
  bool quick_argument() {
    const uint16_t text_ptr = in_.TextPtr, last_fetch = in_.LastFetch;
    const ConstHolder k = in_.Const;
    uint8_t c = current_char(in_);
    if (is_constant(c)) {
      Number n;
      if (c == cst::LineNumber || c == cst::LinePointer) {
        uint16_t line = in_.Const.word;
        if (c == cst::LinePointer) line = in_.ws.word(static_cast<uint16_t>(line + 3));
        n = Number::single(int_to_single_wide(line));
      } else {
        n = in_.Const.value;
      }
      next_char(in_);
      if (!is_operator(current_char(in_))) {
        Op& o = emit(SOp::NumK);
        eval_ops::set_number(o.kv, n);
        push();
        return true;
      }
    } else if (is_letter(c)) {
      VarName n = parse_var_name(in_);
      const bool by_table = typed_by_table();
      c = current_char(in_);
      if (n.type != ValueType::String && c != '(' && c != '[' && !is_operator(c)) {
        emit(SOp::NumVar).var = var_index(n, by_table, false, false);
        push();
        return true;
      }
    }
    in_.TextPtr = text_ptr;
    in_.LastFetch = last_fetch;
    in_.Const = k;
    return false;
  }

  // The reading of an expression that eval_expr evaluates: only where it ends matters, and
  // the unsuffixed names in it, whose types are checked when the form is bound.
  void skim_level(uint8_t prec) {
    if (++levels_ > kMaxLevels) throw Undecodable{};
    skim_operand();
    for (;;) {
      uint8_t op = current_char(in_);
      if (!is_operator(op)) break;
      if (op <= tok::Less) {
        if (prec >= kRelational) break;
        read_relational();
        skim_level(kRelational);
        continue;
      }
      uint8_t q = kPrecedence[op - tok::Plus];
      if (prec >= q) break;
      next_char(in_);
      skim_level(q);
    }
    --levels_;
  }

  void skim_operand() {
    uint8_t c = current_char(in_);
    while (c == tok::Plus) c = next_char(in_);
    if (is_letter(c)) {
      VarName n = parse_var_name(in_);
      const bool by_table = typed_by_table();
      if (by_table) var_index(n, true, false, true);
      c = current_char(in_);
      if (c == '(' || c == '[') {
        do {
          next_char(in_);
          skim_level(0);
        } while (current_char(in_) == ',');
        c = current_char(in_);
        if (c != ')' && c != ']') throw Undecodable{};
        next_char(in_);
      }
      return;
    }
    if (is_constant(c)) {
      next_char(in_);
      return;
    }
    if (is_digit(c) || c == '&') {
      uint16_t start = in_.TextPtr;
      ScanResult r = scan_number(in_.ws.data() + start, 0x10000u - start);
      if (r.bad_octal || r.overflow) throw Undecodable{};
      in_.TextPtr = static_cast<uint16_t>(start + r.length - 1);
      next_char(in_);
      return;
    }
    switch (c) {
      case '"': {
        const uint16_t start = static_cast<uint16_t>(in_.TextPtr + 1);
        size_t len = std::min<size_t>(kMaxStringLength + 1, 0x10000u - start);
        const uint8_t* text = in_.ws.data() + start;
        for (uint8_t stop : {uint8_t{0}, uint8_t{'"'}}) {
          if (const void* q = std::memchr(text, stop, len))
            len = static_cast<const uint8_t*>(q) - text;
        }
        if (len > kMaxStringLength) throw Undecodable{};
        const uint16_t end = static_cast<uint16_t>(start + len);
        in_.TextPtr = in_.ws.byte(end) == '"' ? end : static_cast<uint16_t>(end - 1);
        next_char(in_);
        return;
      }
      case tok::Minus:
        next_char(in_);
        return skim_level(eval_ops::kNegate);
      case tok::Not:
        next_char(in_);
        return skim_level(eval_ops::kNot);
      case '(':
        next_char(in_);
        skim_level(0);
        expect(')');
        return;
      case kPrefixFunction:
      case kPrefixExtFunction:
        return skim_function(c);
      case tok::String:
      case tok::Instr:
        next_char(in_);
        return skim_list();
      default:
        throw Undecodable{};
    }
  }

  // ( expression [, expression ...] )
  void skim_list() {
    expect('(');
    for (;;) {
      skim_level(0);
      if (current_char(in_) != ',') break;
      next_char(in_);
    }
    expect(')');
  }

  void skim_function(uint8_t prefix) {
    const uint8_t code = next_char(in_);
    next_char(in_);
    const FunctionEntry* e = function_entry(prefix, code);
    if (e == nullptr) throw Undecodable{};
    switch (e->arg) {
      case FnArg::Paren:
      case FnArg::ParenSingle:
        expect('(');
        skim_level(0);
        expect(')');
        return;
      case FnArg::StringByte:
        return skim_list();
      case FnArg::Rnd:
        if (current_char(in_) == '(') {
          next_char(in_);
          skim_level(0);
          expect(')');
        }
        return;
      default:
        throw Undecodable{};
    }
  }
};

// ---- The cache ---------------------------------------------------------------------------

using decoded::constant_current;

bool decode(Interp& in, StringForm& f, StringForm::Kind kind) {
  return decoded::decode_guarded<Decoder, Undecodable>(in, f, kind);
}

StringForm* form_at(Interp& in, uint16_t pos, StringForm::Kind kind) {
  return in.values.string_forms.at(
      in.ProgramGeneration, pos, kind, kMaxForms,
      [&](StringForm& f, StringForm::Kind k) { return decode(in, f, k); });
}

// ---- Binding -----------------------------------------------------------------------------

enum class Bind : uint8_t { Ok, Absent, TypeChanged };

Bind bind(Interp& in, StringForm& f) {
  for (SVar& v : f.vars) {
    if (decoded::type_changed(in, v)) return Bind::TypeChanged;
    if (!v.check_only && !decoded::bind_place(in, v)) return Bind::Absent;
  }
  // A simple target must exist: LET creates it from the text.
  if (f.kind == StringForm::Kind::Let && !f.vars[f.target].array && f.vars[f.target].addr == 0) {
    return Bind::Absent;
  }
  f.bound_stamp = in.values.var_cache.stamp;
  return Bind::Ok;
}

bool room(const Interp& in, const StringForm& f) {
  return decoded::room_for(in, decoded::kStackReserve + f.peak);
}

// ---- Running -----------------------------------------------------------------------------

uint8_t byte_value(Interp& in, const Value& v) {
  int16_t n = value_to_int(in, v);
  if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
  return static_cast<uint8_t>(n);
}

[[gnu::noinline]] uint16_t element_of(const Interp& in, const SVar& v, uint8_t count,
                                      const Value* top) {
  if (v.dims == count) {
    uint32_t index = 0;
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t s = static_cast<uint16_t>(top[-static_cast<int>(k)].num.i);
      if (s >= v.sizes[k]) raise_error(Err::SubscriptOutOfRange);
      index = index * v.sizes[k] + s;
    }
    return static_cast<uint16_t>(v.first + index * 3u);
  }
  return element_at(in, v.addr, count, [&](uint32_t k) {
    return static_cast<uint16_t>(top[-static_cast<int>(k)].num.i);
  });
}

// The same, one subscript into one dimension inline.
[[gnu::always_inline]] inline uint16_t element(const Interp& in, const SVar& v, uint8_t count,
                                               const Value* top) {
  const uint32_t s = static_cast<uint16_t>(top->num.i);
  if (count == 1 && v.dims == 1 && s < v.sizes[0]) return static_cast<uint16_t>(v.first + s * 3u);
  return element_of(in, v, count, top);
}

using decoded::exact_small_int;

// eval_subscript's check, OPTION BASE, and the word read_subscripts stores at `at`.
inline void store_subscript(Interp& in, Value& top, uint16_t at, int16_t i) {
  if (i < 0) raise_error(Err::IllegalFunctionCall);
  uint16_t s = static_cast<uint16_t>(i);
  if (in.values.OptionBase == 1) {
    if (s == 0) raise_error(Err::SubscriptOutOfRange);
    --s;
  }
  in.ws.set_word(at, s);
  eval_ops::set_int(top, static_cast<int16_t>(s));
}

union ValueStack {
  Value v[kMaxDepth + 1];
  ValueStack() {}
};

// The evaluator's depth count, as the text's levels keep it, for the host stack's guard.
class DepthMark {
 public:
  explicit DepthMark(Interp& in) : in_(in) {
    ValuesState& v = in.values;
    if (v.EvalDepth++ == 0)
      v.HostStackBase = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  }
  ~DepthMark() { --in_.values.EvalDepth; }
  DepthMark(const DepthMark&) = delete;
  DepthMark& operator=(const DepthMark&) = delete;

 private:
  Interp& in_;
};

void run(Interp& in, StringForm& f, size_t pc, uint16_t target, Value& out) {
  ValueStack stack;
  Value* top = stack.v;
  const Op* ops = f.ops.data();
  const uint16_t base = in.SP;
  bool restore = true;  // false while eval_expr runs: it leaves the reader where it fails
  DepthMark depth(in);
  try {
    for (;; ++pc) {
      const Op& o = ops[pc];
      switch (o.code) {
        case SOp::Var: {
          const uint16_t a = f.vars[o.var].addr;
          *++top = string_value(a ? a : vfixed::kEmptyDesc);
          if (o.arg) in.SuppressOverflowMessage = false;
          break;
        }
        case SOp::NumVar: {
          const SVar& v = f.vars[o.var];
          ++top;
          top->type = top->num.type = v.type;
          top->num.d = Double{0};  // not created: 0 of the type
          if (v.addr)
            std::memcpy(&top->num.d.bits, in.ws.data() + v.addr, static_cast<uint8_t>(v.type));
          in.SuppressOverflowMessage = false;
          break;
        }
        case SOp::NumK:
        case SOp::ByteK:
          *++top = o.kv;
          in.SuppressOverflowMessage = false;
          break;
        case SOp::Num:
          restore_reader(in, f.states[o.state]);
          in.SP = static_cast<uint16_t>(base - o.off);
          restore = false;
          ++top;
          if (o.num == nullptr || !eval_form(in, *o.num, *top)) [[unlikely]] {
            *top = eval_expr(in);
            if (o.num == nullptr) f.ops[pc].num = expression_form(in, f.states[o.state].text_ptr);
          }
          restore = true;
          in.SP = base;
          break;
        case SOp::VarSubscript: {
          const SVar& v = f.vars[o.var];
          ++top;
          in.SuppressOverflowMessage = false;
          int16_t i;
          if (v.type == ValueType::Single && v.addr != 0) {
            uint32_t bits;
            std::memcpy(&bits, in.ws.data() + v.addr, 4);
            if (exact_small_int(bits, i)) {
              store_subscript(in, *top, static_cast<uint16_t>(base - o.off), i);
              break;
            }
          }
          top->type = top->num.type = v.type;
          top->num.d = Double{0};
          if (v.addr)
            std::memcpy(&top->num.d.bits, in.ws.data() + v.addr, static_cast<uint8_t>(v.type));
          store_subscript(in, *top, static_cast<uint16_t>(base - o.off), value_to_int(in, *top));
          break;
        }
        case SOp::Subscript: {
          int16_t i;
          if (top->type != ValueType::Single || !exact_small_int(top->num.s.bits, i)) {
            i = value_to_int(in, *top);
          }
          store_subscript(in, *top, static_cast<uint16_t>(base - o.off), i);
          break;
        }
        case SOp::Elem: {
          const uint8_t count = static_cast<uint8_t>(o.off);
          uint16_t addr = element(in, f.vars[o.var], count, top);
          top -= count - 1;
          *top = string_value(addr);
          if (o.arg) in.SuppressOverflowMessage = false;
          break;
        }
        case SOp::ElemTarget:
          target = element(in, f.vars[o.var], o.arg, top);
          top -= o.arg;
          break;
        case SOp::Literal:
          *++top = string_value(string_literal(in, o.off, '"'));
          break;
        case SOp::ClearQuiet:
          in.SuppressOverflowMessage = false;
          break;
        case SOp::BeginQuiet:
          begin_quiet_arith(in);
          break;
        case SOp::Concat:
          in.SuppressOverflowMessage = false;
          top[-1].desc = string_concat(in, top[-1].desc, top[0].desc);
          --top;
          break;
        case SOp::Compare:
          eval_ops::compare(in, o.arg, top[-1], top[0]);
          --top;
          break;
        case SOp::ToByte:
          eval_ops::set_int(*top, byte_value(in, *top));
          break;
        case SOp::Left:
          begin_quiet_arith(in);
          top[-1] = left_string(in, top[-1].desc, static_cast<uint8_t>(top[0].num.i));
          --top;
          break;
        case SOp::Right:
          begin_quiet_arith(in);
          top[-1] = right_string(in, top[-1].desc, static_cast<uint8_t>(top[0].num.i));
          --top;
          break;
        case SOp::Mid:
          if (o.arg) {
            top[-2] = mid_string(in, top[-2].desc, static_cast<uint8_t>(top[-1].num.i),
                                 static_cast<uint8_t>(top[0].num.i));
            top -= 2;
          } else {
            top[-1] = mid_string(in, top[-1].desc, static_cast<uint8_t>(top[0].num.i), 255);
            --top;
          }
          break;
        case SOp::Body: {
          begin_quiet_arith(in);
          FnArgs a;
          a.value = *top;
          *top = o.body(in, a);
          break;
        }
        case SOp::StringChar: {
          uint8_t c;
          if (top->is_string()) {
            StringDesc s = string_at(in, top->desc);
            if (s.len == 0) raise_error(Err::IllegalFunctionCall);
            c = in.ws.byte(s.addr);
            release_temp(in, top->desc);
          } else {
            c = byte_value(in, *top);
          }
          eval_ops::set_int(*top, c);
          break;
        }
        case SOp::Repeat:
          top[-1] =
              repeated(in, static_cast<uint8_t>(top[-1].num.i), static_cast<uint8_t>(top[0].num.i));
          --top;
          break;
        case SOp::InstrStart: {
          uint8_t s = byte_value(in, *top);
          if (s == 0) raise_error(Err::IllegalFunctionCall);
          eval_ops::set_int(*top, s);
          break;
        }
        case SOp::Instr: {
          const uint16_t x = top[-1].desc, y = top[0].desc;
          uint8_t start = 1;
          top -= 1 + o.arg;
          if (o.arg) start = static_cast<uint8_t>(top->num.i);
          release_temp(in, y);
          release_temp(in, x);
          *top = int_value(instr_position(in, start, string_at(in, x), string_at(in, y)));
          break;
        }
        case SOp::Assign:
          assign_string(in, target, top->desc);
          return;
        case SOp::End:
          out = *top;
          return;
      }
    }
  } catch (...) {
    in.SP = base;
    if (restore) restore_reader(in, f.states[ops[pc].state]);
    throw;
  }
}

bool in_program(const Interp& in, uint16_t pos) {
  return pos >= in.ProgramStart && pos < in.SimpleVarStart && in.values.FnDepth == 0;
}

// The form at pos made, or made again, and bound now; nullptr when the text must run.
[[gnu::noinline]] StringForm* bind_form(Interp& in, uint16_t pos, StringForm::Kind kind) {
  StringForm* f = form_at(in, pos, kind);
  if (f == nullptr) return nullptr;
  Bind b = bind(in, *f);
  if (b == Bind::TypeChanged) {
    f->stale = true;
    f->bound_stamp = 0;
  }
  return b == Bind::Ok ? f : nullptr;
}

// The form at pos bound under the current stamp, or nullptr (the text runs): the common case
// inline.
[[gnu::always_inline]] inline StringForm* bound_form(Interp& in, uint16_t pos,
                                                     StringForm::Kind kind) {
  StringFormCache& dc = in.values.string_forms;
  if (dc.generation == in.ProgramGeneration && !dc.index.empty()) {
    const uint32_t e = dc.index[pos];
    if (e == StringFormCache::kUndecodable) return nullptr;
    if (e >= StringFormCache::kFirstForm) {
      StringForm* f = dc.forms[e - StringFormCache::kFirstForm].get();
      if (f->kind != kind) return nullptr;
      if (f->bound_stamp == in.values.var_cache.stamp) return f;
    }
  }
  return bind_form(in, pos, kind);
}

}  // namespace

bool eval_string_decoded(Interp& in, Value& out) {
  const uint16_t pos = in.TextPtr;
  if (!in_program(in, pos)) return false;
  StringForm* f = bound_form(in, pos, StringForm::Kind::Expression);
  if (f == nullptr || f->entry_on_const != constant_current(in, pos) || !room(in, *f)) {
    return false;
  }
  ++in.values.string_forms.runs;
  run(in, *f, 0, 0, out);
  restore_reader(in, f->end);
  return true;
}

namespace {

void run_let(Interp& in, StringForm& f) {
  ++in.values.string_forms.runs;
  Value unused;
  run(in, f, 0, f.vars[f.target].addr, unused);
  restore_reader(in, f.end);
}

// A string LET's statement form once its form is known: the form run at once, without the
// numeric form's and this one's look-ups by text position. Where the form is not bound under
// this stamp or the stack is short, or the line's entry has more to do, the statement runs as
// its plain run would.
void run_let_statement(Interp& in, const DecodedStatement& d) {
  StringForm& f = *static_cast<StringForm*>(const_cast<void*>(d.ops.payload));
  if (!plain_entry(in, d) || in.values.FnDepth != 0 || f.bound_stamp != in.values.var_cache.stamp ||
      !room(in, f)) [[unlikely]] {
    return run_entered(in, d);
  }
  if (d.line_start) in.CurrentLine = d.line;
  in.TextPtr = d.fetch.text_ptr;
  in.LastFetch = d.fetch.last_fetch;
  run_let(in, f);
}

// Gives the loop's form of this LET the run above, the first time its form runs.
[[gnu::noinline]] void upgrade_let(Interp& in, StringForm& f, uint16_t pos) {
  f.statement_tried = true;
  decoded::link_let_statement(in, pos, &f, run_let_statement);
}

}  // namespace

bool let_string_decoded(Interp& in) {
  const uint16_t pos = in.TextPtr;
  if (!in_program(in, pos)) return false;
  StringForm* f = bound_form(in, pos, StringForm::Kind::Let);
  if (f == nullptr || !room(in, *f)) return false;
  if (!f->statement_tried) [[unlikely]]
    upgrade_let(in, *f, pos);
  run_let(in, *f);
  return true;
}

}  // namespace tarvic
