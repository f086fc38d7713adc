// The DeviceTable and the DeviceOps every I/O operation dispatches through: one table of 16
// operations per device, selected by the device code (disk files: entry 0). The console channel
// uses the KYBD: table and the printer channel the LPT1: table; their operations are then given
// a FileBlock whose at() is 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_block.h"
#include "files/file_names.h"

namespace tarvic {

// What OPEN asks of a device.
struct OpenRequest {
  uint8_t mode = kRandomMode;  // FileMode (kAppendMode while the open is in progress)
  int8_t access = -1;          // -1 none given, 0 read, 1 write, 2 read-write
  uint8_t lock = 0;            // 0 none, 1 LOCK READ WRITE, 2 LOCK WRITE, 3 LOCK READ, 4 SHARED
  bool long_form = false;      // OPEN ... FOR ... AS
  uint16_t record_length = 0;  // 0: not given
  FileSpec spec;
};

struct DeviceOps {
  bool (*eof)(FileBlock&);                       // 0
  uint32_t (*loc)(FileBlock&);                   // 1
  uint32_t (*lof)(FileBlock&);                   // 2
  void (*close)(FileBlock&);                     // 3
  void (*set_width)(FileBlock&, uint8_t width);  // 4: at() 0 for WIDTH "device", w
  void (*random_io)(FileBlock&, bool put, bool has_record, uint32_t record);  // 5
  void (*open)(FileBlock&, const OpenRequest&);                               // 6
  bool (*read_char)(FileBlock&, uint8_t& c);                   // 7: false at the end of the data
  void (*write_char)(FileBlock&, uint8_t c);                   // 8
  uint8_t (*column)(FileBlock&);                               // 9
  uint8_t (*width)(FileBlock&);                                // 10
  void (*spare11)(FileBlock&);                                 // 11: nothing
  void (*spare12)(FileBlock&);                                 // 12: nothing
  void (*read_block)(FileBlock&, uint16_t to, uint16_t n);     // 13
  void (*write_block)(FileBlock&, uint16_t from, uint16_t n);  // 14
  void (*newline)(FileBlock&);                                 // 15
};

// The operations of a device code (0 and the drive numbers: the disk table).
const DeviceOps& device_ops(uint8_t code);

// The tables of each device, defined beside their operations.
extern const DeviceOps kDiskOps;
extern const DeviceOps kKybdOps, kScrnOps, kConsOps, kLptOps, kComOps;

// Shared pieces of the device operations.
[[noreturn]] void dev_bad_mode(FileBlock&);  // error 54
void dev_nothing(FileBlock&);
// Block transfers of character devices: one character at a time.
void dev_read_block_by_chars(FileBlock& f, uint16_t to, uint16_t n);
void dev_write_block_by_chars(FileBlock& f, uint16_t from, uint16_t n);
// CR LF through the device's write_char.
void dev_crlf(FileBlock& f);
// Disk files: OPEN.
void disk_open(FileBlock& f, const OpenRequest& r);
// Disk files: n characters written as n write_char calls would write them (the same buffer
// flushes, line wraps, fields and errors), without the call per character.
void disk_write_chars(FileBlock& f, const uint8_t* p, size_t n);
// Error 55 "File already open" when an entry other than f has the disk file open: the test of
// every open that writes (output, append, and the program files SAVE writes).
void disk_check_not_open(FileBlock& f, const FileSpec& spec);

// The common fill of an entry at OPEN: number, device, mode, width, column 0, data state 1.
void claim_file_block(FileBlock& f, uint8_t number, uint8_t device, uint8_t mode, uint8_t width);

}  // namespace tarvic
