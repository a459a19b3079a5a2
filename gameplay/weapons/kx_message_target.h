#pragma once

// An actor without the actor-utilities relay (the older single-object characters and enemies):
// projectiles and blasts reach it by the named damage messages ("PlayerTeam", "BulletPos",
// "ApplyTempMod", then "ApplyDamage" or "ApplyDamageNoVFX") instead of a direct call. The
// weapons read only its team through this, so they never depend on the classes behind it.

namespace kx {

class KxMessageTarget {
public:
    // The team whose projectiles spare it.
    virtual int messageTeam() const = 0;
    // False once it died: a dead body takes no more hits.
    virtual bool messageAlive() const = 0;

protected:
    ~KxMessageTarget() = default;
};

} // namespace kx
