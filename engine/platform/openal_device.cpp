/*
 * Opens an OpenAL device, either the default output or an in-memory loopback, and makes its
 * context current. Both open functions first close what was open, then finish in createContext().
 * A failure leaves everything closed with the reason in error_, which close() does not clear. Only
 * a loopback device has renderSamples_ set, and render() relies on that.
 */
#include "engine/platform/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {
ALCdevice* asDevice(void* device) {
    return static_cast<ALCdevice*>(device);
}

// Without a sound card the library and the system's sound layer below it write a dozen lines to
// stderr while they look for an output; the caller reports the outcome in one line instead.
// Holds stderr on /dev/null for its lifetime.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered must reach the real stderr before the descriptor is redirected.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        // Redirects the descriptor itself, so output from libraries is caught too, as is that of
        // other threads meanwhile. Without a saved copy there would be no way back, so stderr is
        // then left alone.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Flushed while still on /dev/null, so that buffered noise does not appear once stderr is
        // restored.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
} // namespace

bool OpenAlDevice::openDefault() {
    close();
    {
        // The inner scope restores stderr as soon as the device call returns.
        QuietStderr quiet;
        device_ = alcOpenDevice(nullptr);
    }
    if (!device_) {
        error_ = "no audio output device";
        return false;
    }
    return createContext(nullptr);
}

bool OpenAlDevice::openLoopback(int sampleRate) {
    close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error_ = "the OpenAL library has no loopback device (ALC_SOFT_loopback)";
        return false;
    }
    // Extension functions are not linked directly; they are looked up by name at run time and may
    // come back null, which is checked below before use.
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    device_ = openLoopbackDevice ? openLoopbackDevice(nullptr) : nullptr;
    if (!device_ || !formatSupported || !renderSamples_) {
        close();
        error_ = "the OpenAL loopback device cannot be opened";
        return false;
    }
    if (!formatSupported(asDevice(device_), sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        close();
        error_ = "the OpenAL loopback device cannot render stereo float samples at " +
                 std::to_string(sampleRate) + " Hz";
        return false;
    }
    // Key and value pairs ended by 0. The format has to match what render() reads: two floats per
    // frame.
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              sampleRate,
                              0};
    return createContext(attributes);
}

bool OpenAlDevice::createContext(const int* attributes) {
    context_ = alcCreateContext(asDevice(device_), attributes);
    // A context that was created but cannot be made current is destroyed by close(), along with
    // the device.
    if (!context_ || !alcMakeContextCurrent(static_cast<ALCcontext*>(context_))) {
        close();
        error_ = "the audio device gives no OpenAL context";
        return false;
    }
    const ALCchar* name = alcGetString(asDevice(device_), ALC_DEVICE_SPECIFIER);
    name_ = name ? name : "";
    error_.clear();
    return true;
}

void OpenAlDevice::close() {
    if (context_) {
        // The order matters: a context should not be current when destroyed, and a device cannot
        // be closed while it still has contexts.
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(asDevice(device_));
        device_ = nullptr;
    }
    renderSamples_ = nullptr;
    name_.clear();
}

std::vector<float> OpenAlDevice::render(int frames) {
    std::vector<float> samples;
    if (!renderSamples_ || !context_ || frames <= 0) return samples;
    // Two channels per frame: 480 frames need 960 floats. The library is given the frame count,
    // not the float count.
    samples.resize(static_cast<size_t>(frames) * 2);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(asDevice(device_), samples.data(), frames);
    return samples;
}

} // namespace engine
