// The token vocabulary and the keyword tables. The token codes are a file format: tokenized
// programs on disk hold exactly these bytes. Never renumber, never reorder the search lists
// (the first complete match in stored order decides what a typed word becomes).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarvic {

// Prefix bytes: the byte after one of these is a token of another vocabulary.
inline constexpr uint8_t kPrefixExtFunction = 0xFD;   // CVI, MKI$, EXTERR, ...
inline constexpr uint8_t kPrefixExtStatement = 0xFE;  // FILES, FIELD, ... (some are functions too)
inline constexpr uint8_t kPrefixFunction = 0xFF;      // LEFT$, SGN, ...

namespace tok {
// One-byte statement tokens (the statement dispatch table covers 0x81..0xCA).
inline constexpr uint8_t End = 0x81, For = 0x82, Next = 0x83, Data = 0x84, Input = 0x85, Dim = 0x86,
                         Read = 0x87, Let = 0x88, Goto = 0x89, Run = 0x8A, If = 0x8B,
                         Restore = 0x8C, Gosub = 0x8D, Return = 0x8E, Rem = 0x8F, Stop = 0x90,
                         Print = 0x91, Clear = 0x92, List = 0x93, New = 0x94, On = 0x95,
                         Wait = 0x96, Def = 0x97, Poke = 0x98, Cont = 0x99, Out = 0x9C,
                         Lprint = 0x9D, Llist = 0x9E, Width = 0xA0, Else = 0xA1, Tron = 0xA2,
                         Troff = 0xA3, Swap = 0xA4, Erase = 0xA5, Edit = 0xA6, Error = 0xA7,
                         Resume = 0xA8, Delete = 0xA9, Auto = 0xAA, Renum = 0xAB, DefStr = 0xAC,
                         DefInt = 0xAD, DefSng = 0xAE, DefDbl = 0xAF, Line = 0xB0, While = 0xB1,
                         Wend = 0xB2, Call = 0xB3, Write = 0xB7, Option = 0xB8, Randomize = 0xB9,
                         Open = 0xBA, Close = 0xBB, Load = 0xBC, Merge = 0xBD, Save = 0xBE,
                         Color = 0xBF, Cls = 0xC0, Motor = 0xC1, Bsave = 0xC2, Bload = 0xC3,
                         Sound = 0xC4, Beep = 0xC5, Pset = 0xC6, Preset = 0xC7, Screen = 0xC8,
                         Key = 0xC9, Locate = 0xCA;
inline constexpr uint8_t FirstStatement = End, LastStatement = Locate;

// Secondary one-byte tokens: keywords that are not statements, and the operators.
inline constexpr uint8_t To = 0xCC, Then = 0xCD, Tab = 0xCE, Step = 0xCF, Usr = 0xD0, Fn = 0xD1,
                         Spc = 0xD2, Not = 0xD3, Erl = 0xD4, Err = 0xD5, String = 0xD6,
                         Using = 0xD7, Instr = 0xD8, Apostrophe = 0xD9, Varptr = 0xDA,
                         Csrlin = 0xDB, Point = 0xDC, Off = 0xDD, Inkey = 0xDE, Greater = 0xE6,
                         Equal = 0xE7, Less = 0xE8, Plus = 0xE9, Minus = 0xEA, Times = 0xEB,
                         Divide = 0xEC, Power = 0xED, And = 0xEE, Or = 0xEF, Xor = 0xF0, Eqv = 0xF1,
                         Imp = 0xF2, Mod = 0xF3, IntDivide = 0xF4;

// Function tokens: 0xFF, then one of these.
namespace fn {
inline constexpr uint8_t Left = 0x81, Right = 0x82, Mid = 0x83, Sgn = 0x84, Int = 0x85, Abs = 0x86,
                         Sqr = 0x87, Rnd = 0x88, Sin = 0x89, Log = 0x8A, Exp = 0x8B, Cos = 0x8C,
                         Tan = 0x8D, Atn = 0x8E, Fre = 0x8F, Inp = 0x90, Pos = 0x91, Len = 0x92,
                         Str = 0x93, Val = 0x94, Asc = 0x95, Chr = 0x96, Peek = 0x97, Space = 0x98,
                         Oct = 0x99, Hex = 0x9A, Lpos = 0x9B, Cint = 0x9C, Csng = 0x9D, Cdbl = 0x9E,
                         Fix = 0x9F, Pen = 0xA0, Stick = 0xA1, Strig = 0xA2, Eof = 0xA3, Loc = 0xA4,
                         Lof = 0xA5;
inline constexpr uint8_t First = Left, Last = Lof;
}  // namespace fn

// Extended statement tokens: 0xFE, then one of these (dispatch table 0x81..0xAB).
namespace xstmt {
inline constexpr uint8_t Files = 0x81, Field = 0x82, System = 0x83, Name = 0x84, Lset = 0x85,
                         Rset = 0x86, Kill = 0x87, Put = 0x88, Get = 0x89, Reset = 0x8A,
                         Common = 0x8B, Chain = 0x8C, Date = 0x8D, Time = 0x8E, Paint = 0x8F,
                         Com = 0x90, Circle = 0x91, Draw = 0x92, Play = 0x93, Timer = 0x94,
                         Erdev = 0x95, Ioctl = 0x96, Chdir = 0x97, Mkdir = 0x98, Rmdir = 0x99,
                         Shell = 0x9A, Environ = 0x9B, View = 0x9C, Window = 0x9D, Pmap = 0x9E,
                         Palette = 0x9F, Lcopy = 0xA0, Calls = 0xA1, Noise = 0xA4, Pcopy = 0xA5,
                         Term = 0xA6, Lock = 0xA7, Unlock = 0xA8;
inline constexpr uint8_t First = Files, Last = 0xAB;
}  // namespace xstmt

// Extended function tokens: 0xFD, then one of these (dispatch table 0x81..0x8F).
namespace xfn {
inline constexpr uint8_t Cvi = 0x81, Cvs = 0x82, Cvd = 0x83, Mki = 0x84, Mks = 0x85, Mkd = 0x86,
                         Exterr = 0x8B;
inline constexpr uint8_t First = Cvi, Last = 0x8F;
}  // namespace xfn
}  // namespace tok

