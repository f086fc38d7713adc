#include "frontend/host_library.h"

#include <dlfcn.h>

namespace tarvic::frontend {

namespace {

template <typename Table>
struct Loaded {
  Table table;
  bool ok = false;
  std::string why;
};

// Opens the first of `names` that loads and fills the table through `fill`, which returns
// the name of a missing function ("" when all were found).
template <typename Table, typename Fill>
Loaded<Table> load(std::initializer_list<const char*> names, Fill fill) {
  Loaded<Table> r;
  void* handle = nullptr;
  for (const char* name : names) {
    if ((handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    const char* e = ::dlerror();
    r.why = e ? e : name;
  }
  if (!handle) return r;
  std::string missing = fill(handle, r.table);
  if (!missing.empty()) {
    r.why = "the library has no " + missing;
    return r;  // the handle stays open: a library once loaded is never unloaded
  }
  r.ok = true;
  return r;
}

#define TARVIC_LOOK_UP(f) \
  if (!(t.f = reinterpret_cast<decltype(t.f)>(::dlsym(handle, #f)))) return #f;

std::string fill_sdl(void* handle, SdlLibrary& t) {
  TARVIC_SDL_FUNCTIONS(TARVIC_LOOK_UP)
  return "";
}

std::string fill_sndfile(void* handle, SndfileLibrary& t) {
  TARVIC_SNDFILE_FUNCTIONS(TARVIC_LOOK_UP)
  return "";
}

#undef TARVIC_LOOK_UP

template <typename Table>
const Table* result(const Loaded<Table>& l, std::string* why) {
  if (!l.ok && why) *why = l.why;
  return l.ok ? &l.table : nullptr;
}

}  // namespace

const SdlLibrary* sdl_library(std::string* why) {
  static const Loaded<SdlLibrary> loaded =
      load<SdlLibrary>({"libSDL2-2.0.so.0", "libSDL2.so"}, fill_sdl);
  return result(loaded, why);
}

const SndfileLibrary* sndfile_library(std::string* why) {
  static const Loaded<SndfileLibrary> loaded =
      load<SndfileLibrary>({"libsndfile.so.1", "libsndfile.so"}, fill_sndfile);
  return result(loaded, why);
}

}  // namespace tarvic::frontend
