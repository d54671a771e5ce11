/*
 * Opens an SDL window with its OpenGL ES context and closes both again. Open starts SDL's video
 * system, then tries window and context together, first with the requested multisampling and then
 * with none. Each step is recorded in a member as it succeeds, so a half-built window dropped on
 * failure is undone by the same destructor as a finished one. The other methods rely on Open
 * handing out complete windows.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"

namespace engine {

namespace {

// SDL reads these attributes when a window or context is created, so they must be set before each
// attempt; the reset clears what an earlier attempt left.
void ContextAttributes(int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  std::unique_ptr<Window> w(new Window());
  if (settings.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Touches arrive as touches; SDL's mouse copies of them are dropped by the input layer anyway.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    // _offscreen is not set yet, so the destructor would leave this hint in force for the next
    // Open.
    if (settings.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return nullptr;
  }
  w->_videoStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  w->_driver = driver ? driver : "";
  // Taken from the driver SDL really started, not from the settings: an environment that picks the
  // offscreen driver counts too.
  w->_offscreen = w->_driver == "offscreen";

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (w->_offscreen) flags |= SDL_WINDOW_HIDDEN;
  int width = settings.width > 0 ? settings.width : 540, height = settings.height > 0 ? settings.height : 960;
  // Multisampling first; a context that cannot have it is made without.
  for (int samples : {settings.msaaSamples, 0}) {
    if (samples < 0) continue;
    ContextAttributes(samples);
    const std::string& title = settings.title.empty() ? ProjectSettings::ProductName() : settings.title;
    w->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->_window) {
      error = std::string("SDL window: ") + SDL_GetError();
      continue;
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (w->_context) {
      w->_msaaSamples = samples;
      break;
    }
    error = std::string("OpenGL ES 3.0 context: ") + SDL_GetError();
    // The sample count belongs to the window's pixel format, so the retry needs a new window as
    // well. With 4 samples asked for, the passes are 4 and then 0; with 0 asked for, a failed
    // context ends the loop at once.
    SDL_DestroyWindow(w->_window);
    w->_window = nullptr;
    if (samples == 0) break;
  }
  if (!w->_context) return nullptr;
  // A failed multisampled pass may have left a message behind.
  error.clear();
  SDL_GL_MakeCurrent(w->_window, w->_context);
  // The swap interval applies to the current context, so this comes after SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(settings.vsync && !w->_offscreen ? 1 : 0);
  if (settings.fullscreen) w->SetFullscreen(true);
  return w;
}

Window::~Window() {
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (_offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

int Window::PixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return w;
}

int Window::PixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return h;
}

float Window::Dpi() const {
  float ddpi = 0.0f;
  int display = SDL_GetWindowDisplayIndex(_window);
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.0f) return 160.0f;
  return ddpi;
}

void Window::Present() { SDL_GL_SwapWindow(_window); }

void Window::SetFullscreen(bool fullscreen) {
  if (_offscreen || fullscreen == _fullscreen) return;
  if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("full screen cannot be {}: {}", fullscreen ? "entered" : "left", SDL_GetError());
    return;
  }
  // Changed after SDL agrees, so a failed switch can be tried again.
  _fullscreen = fullscreen;
}

void Window::SetNeverSleep(bool neverSleep) {
  if (neverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void Window::Size(int& width, int& height) const { SDL_GetWindowSize(_window, &width, &height); }

}  // namespace engine