// A keyword as typed (upper case) and the token it becomes: prefix 0 for a one-byte token,
// else 0xFF, 0xFE or 0xFD followed by code.
struct Keyword {
  std::string_view text;
  uint8_t prefix;
  uint8_t code;
};

// The main keyword lists, A to Z, each in its search order. Entries of one initial letter are
// contiguous; the letters ascend.
inline constexpr Keyword kKeywordTable[] = {
    // A
    {"AUTO", 0, tok::Auto},
    {"AND", 0, tok::And},
    {"ABS", kPrefixFunction, tok::fn::Abs},
    {"ATN", kPrefixFunction, tok::fn::Atn},
    {"ASC", kPrefixFunction, tok::fn::Asc},
    // B
    {"BSAVE", 0, tok::Bsave},
    {"BLOAD", 0, tok::Bload},
    {"BEEP", 0, tok::Beep},
    // C
    {"COLOR", 0, tok::Color},
    {"CLOSE", 0, tok::Close},
    {"CONT", 0, tok::Cont},
    {"CLEAR", 0, tok::Clear},
    {"CSRLIN", 0, tok::Csrlin},
    {"CINT", kPrefixFunction, tok::fn::Cint},
    {"CSNG", kPrefixFunction, tok::fn::Csng},
    {"CDBL", kPrefixFunction, tok::fn::Cdbl},
    {"COS", kPrefixFunction, tok::fn::Cos},
    {"CHR$", kPrefixFunction, tok::fn::Chr},
    {"CALL", 0, tok::Call},
    {"CLS", 0, tok::Cls},
    // D
    {"DELETE", 0, tok::Delete},
    {"DATA", 0, tok::Data},
    {"DIM", 0, tok::Dim},
    {"DEFSTR", 0, tok::DefStr},
    {"DEFINT", 0, tok::DefInt},
    {"DEFSNG", 0, tok::DefSng},
    {"DEFDBL", 0, tok::DefDbl},
    {"DEF", 0, tok::Def},
    // E
    {"ELSE", 0, tok::Else},
    {"END", 0, tok::End},
    {"ERASE", 0, tok::Erase},
    {"EDIT", 0, tok::Edit},
    {"ERROR", 0, tok::Error},
    {"ERL", 0, tok::Erl},
    {"ERR", 0, tok::Err},
    {"EXP", kPrefixFunction, tok::fn::Exp},
    {"EOF", kPrefixFunction, tok::fn::Eof},
    {"EQV", 0, tok::Eqv},
    // F
    {"FOR", 0, tok::For},
    {"FN", 0, tok::Fn},
    {"FRE", kPrefixFunction, tok::fn::Fre},
    {"FIX", kPrefixFunction, tok::fn::Fix},
    // G
    {"GOTO", 0, tok::Goto},
    {"GO TO", 0, tok::Goto},
    {"GOSUB", 0, tok::Gosub},
    // H
    {"HEX$", kPrefixFunction, tok::fn::Hex},
    // I
    {"INPUT", 0, tok::Input},
    {"IF", 0, tok::If},
    {"INSTR", 0, tok::Instr},
    {"INT", kPrefixFunction, tok::fn::Int},
    {"INP", kPrefixFunction, tok::fn::Inp},
    {"IMP", 0, tok::Imp},
    {"INKEY$", 0, tok::Inkey},
    // K
    {"KEY", 0, tok::Key},
    // L
    {"LOCATE", 0, tok::Locate},
    {"LPRINT", 0, tok::Lprint},
    {"LLIST", 0, tok::Llist},
    {"LPOS", kPrefixFunction, tok::fn::Lpos},
    {"LET", 0, tok::Let},
    {"LINE", 0, tok::Line},
    {"LOAD", 0, tok::Load},
    {"LIST", 0, tok::List},
    {"LOG", kPrefixFunction, tok::fn::Log},
    {"LOC", kPrefixFunction, tok::fn::Loc},
    {"LEN", kPrefixFunction, tok::fn::Len},
    {"LEFT$", kPrefixFunction, tok::fn::Left},
    {"LOF", kPrefixFunction, tok::fn::Lof},
    // M
    {"MOTOR", 0, tok::Motor},
    {"MERGE", 0, tok::Merge},
    {"MOD", 0, tok::Mod},
    {"MID$", kPrefixFunction, tok::fn::Mid},
    // N
    {"NEXT", 0, tok::Next},
    {"NEW", 0, tok::New},
    {"NOT", 0, tok::Not},
    // O
    {"OPEN", 0, tok::Open},
    {"OUT", 0, tok::Out},
    {"ON", 0, tok::On},
    {"OR", 0, tok::Or},
    {"OCT$", kPrefixFunction, tok::fn::Oct},
    {"OPTION", 0, tok::Option},
    {"OFF", 0, tok::Off},
    // P
    {"PRINT", 0, tok::Print},
    {"POKE", 0, tok::Poke},
    {"POS", kPrefixFunction, tok::fn::Pos},
    {"PEEK", kPrefixFunction, tok::fn::Peek},
    {"PSET", 0, tok::Pset},
    {"PRESET", 0, tok::Preset},
    {"POINT", 0, tok::Point},
    {"PEN", kPrefixFunction, tok::fn::Pen},
    // R
    {"RUN", 0, tok::Run},
    {"RETURN", 0, tok::Return},
    {"READ", 0, tok::Read},
    {"RESTORE", 0, tok::Restore},
    {"REM", 0, tok::Rem},
    {"RESUME", 0, tok::Resume},
    {"RIGHT$", kPrefixFunction, tok::fn::Right},
    {"RND", kPrefixFunction, tok::fn::Rnd},
    {"RENUM", 0, tok::Renum},
    {"RANDOMIZE", 0, tok::Randomize},
    // S
    {"SCREEN", 0, tok::Screen},
    {"STOP", 0, tok::Stop},
    {"SWAP", 0, tok::Swap},
    {"SAVE", 0, tok::Save},
    {"SPC(", 0, tok::Spc},
    {"STEP", 0, tok::Step},
    {"SGN", kPrefixFunction, tok::fn::Sgn},
    {"SQR", kPrefixFunction, tok::fn::Sqr},
    {"SIN", kPrefixFunction, tok::fn::Sin},
    {"STR$", kPrefixFunction, tok::fn::Str},
    {"STRING$", 0, tok::String},
    {"SPACE$", kPrefixFunction, tok::fn::Space},
    {"SOUND", 0, tok::Sound},
    {"STICK", kPrefixFunction, tok::fn::Stick},
    {"STRIG", kPrefixFunction, tok::fn::Strig},
    // T
    {"THEN", 0, tok::Then},
    {"TRON", 0, tok::Tron},
    {"TROFF", 0, tok::Troff},
    {"TAB(", 0, tok::Tab},
    {"TO", 0, tok::To},
    {"TAN", kPrefixFunction, tok::fn::Tan},
    // U
    {"USING", 0, tok::Using},
    {"USR", 0, tok::Usr},
    // V
    {"VAL", kPrefixFunction, tok::fn::Val},
    {"VARPTR", 0, tok::Varptr},
    // W
    {"WIDTH", 0, tok::Width},
    {"WAIT", 0, tok::Wait},
    {"WHILE", 0, tok::While},
    {"WEND", 0, tok::Wend},
    {"WRITE", 0, tok::Write},
    // X
    {"XOR", 0, tok::Xor},
};

