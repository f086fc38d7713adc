// The interpreter's state: the Workspace and the globals every subsystem reads and moves. The
// user-visible layout (program, variables, arrays, strings, machine stack) lives in the
// Workspace bytes; the pointers that bound it and the other globals are fields here.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "console/play_state.h"
#include "console/screen_editor_state.h"
#include "console/using_format.h"
#include "core/data_read.h"
#include "core/decoded_statements.h"
#include "core/reader_state.h"
#include "core/statement_loop.h"
#include "core/workspace.h"
#include "graphics/graphics_state.h"
#include "machine/machine_layer.h"
#include "machine/text_screen.h"
#include "platform/machine.h"
#include "values/eval_state.h"
#include "values/number.h"
#include "values/rnd.h"

namespace tarvic {

inline constexpr uint16_t kDirectLine = 0xFFFF;   // CurrentLine while a direct line runs
inline constexpr uint16_t kStartupLine = 0xFFFE;  // CurrentLine during start-up
inline constexpr uint16_t kMaxLineNumber = 65529;

// Fixed-area addresses inside the Workspace. The area's size sets the "Bytes free" figure.
namespace fixed {
inline constexpr uint16_t kDirectColon = 0x0100;   // ":" before the direct-mode line buffer
inline constexpr uint16_t kDirectBuffer = 0x0101;  // 315 bytes + 3 zero bytes
inline constexpr uint16_t kDirectBufferSize = 315;
inline constexpr uint16_t kEmptyStatement = 0x0240;  // ":" then an end-of-line byte
inline constexpr uint16_t kConsoleScratch = 0x0300;  // byte before the console line buffer
inline constexpr uint16_t kConsoleBuffer = 0x0301;   // 255 characters + NUL
inline constexpr uint16_t kNumberText = 0x0410;      // number text buffer
inline constexpr uint16_t kMacroName = 0x0460;       // 41 bytes: a DRAW or PLAY "=name;"
inline constexpr uint16_t kMachineCode = 0x0580;     // 0x80 bytes: values/machine_code.h
inline constexpr uint16_t kValuesArea = 0x0600;      // 0x120 bytes: values/eval_state.h
inline constexpr uint16_t kSoundQueues = 0x0720;     // 0x2E0 bytes: the four note queues
inline constexpr uint16_t kSoundQueuesSize = 0x02E0;
inline constexpr uint16_t kComTransmit0 = 0x0A00;  // 0x100 bytes: COM1's transmit queue
inline constexpr uint16_t kSoftKeys = 0x0B00;      // 10 soft-key texts, 16 bytes each
inline constexpr uint16_t kComTransmit1 = 0x0BA0;  // 0x100 bytes: COM2's transmit queue
inline constexpr uint16_t kComTransmitSize = 0x0100;
inline constexpr uint16_t kFixedAreaSize = 0x0CA1;  // the row table starts here
inline constexpr uint16_t kRowTableSize = 26 * 2;
inline constexpr uint16_t kPrinterRecordsSize = 3 * 4;
inline constexpr uint16_t kComRecordsSize = 2 * 24;
inline constexpr uint16_t kEventTrapSize = 28 * 3;
inline constexpr uint16_t kRowTable = kFixedAreaSize;
inline constexpr uint16_t kPrinterRecords = kRowTable + kRowTableSize;
inline constexpr uint16_t kComRecords = kPrinterRecords + kPrinterRecordsSize;
inline constexpr uint16_t kEventTraps = kComRecords + kComRecordsSize;
inline constexpr uint16_t kFileBlocks = kEventTraps + kEventTrapSize;
inline constexpr uint16_t kFileBlockFixedSize = 194;
}  // namespace fixed

// The channel of the I/O statement in progress (files/channel.h).
enum class ChannelKind : uint8_t { Console, Printer, File };

struct Interp {
  explicit Interp(platform::Machine& m);

  platform::Machine& machine;
  Workspace ws;

  // Layout (see the workspace layout in docs/design.md).
  uint16_t ProgramStart = 0, SimpleVarStart = 0, ArrayStart = 0, ArrayEnd = 0;
  uint16_t StringFree = 0, StringTop = 0, StackLimit = 0, StackTop = 0;
  uint16_t StatementStackBase = 0, MemoryCeiling = 0;
  uint16_t SP = 0;                 // the machine stack pointer: frames live in [SP, StackTop)
  uint16_t DefSeg = ws.segment();  // the segment PEEK, POKE, BLOAD, BSAVE, USR and CALL address

