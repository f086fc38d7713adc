// vdpload: copies a prepared picture into the display processor's memory. It reads up to
// 0xD400 bytes (212 lines of 256 bytes: one page of SCREEN 4 and 5) of the named file, pads a
// shorter file with zeros, and writes exactly 0xD400 bytes through the data port from address
// 0, the address set through the control port. No mode or other register is touched.
//
// The display memory outlives the program as it does on a powered machine: it is kept in the
// machine-state file, read before the upload and written after it.
//
// Exit status: 0 after a complete upload; 1, with nothing printed, when there is no file name,
// it is empty, the buffer cannot be had or the file cannot be opened; 1 with one line when the
// machine state cannot be written; 2 for a bad host option.
#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "apps/version.h"
#include "loader/vdpload_help.h"
#include "platform/machine_state.h"
#include "platform/vdp.h"

namespace {

constexpr size_t kPictureBytes = 0xD400;

struct Args {
  std::string state;
  const char* file = nullptr;  // the first argument that is not a host option
  bool help = false, version = false, manual_page = false;
};

// Host options come first and begin with "--"; "--" ends them. The file name is the first
// other argument; later ones are ignored.
bool parse(int argc, char** argv, Args& a) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options && arg.rfind("--", 0) == 0) {
      if (arg == "--") {
        options = false;
      } else if (arg == "--help") {
        a.help = true;
      } else if (arg == "--version") {
        a.version = true;
      } else if (arg == "--manual-page") {  // the manual page, made from the option table
        a.manual_page = true;
      } else if (arg == "--state" && i + 1 < argc) {
        a.state = argv[++i];
      } else if (arg.rfind("--state=", 0) == 0 && arg.size() > 8) {
        a.state = arg.substr(8);
      } else {
        std::fprintf(stderr, "vdpload: %s '%s' (try --help)\n",
                     arg.rfind("--state", 0) == 0 ? "option needs a value:" : "unknown option",
                     arg.c_str());
        return false;
      }
      continue;
    }
    a.file = argv[i];
    return true;
  }
  return true;
}

// Address 0 for writing: bits 0-7, then bits 8-13 with the write flag; bits 14-16 are left
// as register 14 holds them.
void upload(tarvic::platform::Vdp& vdp, const std::vector<unsigned char>& picture) {
  using namespace tarvic::platform::vdp;
  vdp.out(kControl, 0x00);
  vdp.out(kControl, 0x40);
  for (unsigned char b : picture) vdp.out(kData, b);
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse(argc, argv, args)) return 2;
  if (args.help) {
    std::fputs(vdpload::usage().c_str(), stdout);
    return 0;
  }
  if (args.version) {
    std::puts("vdpload " TARVIC_VERSION);
    return 0;
  }
  if (args.manual_page) {
    std::fputs(vdpload::manual_page(TARVIC_VERSION).c_str(), stdout);
    return 0;
  }
  if (!args.file || !*args.file) return 1;
  std::vector<unsigned char> picture;
  try {
    picture.assign(kPictureBytes, 0);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  std::FILE* f = std::fopen(args.file, "rb");
  if (!f) return 1;
  struct stat st {};
  if (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {  // a folder is no file to read
    std::fclose(f);
    return 1;
  }
  std::printf("Cargando '%s'...\n", args.file);
  std::fflush(stdout);
  // A read error or a short file is not reported: what was read is used, the rest is zero.
  (void)std::fread(picture.data(), 1, kPictureBytes, f);
  std::fclose(f);

  std::string state = tarvic::platform::machine_state_path(args.state);
  tarvic::platform::Vdp vdp;
  tarvic::platform::restore_machine_state(state, vdp, "vdpload");
  upload(vdp, picture);
  if (!tarvic::platform::keep_machine_state(state, vdp, "vdpload", args.state.empty())) return 1;
  return 0;
}
