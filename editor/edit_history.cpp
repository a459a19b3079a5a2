#include "editor/edit_history.h"

namespace kx::editor {

EditHistory::EditHistory(SceneDocument& document, SceneValidator& validator)
    : document_(document), validator_(validator) {}

bool EditHistory::apply(Edit edit, std::string& error) {
    // An edit that changes nothing (a field set to the value it has) leaves no step to undo.
    if (edit.before == edit.after) return true;
    SceneDocument changed = document_;
    changed.replaceAt(edit.pointer, edit.after);
    if (auto refusal = validator_.check(changed.scenePath(), changed.json())) {
        error = refusal->message();
        return false;
    }
    document_.replaceAt(edit.pointer, edit.after);
    // A state on the redo stack is gone for good once a new edit replaces it.
    if (savedDepth_ > undo_.size()) savedDepthLost_ = true;
    redo_.clear();
    undo_.push_back(std::move(edit));
    return true;
}

std::string EditHistory::undoLabel() const {
    return undo_.empty() ? "" : undo_.back().label;
}

std::string EditHistory::redoLabel() const {
    return redo_.empty() ? "" : redo_.back().label;
}

bool EditHistory::undo(std::optional<ObjectId>* result) {
    return step(undo_, redo_, false, result);
}

bool EditHistory::redo(std::optional<ObjectId>* result) {
    return step(redo_, undo_, true, result);
}

bool EditHistory::step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward,
                       std::optional<ObjectId>* result) {
    if (from.empty()) return false;
    Edit edit = std::move(from.back());
    from.pop_back();
    document_.replaceAt(edit.pointer, forward ? edit.after : edit.before);
    if (result) *result = edit.result;
    to.push_back(std::move(edit));
    return true;
}

void EditHistory::clear() {
    undo_.clear();
    redo_.clear();
    savedDepth_ = 0;
    savedDepthLost_ = false;
}

void EditHistory::markSaved() {
    savedDepth_ = undo_.size();
    savedDepthLost_ = false;
}

} // namespace kx::editor
