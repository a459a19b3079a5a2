#pragma once

// Undo and redo of document edits. Every edit is one replacement of a subtree of the document
// (the smallest that holds the whole change); before it is applied the changed document goes
// through the engine's loader, and an edit the loader would refuse is refused with the
// loader's own message, leaving the document as it was.

#include "editor/object_id.h"
#include "editor/scene_document.h"
#include "editor/scene_validation.h"

#include <optional>
#include <string>
#include <vector>

namespace kx::editor {

struct Edit {
    std::string label;   // what the edit does, for the undo menu ("Move Guard")
    std::string pointer; // the subtree replaced ("" for the whole document)
    Json before;         // null: the key or element did not exist
    Json after;          // null: the key or element is removed
    // The object the edit made or moved, for the editor to select afterwards.
    std::optional<ObjectId> result;
};

class EditHistory {
public:
    EditHistory(SceneDocument& document, SceneValidator& validator);

    // Validates and applies. False, with the loader's message in `error`, when refused. An edit
    // that changes nothing is accepted and not recorded.
    bool apply(Edit edit, std::string& error);
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Labels of the edits undo and redo would revert or repeat; empty when none.
    std::string undoLabel() const;
    std::string redoLabel() const;
    // The reverted or repeated edit's `result`, false when there was nothing to undo or redo.
    bool undo(std::optional<ObjectId>* result = nullptr);
    bool redo(std::optional<ObjectId>* result = nullptr);
    void clear();

    // Changed since the last save (or load).
    bool modified() const { return undo_.size() != savedDepth_ || savedDepthLost_; }
    void markSaved();

private:
    // Takes the last edit of `from`, reverts it (or repeats it when `forward`) and keeps it on `to`.
    bool step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward, std::optional<ObjectId>* result);

    SceneDocument& document_;   // non-owning: the editor owns both
    SceneValidator& validator_; // non-owning
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    size_t savedDepth_ = 0;
    bool savedDepthLost_ = false; // the saved state was on the redo stack when a new edit dropped it
};

} // namespace kx::editor
