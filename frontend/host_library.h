// The window's and the recording's libraries are loaded when they are first needed, not at
// start-up: linked directly, SDL2 and libsndfile bring some sixty libraries into every run,
// and mapping them is most of the time a short run takes to start. The functions tarvic calls
// are looked up by name once; each table is complete or not loaded at all.
#pragma once
#include <SDL.h>
#include <png.h>
#include <sixel/sixel.h>
#include <sndfile.h>

#include <string>

#include "platform/shared_library.h"

namespace tarvic::frontend {

#define TARVIC_SDL_FUNCTIONS(X)                                                                    \
  X(SDL_ClearQueuedAudio)                                                                          \
  X(SDL_CloseAudioDevice)                                                                          \
  X(SDL_CreateRenderer) X(SDL_CreateTexture) X(SDL_CreateWindow) X(SDL_Delay)                      \
      X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow) X(SDL_GameControllerClose) \
          X(SDL_GameControllerGetJoystick) X(SDL_GameControllerOpen) X(SDL_GetClipboardText)       \
              X(SDL_GetError) X(SDL_GetModState) X(SDL_GetPrimarySelectionText)                    \
                  X(SDL_GetQueuedAudioSize) X(SDL_GetRendererOutputSize) X(SDL_GetWindowFlags)     \
                      X(SDL_GetWindowFromID) X(SDL_GetWindowSize) X(SDL_InitSubSystem)             \
                          X(SDL_IsGameController) X(SDL_JoystickClose)                             \
                              X(SDL_JoystickGetDeviceInstanceID) X(SDL_JoystickInstanceID)         \
                                  X(SDL_JoystickOpen) X(SDL_Log) X(SDL_OpenAudioDevice) X(         \
                                      SDL_PauseAudioDevice) X(SDL_PollEvent) X(SDL_QueueAudio)     \
                                      X(SDL_QuitSubSystem) X(SDL_RenderClear) X(SDL_RenderCopy)    \
                                          X(SDL_RenderPresent) X(SDL_SetHint)                      \
                                              X(SDL_SetRenderDrawColor) X(SDL_SetWindowFullscreen) \
                                                  X(SDL_SetWindowMinimumSize)                      \
                                                      X(SDL_StartTextInput) X(SDL_UpdateTexture)   \
                                                          X(SDL_WaitEventTimeout) X(SDL_free)

#define TARVIC_SNDFILE_FUNCTIONS(X) X(sf_open) X(sf_close) X(sf_strerror) X(sf_write_short)

// Pictures: screenshots and golden pictures (libpng), the terminal's sixel pictures (libsixel).
// Linked, they cost every start some 0.6 ms.
#define TARVIC_PNG_FUNCTIONS(X)                                                                  \
  X(png_create_write_struct)                                                                     \
  X(png_create_read_struct) X(png_create_info_struct) X(png_destroy_write_struct)                \
      X(png_destroy_read_struct) X(png_set_longjmp_fn) X(png_init_io) X(png_set_IHDR)            \
          X(png_set_pHYs) X(png_write_info) X(png_write_image) X(png_write_end) X(png_read_info) \
              X(png_get_image_width) X(png_get_image_height) X(png_get_pHYs) X(png_set_expand)   \
                  X(png_set_strip_16) X(png_set_gray_to_rgb) X(png_set_add_alpha)                \
                      X(png_read_update_info) X(png_read_image) X(png_read_end)

#define TARVIC_SIXEL_FUNCTIONS(X)                                                   \
  X(sixel_dither_new)                                                               \
  X(sixel_dither_unref) X(sixel_dither_set_palette) X(sixel_dither_set_pixelformat) \
      X(sixel_output_new) X(sixel_output_unref) X(sixel_encode)

struct SdlLibrary {
  TARVIC_SDL_FUNCTIONS(TARVIC_LIBRARY_POINTER)
};
struct SndfileLibrary {
  TARVIC_SNDFILE_FUNCTIONS(TARVIC_LIBRARY_POINTER)
};
struct PngLibrary {
  TARVIC_PNG_FUNCTIONS(TARVIC_LIBRARY_POINTER)
};
struct SixelLibrary {
  TARVIC_SIXEL_FUNCTIONS(TARVIC_LIBRARY_POINTER)
};

// The library, loaded at the first call; nullptr when it cannot be, with the reason in *why.
const SdlLibrary* sdl_library(std::string* why = nullptr);
const SndfileLibrary* sndfile_library(std::string* why = nullptr);
const PngLibrary* png_library(std::string* why = nullptr);
const SixelLibrary* sixel_library(std::string* why = nullptr);
// For the code that runs only once sdl_library() has succeeded (a window, a device is open).
inline const SdlLibrary& sdl() {
  return *sdl_library();
}

}  // namespace tarvic::frontend
