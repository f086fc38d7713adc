// The statement dispatch tables: one-byte tokens 0x81..0xCA, the 0xFE vocabulary 0x81..0xAB,
// and the few 0xFF tokens that start statements. Built once from the keyword tables.
#pragma once
#include <array>

namespace tarvic {
struct Interp;

using StatementHandler = void (*)(Interp&);

struct StatementTables {
  std::array<StatementHandler, 0xCA - 0x81 + 1> one{};
  std::array<StatementHandler, 0xAB - 0x81 + 1> ext{};
  StatementHandler let = nullptr;    // a statement that starts with a name
  StatementHandler mid = nullptr;    // MID$ as a statement
  StatementHandler pen = nullptr;    // PEN ON/OFF/STOP
  StatementHandler strig = nullptr;  // STRIG ON/OFF
};

extern const StatementTables kStatementTables;
inline const StatementTables& statement_tables() {
  return kStatementTables;
}

}  // namespace tarvic
