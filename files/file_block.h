// The FileBlock table: FileBlockCount entries of 194 + MaxRecordLength bytes in the Workspace,
// below the program, entry 0 being the interpreter's own channel. The field offsets are what
// VARPTR(#n), FIELD and PEEK see: never move them.
#pragma once
#include <cstdint>

#include "core/interp.h"

namespace tarvic {

// Field offsets inside a FileBlock.
namespace fb {
inline constexpr uint16_t kNumber = 0;          // 8: the number it was opened under
inline constexpr uint16_t kMode = 1;            // 8: FileMode
inline constexpr uint16_t kDrive = 2;           // 8: disk files: 1 = A
inline constexpr uint16_t kName = 3;            // 11: 8 + 3, blank-padded, no period
inline constexpr uint16_t kBufferPos = 14;      // 16: the next byte in the buffer
inline constexpr uint16_t kTransferSize = 16;   // 16: bytes per buffer transfer
inline constexpr uint16_t kFileSize = 18;       // 32: LOF
inline constexpr uint16_t kFileDate = 22;       // 16
inline constexpr uint16_t kFileTime = 24;       // 16
inline constexpr uint16_t kHandle = 26;         // 16: the DOS handle
inline constexpr uint16_t kBytesInBuffer = 28;  // 16: input: valid bytes in the buffer
inline constexpr uint16_t kFilePos = 30;        // 32: byte position of the next transfer
inline constexpr uint16_t kCharDevice = 34;     // 8: 0x80 for a character device
inline constexpr uint16_t kRecordLow = 35;    // 24: random: last record; output: truncation failed
inline constexpr uint16_t kShortRecord = 38;  // 8: the last GET was short
inline constexpr uint16_t kTransferCount = 39;   // 16: sequential: transfers done (LOC)
inline constexpr uint16_t kDataState = 41;       // 8: input: 0 at the end; output: bytes waiting
inline constexpr uint16_t kRawTransfer = 42;     // 8: a program or memory image is moved
inline constexpr uint16_t kPushedBack = 43;      // 8: a character the line reader gave back
inline constexpr uint16_t kDeviceCode = 44;      // 8: the device table's code
inline constexpr uint16_t kWidth = 45;           // 8: 255 = unlimited
inline constexpr uint16_t kFlags = 46;           // 8: FileFlag
inline constexpr uint16_t kColumn = 47;          // 8: sequential output column
inline constexpr uint16_t kSeqBuffer = 48;       // 128
inline constexpr uint16_t kRecordLength = 176;   // 16
inline constexpr uint16_t kRecordHigh = 178;     // 8: bits 24-31 of the record number
inline constexpr uint16_t kCurrentRecord = 179;  // 16: LOC of a random file
inline constexpr uint16_t kFieldCount = 181;     // 16: bytes PRINT # put into the record
// 183..193 are kept free; the record buffer follows at 194.
inline constexpr uint16_t kRecordBuffer = fixed::kFileBlockFixedSize;
inline constexpr uint16_t kSeqBufferSize = 128;
}  // namespace fb

enum FileMode : uint8_t {
  kFree = 0,
  kInputMode = 1,
  kOutputMode = 2,
  kRandomMode = 4,
  kAppendMode = 8
};

enum FileFlag : uint8_t {
  kFlagPushedBack = 0x80,  // kPushedBack holds a character
  kFlagControl = 0x40,     // the device takes control strings (IOCTL)
  kFlagLfLines = 0x01,     // a host text file: its lines end with a bare line feed
};

// One FileBlock seen through the Workspace; at() == 0 stands for the console and printer
// channels, which have none.
class FileBlock {
 public:
  FileBlock(Interp& in, uint16_t at) : in_(&in), at_(at) {}
  uint16_t at() const { return at_; }
  bool valid() const { return at_ != 0; }

  uint8_t byte(uint16_t f) const { return in_->ws.byte(a(f)); }
  void set_byte(uint16_t f, uint8_t v) { in_->ws.set_byte(a(f), v); }
  uint16_t word(uint16_t f) const { return in_->ws.word(a(f)); }
  void set_word(uint16_t f, uint16_t v) { in_->ws.set_word(a(f), v); }
  uint32_t dword(uint16_t f) const { return word(f) | uint32_t{word(f + 2)} << 16; }
  void set_dword(uint16_t f, uint32_t v) {
    set_word(f, static_cast<uint16_t>(v));
    set_word(f + 2, static_cast<uint16_t>(v >> 16));
  }

  uint8_t number() const { return byte(fb::kNumber); }
  uint8_t mode() const { return byte(fb::kMode); }
  void set_mode(uint8_t m) { set_byte(fb::kMode, m); }
  uint8_t device() const { return byte(fb::kDeviceCode); }
  bool is_disk() const { return device() < 0xF8; }
  bool is_char_device() const { return byte(fb::kCharDevice) != 0; }
  uint16_t handle() const { return word(fb::kHandle); }
  uint16_t record_length() const { return word(fb::kRecordLength); }
  uint16_t record_buffer() const { return a(fb::kRecordBuffer); }
  uint16_t seq_buffer() const { return a(fb::kSeqBuffer); }
  // The 32-bit record number, split over its two fields.
  uint32_t record_number() const {
    return (dword(fb::kRecordLow) & 0xFFFFFF) | uint32_t{byte(fb::kRecordHigh)} << 24;
  }
  void set_record_number(uint32_t r) {
    set_word(fb::kRecordLow, static_cast<uint16_t>(r));
    set_byte(fb::kRecordLow + 2, static_cast<uint8_t>(r >> 16));
    set_byte(fb::kRecordHigh, static_cast<uint8_t>(r >> 24));
  }
  bool has_flag(uint8_t f) const { return byte(fb::kFlags) & f; }
  void set_flag(uint8_t f, bool on) {
    set_byte(fb::kFlags, static_cast<uint8_t>(on ? byte(fb::kFlags) | f : byte(fb::kFlags) & ~f));
  }

  Interp& interp() const { return *in_; }

 private:
  uint16_t a(uint16_t f) const { return static_cast<uint16_t>(at_ + f); }
  Interp* in_;
  uint16_t at_;
};

// The size of one entry, and the entry of file number n (0 .. FileBlockCount - 1).
uint16_t file_block_size(const Interp& in);
FileBlock file_block(Interp& in, uint8_t n);

// The table is laid out (start-up has placed the program above it).
bool file_table_ready(const Interp& in);

// The block of an open user file number: n must be 1 .. files and open, else error 52.
FileBlock open_file(Interp& in, int16_t n);
// The same number rules for the statements whose closed number is error 54 (GET, PUT, WIDTH #).
FileBlock open_file_or_54(Interp& in, int16_t n);

}  // namespace tarvic