  // Start-up configuration.
  uint16_t CurrentLine = kStartupLine;
  uint16_t MaxRecordLength = 128;
  uint8_t FileBlockCount = 4;
  uint16_t ComBufferSize = 256;
  uint16_t DosVersionClass = 0;
  uint8_t ReadWriteOpenMode = 0x02, WriteOpenMode = 0x01;
  uint8_t CurrencyChar = '$', SwitchChar = '/', PathSeparator = '\\';
  bool StdinRedirected = false, StdoutRedirected = false, BothRedirected = false;
  bool DoublePrecisionMath = false;
  std::string CommandTail;
  std::string StartupFileName;  // the program named on the command line ("" = none)
  std::string HostProgram;      // a program named by a host path on the host command line

  // Reading tokenized text.
  uint16_t TextPtr = 0;
  uint16_t LastFetch = 0;
  ConstHolder Const;
  bool LoadingText = false;  // an ASCII program is being read in (line numbers may overflow)

  // The statement loop.
  uint16_t StatementStart = 0;
  uint16_t ContLine = 0, ContPtr = 0;
  bool TraceOn = false;
  uint8_t AutoOn = 0;
  uint16_t AutoLine = 10, AutoStep = 10;
  uint16_t DotLine = 0;
  uint8_t DosErrorFlag = 0;
  uint8_t PointerFlag = 0;
  // Decoded forms of the program's statements (expressions, jump targets, loop frames) are
  // kept beside the text while this count stands; every change to the program text bumps it
  // (note_program_change). DecodeCache off runs everything from the text (--no-decode).
  uint32_t ProgramGeneration = 1;
  bool DecodeCache = true;
  DecodedStatements Decoded;  // FOR, NEXT and IF (core/decoded_statements.h)
  bool ProtectedProgram = false;
  StopKind Stop = StopKind::None;  // END, STOP or the break key asked the loop to stop
  bool SkipOk = false;             // the line ends in direct mode without "Ok" (AUTO, DELETE)
  bool ChainKeepsStrings = false;  // a CHAIN that keeps variables and strings is in progress
  bool LoadKeepsFiles = false;     // a LOAD ,R or CHAIN in progress keeps the files open
  bool LoadInProgress = false;     // a program is read through the internal channel (entry 0)

  // Event trapping (core/event_traps.h) and the machine layer beneath the interpreter.
  uint8_t TrapPendingCount = 0;
  bool PrinterEcho = false;  // the printer-echo key: console output goes to the printer too
  machine::MachineLayer layer{machine};

  // Errors.
  uint8_t ErrNumber = 0;
  uint16_t ErrLine = 0, ErrStatement = 0;
  uint16_t OnErrorLine = 0;
  uint8_t InErrorHandler = 0;
  uint16_t ErrorPosition = 0, ErrorEditLine = 0;
  uint8_t DosErrorCopy = 0;
  bool SuppressOverflowMessage = false;
  // The environment block's room, measured at its first use (files/environ.h).
  uint16_t EnvironmentCapacity = 0;
  // The DOS extended error of the last failed DOS call (EXTERR).
  uint16_t DosExtError = 0;
  uint8_t DosExtClass = 0, DosExtAction = 0, DosExtLocus = 0;

  // The console line: the cursor column counted from 0 (POS is this + 1) and its width.
  uint8_t ConsoleColumn = 0;
  uint8_t ConsoleWidth = 80;
  bool ConsoleLastCr = false;
  bool ConsoleSkipLf = false;  // a CR ended the last input line: an LF right after it goes too

  tarvic::machine::TextScreen Screen{layer};  // the text screen driver
  EditorState Editor;                         // the screen editor (console/screen_editor.h)

  ValuesState values;           // evaluator, variables and strings
  DataState data;               // where READ takes its next item
  RndState Rnd;                 // RND's seed: RUN, CLEAR and NEW reset it
  PlayState play;               // PLAY's mode, voices and strings (console/play.h)
  graphics::GraphicsState gfx;  // the graphics statements' shared state (graphics/)

  // The I/O statement in progress writes here; the console between statements.
  ChannelKind CurrentChannel = ChannelKind::Console;
  uint8_t CurrentFile = 0;  // the file number while CurrentChannel is File
  // The FileBlock an OPEN in progress has claimed (-1: none): end_io_statement frees it when
  // the open fails. The critical-error record of the last device failure (ERDEV, ERDEV$).
  int16_t OpeningFile = -1;
  // The formats PRINT USING has scanned (console/using_format.h), made at its first use.
  std::unique_ptr<UsingPlanCache> UsingPlans;
  uint8_t CriticalCode = 0;
  uint16_t CriticalAttribute = 0;
  std::string CriticalDevice;
};

// Every write into the program text (line edits, LOAD, MERGE, CHAIN, NEW, RENUM, the line
// references turned into pointers and back, POKE, BLOAD, machine code, a string assignment
// into a literal) calls this, so that no decoded form outlives the text it was made from.
inline void note_program_change(Interp& in) {
  ++in.ProgramGeneration;
}

}  // namespace tarvic
