// Host libraries loaded when first needed instead of linked: every library a program names is
// mapped and relocated at each start, whether the run uses it or not. A table of the functions
// a caller needs is filled by name once; it is complete or not loaded at all.
#pragma once
#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace tarvic::platform {

template <typename Table>
struct LoadedLibrary {
  Table table;
  bool ok = false;
  std::string why;  // when not ok: why it could not be loaded
  const Table* get(std::string* why_not) const {
    if (!ok && why_not) *why_not = why;
    return ok ? &table : nullptr;
  }
};

// Opens the first of `names` that loads and fills the table through `fill`, which returns the
// name of a missing function ("" when all were found). A library once loaded stays loaded.
template <typename Table, typename Fill>
LoadedLibrary<Table> load_library(std::initializer_list<const char*> names, Fill fill) {
  LoadedLibrary<Table> r;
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
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace tarvic::platform

// Declares a table's member for a function of the library's header, and looks it up.
#define TARVIC_LIBRARY_POINTER(f) decltype(&::f) f = nullptr;
#define TARVIC_LIBRARY_LOOK_UP(f) \
  if (!(t.f = reinterpret_cast<decltype(t.f)>(::dlsym(handle, #f)))) return #f;
