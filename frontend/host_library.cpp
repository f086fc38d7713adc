/*
 * Fills tables of function pointers from the SDL, libsndfile, libpng and libsixel shared
 * libraries. Each accessor gives load_library a list of file names and the matching fill function,
 * keeps the result in a static of its own, and answers from it.
 */
#include "frontend/host_library.h"

namespace tarvic::frontend {

namespace {

using platform::load_library;
using platform::LoadedLibrary;

std::string fill_sdl(void* handle, SdlLibrary& t) {
  // The same list declares the table's members, so a function added there gets both its pointer
  // and its look-up.
  TARVIC_SDL_FUNCTIONS(TARVIC_LIBRARY_LOOK_UP)
  return "";
}

std::string fill_sndfile(void* handle, SndfileLibrary& t) {
  TARVIC_SNDFILE_FUNCTIONS(TARVIC_LIBRARY_LOOK_UP)
  return "";
}

std::string fill_png(void* handle, PngLibrary& t) {
  TARVIC_PNG_FUNCTIONS(TARVIC_LIBRARY_LOOK_UP)
  return "";
}

std::string fill_sixel(void* handle, SixelLibrary& t) {
  TARVIC_SIXEL_FUNCTIONS(TARVIC_LIBRARY_LOOK_UP)
  return "";
}

}  // namespace

const SdlLibrary* sdl_library(std::string* why) {
  // Initialised once, even if threads race to the first call; later calls do not load again.
  static const LoadedLibrary<SdlLibrary> loaded =
      load_library<SdlLibrary>({"libSDL2-2.0.so.0", "libSDL2.so"}, fill_sdl);
  return loaded.get(why);
}

const SndfileLibrary* sndfile_library(std::string* why) {
  static const LoadedLibrary<SndfileLibrary> loaded =
      load_library<SndfileLibrary>({"libsndfile.so.1", "libsndfile.so"}, fill_sndfile);
  return loaded.get(why);
}

const PngLibrary* png_library(std::string* why) {
  static const LoadedLibrary<PngLibrary> loaded =
      load_library<PngLibrary>({"libpng16.so.16", "libpng16.so"}, fill_png);
  return loaded.get(why);
}

const SixelLibrary* sixel_library(std::string* why) {
  static const LoadedLibrary<SixelLibrary> loaded =
      load_library<SixelLibrary>({"libsixel.so.1", "libsixel.so"}, fill_sixel);
  return loaded.get(why);
}

}  // namespace tarvic::frontend
