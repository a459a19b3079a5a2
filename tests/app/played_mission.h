#pragma once

// A single-player mission played from one of its timelines, with what its play tests read: the
// director, the objectives by name and the story the log tells (each objective's end, then the
// level's outcome).

#include "engine/scene/world.h"
#include "gameplay/objectives/kx_objective.h"
#include "gameplay/objectives/kx_objectives_manager.h"
#include "support/played_scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

class PlayedMission : public PlayedScene {
protected:
    void start(const char* scene, const char* timeline) {
        play(scene, timeline);
        ASSERT_TRUE(director());
    }
    // The objective lines and the director's outcome lines of the log, in order.
    std::vector<std::string> storyLines() const {
        std::vector<std::string> lines;
        for (const std::string& text : tracedLogTexts()) {
            if (text.rfind("Objective ", 0) == 0 || text == "Level complete" || text == "Game over")
                lines.push_back(text);
        }
        return lines;
    }
    // Objectives are deactivated outside their run.
    const kx::KxObjective* objective(const char* name) {
        engine::SceneObject* object = world().find(name, true);
        return object ? object->getComponent<kx::KxObjective>() : nullptr;
    }
    const kx::KxObjectivesManager* manager() {
        kx::KxGameSetup* game = director();
        return game ? game->object().getComponent<kx::KxObjectivesManager>() : nullptr;
    }
};

} // namespace test
