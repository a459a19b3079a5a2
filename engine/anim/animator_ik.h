#pragma once

// Inverse-kinematics requests an animator holds for its (not simulated) skeleton: a goal per
// hand and foot and a look-at target, each with weights in [0, 1]. They are plain state that
// IK components write in onAnimatorIK and that later systems read; they persist from frame to
// frame until changed.

#include "engine/core/math.h"

namespace engine {

enum class IkGoal { LeftFoot, RightFoot, LeftHand, RightHand };
inline constexpr int kIkGoalCount = 4;

struct IkGoalState {
    Vec3 position{0.0f};
    Quat rotation = kIdentity;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
};

struct LookAtState {
    Vec3 position{0.0f};
    float weight = 0.0f;
    float bodyWeight = 0.0f;
    float headWeight = 1.0f;
    float eyesWeight = 0.0f;
    float clampWeight = 0.5f;
};

} // namespace engine
