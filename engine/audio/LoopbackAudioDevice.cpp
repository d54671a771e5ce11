/*
 * Renders the OpenAL mix into memory on request instead of playing it, using the mixer's loopback
 * extension. Open looks up the extension's functions and sets up a stereo float context; after
 * that, sound advances only when Render is called, either directly or by Update from the elapsed
 * time. Both end in RenderSlice, which hands the same samples to the caller's buffer, the capture
 * and the recorder.
 */
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct LoopbackFunctions {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

// Looked up once, on first use. Without the extension the pointers stay null, which Open checks
// before anything else calls them.
const LoopbackFunctions& Functions() {
  static const LoopbackFunctions f = [] {
    LoopbackFunctions r;
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return r;
    r.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    r.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    r.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return r;
  }();
  return f;
}

}  // namespace

std::unique_ptr<LoopbackAudioDevice> LoopbackAudioDevice::Open(int frequency, std::string& error, EStreamPath path) {
  const LoopbackFunctions& f = Functions();
  if (!f.open || !f.supported || !f.render) {
    error = "the mixer has no loopback device";
    return nullptr;
  }
  ALCdevice* device = f.open(nullptr);
  if (!device) {
    error = "the loopback device does not open";
    return nullptr;
  }
  if (f.supported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
    error = "the loopback device cannot render stereo float samples";
    // From here on each failing path has to close the device itself, as no object owns it yet.
    alcCloseDevice(device);
    return nullptr;
  }
  // Plain stereo panning, no head-related filtering: what is rendered is what the clips hold. The
  // mixer's limiter stays off here (it would make the mixing six times as dear): the clips' levels
  // keep the mix below full scale, as a test shows on this device.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               frequency,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    error = "the loopback device gives no context";
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<LoopbackAudioDevice>(new LoopbackAudioDevice(device, context, frequency, path));
}

LoopbackAudioDevice::LoopbackAudioDevice(ALCdevice* device, ALCcontext* context, int frequency, EStreamPath path)
    : OpenAlAudioDevice(device, context, true, "loopback mixer", path) {
  _frequency = frequency;
  _slice.resize(static_cast<std::size_t>(SLICE_FRAMES) * CHANNELS);
}

// Without an output buffer the mix goes into _slice, so frames must then be no more than
// SLICE_FRAMES.
void LoopbackAudioDevice::RenderSlice(float* out, int frames) {
  float* target = out ? out : _slice.data();
  // The mixer counts frames, not floats: each one writes CHANNELS values to the target.
  Functions().render(_device, target, frames);
  _renderedFrames += frames;
  const std::size_t n = static_cast<std::size_t>(frames) * CHANNELS;
  if (_capture) _captured.insert(_captured.end(), target, target + n);
  if (_recorder) _recorder->Write(target, frames);
}

void LoopbackAudioDevice::Render(float* out, std::int64_t frames) {
  MakeCurrent();
  while (frames > 0) {
    // Run before each slice, so the device's upkeep keeps pace with the mix even in one long
    // render, and once more after the last slice.
    Service();
    const int n = static_cast<int>(std::min<std::int64_t>(frames, SLICE_FRAMES));
    RenderSlice(out, n);
    if (out) out += static_cast<std::size_t>(n) * CHANNELS;
    frames -= n;
  }
  Service();
}

void LoopbackAudioDevice::Update(float unscaledDeltaSeconds) {
  MakeCurrent();
  if (!_autoRender) {
    Service();
    return;
  }
  // The fraction of a frame left over is carried to the next update, so rounding does not add up
  // to drift. At 44100 Hz, 0.0166 s is about 732.06 frames: 732 are rendered and 0.06 stays
  // pending. A negative time counts as zero.
  _pending += static_cast<double>(std::max(0.0f, unscaledDeltaSeconds)) * _frequency;
  // The small addition lets a sum just under a whole number, such as 734.9999999, count as 735;
  // _pending then goes slightly below zero and evens out later.
  const auto frames = static_cast<std::int64_t>(std::floor(_pending + 1e-6));
  _pending -= static_cast<double>(frames);
  Render(nullptr, frames);
}

bool LoopbackAudioDevice::StartRecording(const std::filesystem::path& file, std::string& error) {
  // A recording still running is closed first, so its file is finished before the new one is
  // created.
  StopRecording();
  _recorder =
      AudioFileWriter::Create(file, EAudioFileFormat::Wav, CHANNELS, _frequency, error, 0.5, EOutputKind::UserFile);
  return _recorder != nullptr;
}

bool LoopbackAudioDevice::StopRecording() {
  if (!_recorder) return true;
  bool ok = _recorder->Close();
  // The error text is read before the reset, which destroys the recorder holding it.
  if (!ok) Log::Error("audio: {}", _recorder->Error());
  _recorder.reset();
  return ok;
}

}  // namespace engine