// Searched for a character that starts neither a name nor a number.
inline constexpr Keyword kOperatorTable[] = {
    {"+", 0, tok::Plus},       {"-", 0, tok::Minus},   {"*", 0, tok::Times},
    {"/", 0, tok::Divide},     {"^", 0, tok::Power},   {"\\", 0, tok::IntDivide},
    {"'", 0, tok::Apostrophe}, {">", 0, tok::Greater}, {"=", 0, tok::Equal},
    {"<", 0, tok::Less},
};

// The extended vocabulary, searched when the main lists accepted nothing.
inline constexpr Keyword kExtKeywordTable[] = {
    // C
    {"CHAIN", kPrefixExtStatement, tok::xstmt::Chain},
    {"CVI", kPrefixExtFunction, tok::xfn::Cvi},
    {"CVS", kPrefixExtFunction, tok::xfn::Cvs},
    {"CVD", kPrefixExtFunction, tok::xfn::Cvd},
    {"COMMON", kPrefixExtStatement, tok::xstmt::Common},
    {"COM", kPrefixExtStatement, tok::xstmt::Com},
    {"CIRCLE", kPrefixExtStatement, tok::xstmt::Circle},
    {"CALLS", kPrefixExtStatement, tok::xstmt::Calls},
    {"CHDIR", kPrefixExtStatement, tok::xstmt::Chdir},
    // D
    {"DATE$", kPrefixExtStatement, tok::xstmt::Date},
    {"DRAW", kPrefixExtStatement, tok::xstmt::Draw},
    // E
    {"ERDEV", kPrefixExtStatement, tok::xstmt::Erdev},
    {"ENVIRON", kPrefixExtStatement, tok::xstmt::Environ},
    {"EXTERR", kPrefixExtFunction, tok::xfn::Exterr},
    // F
    {"FIELD", kPrefixExtStatement, tok::xstmt::Field},
    {"FILES", kPrefixExtStatement, tok::xstmt::Files},
    // G
    {"GET", kPrefixExtStatement, tok::xstmt::Get},
    // I
    {"IOCTL", kPrefixExtStatement, tok::xstmt::Ioctl},
    // K
    {"KILL", kPrefixExtStatement, tok::xstmt::Kill},
    // L
    {"LSET", kPrefixExtStatement, tok::xstmt::Lset},
    {"LCOPY", kPrefixExtStatement, tok::xstmt::Lcopy},
    {"LOCK", kPrefixExtStatement, tok::xstmt::Lock},
    // M
    {"MKI$", kPrefixExtFunction, tok::xfn::Mki},
    {"MKS$", kPrefixExtFunction, tok::xfn::Mks},
    {"MKD$", kPrefixExtFunction, tok::xfn::Mkd},
    {"MKDIR", kPrefixExtStatement, tok::xstmt::Mkdir},
    // N
    {"NAME", kPrefixExtStatement, tok::xstmt::Name},
    {"NOISE", kPrefixExtStatement, tok::xstmt::Noise},
    // P
    {"PUT", kPrefixExtStatement, tok::xstmt::Put},
    {"PAINT", kPrefixExtStatement, tok::xstmt::Paint},
    {"PLAY", kPrefixExtStatement, tok::xstmt::Play},
    {"PMAP", kPrefixExtStatement, tok::xstmt::Pmap},
    {"PALETTE", kPrefixExtStatement, tok::xstmt::Palette},
    {"PCOPY", kPrefixExtStatement, tok::xstmt::Pcopy},
    // R
    {"RSET", kPrefixExtStatement, tok::xstmt::Rset},
    {"RESET", kPrefixExtStatement, tok::xstmt::Reset},
    {"RMDIR", kPrefixExtStatement, tok::xstmt::Rmdir},
    // S
    {"SYSTEM", kPrefixExtStatement, tok::xstmt::System},
    {"SHELL", kPrefixExtStatement, tok::xstmt::Shell},
    // T
    {"TIME$", kPrefixExtStatement, tok::xstmt::Time},
    {"TIMER", kPrefixExtStatement, tok::xstmt::Timer},
    {"TERM", kPrefixExtStatement, tok::xstmt::Term},
    // U
    {"UNLOCK", kPrefixExtStatement, tok::xstmt::Unlock},
    // V
    {"VIEW", kPrefixExtStatement, tok::xstmt::View},
    // W
    {"WINDOW", kPrefixExtStatement, tok::xstmt::Window},
};

// The entries of one table whose keywords begin with `letter` (upper case), in search order.
std::span<const Keyword> keyword_list(uint8_t letter);
std::span<const Keyword> ext_keyword_list(uint8_t letter);

// The vocabularies: 0 (one-byte tokens, operators included), kPrefixFunction, kPrefixExtStatement,
// 0xFD. Each lists every token that has a keyword exactly once, in ascending code order, with its
// listing text. A dispatch table keyed by keyword text is checked against these.
std::span<const Keyword> vocabulary(uint8_t prefix);

// The listing text of a token: the first entry with that token in stored order (0x89 is GOTO,
// never GO TO); "" for a code without a keyword.
std::string_view token_text(uint8_t prefix, uint8_t code);

// The token a keyword's text (upper case, as listed) stands for.
std::optional<Keyword> find_keyword(std::string_view text);

// True for the tokens after which the tokenizer reads numbers as line references.
bool sets_line_context(uint8_t prefix, uint8_t code);

}  // namespace tarvic
