#pragma once

// An OpenAL Soft device with its context, current while open: the system's default output, or
// a loopback device that renders into memory instead of a sound card (ALC_SOFT_loopback), which
// is how the tests hear what plays. One device is open at a time per process (the context is
// made current process-wide).

#include <string>
#include <vector>

namespace engine {

class OpenAlDevice {
public:
    OpenAlDevice() = default;
    ~OpenAlDevice() { close(); }
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    // False (see error()) when no output can be opened.
    bool openDefault();
    // Stereo, 32-bit float, `sampleRate` frames per second; false (see error()) when the library
    // lacks the loopback extension or that format.
    bool openLoopback(int sampleRate);
    void close();

    bool isOpen() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    // The output's name as the library reports it.
    const std::string& name() const { return name_; }

    // Loopback only: the next `frames` frames, left and right interleaved (2 x frames values).
    std::vector<float> render(int frames);

private:
    bool createContext(const int* attributes);

    void* device_ = nullptr;        // ALCdevice
    void* context_ = nullptr;       // ALCcontext
    void* renderSamples_ = nullptr; // the loopback extension's render function, once looked up
    std::string error_;
    std::string name_;
};

} // namespace engine
