#pragma once

// Where a world's sounds are heard: a playback device that a window run hands to the
// AudioSystem (AudioSystem::setOutput). Headless runs and tests have none, so their worlds only
// log what played. The output reads the sources and the listener; it never writes the world.

namespace engine {

class AudioSource;
class World;
struct PlayedSound;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // `source` started `sound`: its own clip (sound.oneShot false), which restarts any earlier
    // play of that clip, or a one-shot over whatever it plays.
    virtual void soundStarted(const AudioSource& source, const PlayedSound& sound) = 0;
    // `source` stopped its clip and every one-shot.
    virtual void sourceStopped(const AudioSource& source) = 0;
    // Once per frame, after the world has stepped: the listener and the playing sources take
    // their objects' poses, a source's own clip its current volume and pitch.
    virtual void followWorld(World& world) = 0;
};

} // namespace engine
