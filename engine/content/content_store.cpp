/*
 * Loads content files and keeps the results by path: raw documents, object templates and settings
 * assets. A file goes through parseFile(), then the nesting and version checks, then a
 * ContentReader that builds it and may call back into the store for files it refers to. The
 * loaders ending in Checked hand errors back as text, so a nested failure travels out to the
 * outermost file, while the other loaders log it. Failed file loads are remembered too, which
 * avoids reading and reporting a bad file again. loading_ is the stack of files being built and is
 * used to stop cycles.
 */
#include "engine/content/content_store.h"

#include "engine/content/content_limits.h"
#include "engine/content/content_reader.h"
#include "engine/content/scene_settings.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

const TypeInfo& Asset::staticType() {
    static const TypeInfo info("Asset", nullptr);
    return info;
}

// Gives "file: path: reason", or "file: reason" when the error has no path. The parts are
// shortened separately, so a long path cannot push the reason out.
std::string ContentError::message() const {
    std::string text = shortened(file);
    if (!path.empty()) text += ": " + shortened(path);
    return text + ": " + shortened(reason, kMaxReasonEndChars);
}

ContentStore::ContentStore(World& world, std::string root) : world_(world), root_(std::move(root)) {}

ContentStore::~ContentStore() = default;

// An absolute path, or any path when the root is empty, is used as it stands.
std::string ContentStore::fullPath(const std::string& path) const {
    if (root_.empty() || std::filesystem::path(path).is_absolute()) return path;
    return (std::filesystem::path(root_) / path).string();
}

// The error_code overload makes a file system error count as "does not exist" instead of throwing.
// Directories do not count either.
bool ContentStore::exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(fullPath(path), ec);
}

void ContentStore::report(const ContentError& error) {
    lastError_ = error;
    reportText(error.message());
}

void ContentStore::reportText(const std::string& message) {
    // When the text is that of the error just stored by report(), its separate file, path and
    // reason are kept; any other text replaces them as a bare reason.
    if (!lastError_ || lastError_->message() != message) lastError_ = ContentError{"", "", message};
    world_.log().error("Content error: " + message);
}

namespace {
// Splits a reflected reader's "key.path: reason" into the error's path (under `parent`) and reason.
void takeFieldError(const std::string& fieldError, const std::string& parent, ContentError& error) {
    // For example "Speed: expected a number" under "settings" becomes the path "settings.Speed"
    // and the reason "expected a number". Text without ": " is taken as the key alone.
    const auto colon = fieldError.find(": ");
    const std::string key = colon == std::string::npos ? fieldError : fieldError.substr(0, colon);
    error.path = parent.empty() ? key : parent + "." + key;
    error.reason = colon == std::string::npos ? "invalid value" : fieldError.substr(colon + 2);
}

// A scene's "settings" object is read like a component's fields, then checked against limits.
bool readSceneSettings(const nlohmann::json& value, ReadContext& context, ContentError& error) {
    const std::string parent = "settings";
    error.path = parent;
    if (!value.is_object()) {
        error.reason = std::string("expected an object, got ") + detail::jsonTypeName(value);
        return false;
    }
    // Filled only to validate the values, then dropped; the caller keeps the JSON itself.
    SceneSettings settings;
    std::string fieldError;
    if (!structType<SceneSettings>().readFieldsAt(&settings, value, context, fieldError)) {
        takeFieldError(fieldError, parent, error);
        return false;
    }
    std::string path;
    if (settings.check(path, error.reason)) return true;
    error.path = parent + "." + path;
    return false;
}

// parseFile() runs this on files, and the build functions run it again because their JSON may come
// straight from a caller.
bool checkNesting(const nlohmann::json& json, ContentError& error) {
    std::optional<std::string> tooDeep = findTooDeepNesting(json);
    if (!tooDeep) return true;
    error.path = *tooDeep;
    error.reason = tooDeepReason();
    return false;
}

// Run this before code that looks up or iterates keys, since it is what guarantees an object at
// the top level. A document without "version" is accepted.
bool checkVersion(const nlohmann::json& json, ContentError& error) {
    if (!json.is_object()) {
        error.reason = "expected a JSON object at the top level";
        return false;
    }
    auto version = json.find("version");
    if (version == json.end()) return true;
    // Compared as a JSON number, so a huge value cannot wrap onto the supported one.
    if (!version->is_number_integer() || *version != ContentStore::kVersion) {
        error.path = "version";
        error.reason = "unsupported version " + excerpt(*version) + " (this build reads " +
                       std::to_string(ContentStore::kVersion) + ")";
        return false;
    }
    return true;
}

// Needs a JSON object: asking an array iterator for its key throws.
bool checkTopLevelKeys(const nlohmann::json& json, std::initializer_list<const char*> allowed,
                       ContentError& error) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool known = false;
        for (const char* key : allowed)
            known = known || it.key() == key;
        if (!known) {
            error.path = it.key();
            error.reason = "unknown top-level key";
            return false;
        }
    }
    return true;
}

// Marks a file as being built for as long as the mark lives.
class LoadingMark {
public:
    LoadingMark(std::vector<std::string>& loading, const std::string& path) : loading_(loading) {
        loading_.push_back(path);
    }
    // Marks are scoped objects, so they end in reverse order and the last entry is this one, on
    // early returns as well.
    ~LoadingMark() { loading_.pop_back(); }
    // A copy would remove a second entry from the stack.
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;

private:
    std::vector<std::string>& loading_;
};
} // namespace

std::optional<nlohmann::json> ContentStore::parseFile(const std::string& path, ContentError& error) const {
    error.file = path;
    // Content paths stay inside the content folder.
    std::filesystem::path relative(path);
    // Refuses ".." anywhere, even where the path would come back inside, as in "a/../b.json".
    for (const auto& part : relative) {
        if (part == "..") {
            error.reason = "path leaves the content folder";
            return std::nullopt;
        }
    }
    std::error_code ec;
    // Tested separately because on some platforms a directory opens as a stream, and the failure
    // would then show up as bad JSON.
    if (std::filesystem::is_directory(fullPath(path), ec)) {
        error.reason = "is a directory, not a file";
        return std::nullopt;
    }
    std::ifstream in(fullPath(path), std::ios::binary);
    if (!in) {
        error.reason = "file not found";
        return std::nullopt;
    }
    std::stringstream buffer;
    // An empty file gives an empty string here, which the parser rejects, so it is reported as
    // invalid JSON.
    buffer << in.rdbuf();
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers past the double range (1e400) alike. The parser quotes the
        // token it stopped at, which may be the rest of the file.
        error.reason = "invalid JSON: " + shortened(e.what(), kMaxReasonEndChars);
        return std::nullopt;
    }
    // Parsing keeps its own stack, but copying or printing a document recurses: refuse deep ones now.
    if (!checkNesting(json, error)) return std::nullopt;
    return json;
}

// A failed parse is stored as an entry without JSON, so later calls return null without reading or
// reporting again. The pointer refers to the stored entry.
const nlohmann::json* ContentStore::document(const std::string& path) {
    if (stopped()) return nullptr;
    auto it = documents_.find(path);
    if (it == documents_.end()) {
        ContentError error;
        DocumentEntry entry;
        entry.json = parseFile(path, error);
        if (!entry.json) report(error);
        it = documents_.emplace(path, std::move(entry)).first;
    }
    return it->second.json ? &*it->second.json : nullptr;
}

bool ContentStore::buildTemplate(const std::string& path, const nlohmann::json& json, TemplateRef& out,
                                 ContentError& error) {
    error.file = path;
    if (!checkNesting(json, error) || !checkVersion(json, error) ||
        !checkTopLevelKeys(json, {"version", "root"}, error))
        return false;
    auto root = json.find("root");
    if (root == json.end()) {
        error.path = "root";
        error.reason = "missing root object";
        return false;
    }
    // Set before building starts, so a file reached from here that asks for this one again can be
    // recognised.
    LoadingMark mark(loading_, path);
    ContentReader reader(*this, world_, path);
    // No entry for this path is made until the whole object tree exists. A "template" key that
    // leads back here is therefore a cycle, while a reference in a component field, read later,
    // finds the entry.
    SceneObject* object = reader.buildObject(*root, nullptr, "root");
    if (object) {
        // Visible before its fields are read, so templates may refer to each other.
        templates_[path] = TemplateEntry{TemplateRef(object->ref()), false};
    }
    if (!object || !reader.readAllFields()) {
        // The error is copied and the objects destroyed first; the failed entry then replaces the
        // one made above, so later lookups do not get the destroyed root.
        error = reader.error();
        reader.discard();
        templates_[path] = TemplateEntry{TemplateRef(), true};
        return false;
    }
    out = TemplateRef(object->ref());
    return true;
}

// Logs nothing itself. A remembered failure gives only a short message, since the details went out
// with the first attempt.
bool ContentStore::loadTemplateChecked(const std::string& path, TemplateRef& out, std::string& error) {
    if (auto it = templates_.find(path); it != templates_.end()) {
        out = it->second.root;
        if (it->second.failed || !out) {
            error = "template \"" + path + "\" failed to load";
            return false;
        }
        return true;
    }
    // The files on the way record their own failure as the error travels out.
    if (!checkNotLoading(path, error)) return false;
    ContentError failure;
    std::optional<nlohmann::json> json = parseFile(path, failure);
    if (json && buildTemplate(path, *json, out, failure)) return true;
    // Also covers failures before building began, such as a missing file, for which
    // buildTemplate() made no entry.
    templates_[path] = TemplateEntry{TemplateRef(), true};
    error = failure.message();
    return false;
}

TemplateRef ContentStore::loadTemplate(const std::string& path) {
    if (stopped()) return TemplateRef();
    // Taken before the load, because the load adds an entry even when it fails.
    bool known = templates_.count(path) > 0;
    TemplateRef out;
    std::string error;
    // A failure is logged the first time only; a template met inside another file is reported
    // as part of that file's error.
    if (!loadTemplateChecked(path, out, error) && !known) reportText(error);
    return out;
}

// Does not look for an existing entry: a successful build replaces the one under this path.
// Failures are reported on each call.
TemplateRef ContentStore::loadTemplateFromJson(const std::string& path, const nlohmann::json& json) {
    if (stopped()) return TemplateRef();
    TemplateRef out;
    ContentError failure;
    if (!buildTemplate(path, json, out, failure)) {
        report(failure);
        return TemplateRef();
    }
    return out;
}

bool ContentStore::buildAsset(const std::string& path, const nlohmann::json& json, const TypeInfo& type,
                              Reflected*& out, ContentError& error) {
    error.file = path;
    if (!checkNesting(json, error) || !checkVersion(json, error)) return false;
    // The asset type is named by "asset", or by "type" when the asset has no field of that name.
    const char* typeKey = json.contains("asset") ? "asset" : "type";
    auto typeName = json.find(typeKey);
    if (typeName == json.end() || !typeName->is_string()) {
        error.path = typeKey;
        error.reason = "missing asset type";
        return false;
    }
    const TypeInfo* declared = TypeRegistry::instance().find(typeName->get<std::string>());
    if (!declared || !declared->isA(Asset::staticType()) || !declared->canCreate()) {
        error.path = typeKey;
        error.reason = "unknown asset type \"" + typeName->get<std::string>() + "\"";
        return false;
    }
    // The declared type may derive from the requested one, so a reference to a base type accepts
    // its derived assets.
    if (!declared->isA(type)) {
        error.path = typeKey;
        error.reason = "\"" + declared->name() + "\" is not a " + type.name();
        return false;
    }
    // Owned locally until it is stored at the end, so an early return destroys the unfinished
    // asset.
    std::unique_ptr<Reflected> asset = declared->create();
    static_cast<Asset*>(asset.get())->path_ = path;
    // Unlike a template, an asset is not entered in assets_ until it is complete, so two assets
    // that refer to each other are reported as a cycle.
    LoadingMark mark(loading_, path);
    ContentReader reader(*this, world_, path);
    std::string reason;
    if (!declared->readFields(*asset, json, reader, reason, {typeKey, "version"})) {
        takeFieldError(reason, "", error);
        return false;
    }
    // Runs after the fields are read and before the asset is stored, so a rejected asset is not
    // handed out.
    if (!static_cast<Asset*>(asset.get())->onLoaded(error.path, error.reason)) return false;
    out = asset.get();
    assets_[path] = std::move(asset);
    return true;
}

bool ContentStore::loadAssetChecked(const std::string& path, const TypeInfo& type, Reflected*& out,
                                    std::string& error) {
    if (auto it = assets_.find(path); it != assets_.end()) {
        // A null entry marks an earlier failure and shares its message with a type mismatch.
        if (!it->second || !it->second->typeInfo().isA(type)) {
            error = "asset \"" + path + "\" is not a loaded " + type.name();
            return false;
        }
        out = it->second.get();
        return true;
    }
    if (!checkNotLoading(path, error)) return false;
    ContentError failure;
    std::optional<nlohmann::json> json = parseFile(path, failure);
    if (json && buildAsset(path, *json, type, out, failure)) return true;
    assets_[path] = nullptr;
    error = failure.message();
    return false;
}

Reflected* ContentStore::loadAsset(const std::string& path, const TypeInfo& type) {
    if (stopped()) return nullptr;
    bool known = assets_.count(path) > 0;
    Reflected* out = nullptr;
    std::string error;
    if (loadAssetChecked(path, type, out, error)) return out;
    // Reported only when the path had no entry before this call, so repeated requests for a bad
    // asset log once.
    if (!known) reportText(error);
    return nullptr;
}

// A successful build destroys the asset held under this path before, so references to that one
// must no longer be in use.
Reflected* ContentStore::loadAssetFromJson(const std::string& path, const nlohmann::json& json,
                                           const TypeInfo& type) {
    if (stopped()) return nullptr;
    Reflected* out = nullptr;
    ContentError failure;
    if (!buildAsset(path, json, type, out, failure)) {
        report(failure);
        return nullptr;
    }
    return out;
}

// Parses the file on each call, without a cache. If that fails, `roots` and `settings` are left as
// they were.
bool ContentStore::loadSceneTemplates(const std::string& path, std::vector<SceneObject*>& roots,
                                      nlohmann::json& settings) {
    if (stopped()) return false;
    ContentError failure;
    std::optional<nlohmann::json> json = parseFile(path, failure);
    if (!json) {
        report(failure);
        return false;
    }
    return loadSceneTemplatesFromJson(path, *json, roots, settings);
}

bool ContentStore::loadSceneTemplatesFromJson(const std::string& path, const nlohmann::json& json,
                                              std::vector<SceneObject*>& roots, nlohmann::json& settings) {
    if (stopped()) return false;
    ContentError failure;
    failure.file = path;
    if (!checkNesting(json, failure) || !checkVersion(json, failure) ||
        !checkTopLevelKeys(json, {"version", "objects", "settings"}, failure)) {
        report(failure);
        return false;
    }
    auto objects = json.find("objects");
    if (objects == json.end() || !objects->is_array()) {
        failure.path = "objects";
        failure.reason = "expected a list of object descriptions";
        report(failure);
        return false;
    }
    // Created before the settings are read because it is their ReadContext. No object exists in it
    // yet, so an "@id" in the settings cannot resolve.
    ContentReader reader(*this, world_, path);
    // Missing settings become an empty object, which is still read and checked. The caller's value
    // is overwritten even if a later step fails.
    settings = json.value("settings", nlohmann::json::object());
    if (!readSceneSettings(settings, reader, failure)) {
        report(failure);
        return false;
    }
    roots.clear();
    for (size_t i = 0; i < objects->size(); ++i) {
        SceneObject* object =
            reader.buildObject((*objects)[i], nullptr, "objects[" + std::to_string(i) + "]");
        if (!object) break;
        roots.push_back(object);
    }
    // A failed object ends the loop early and leaves the counts unequal: if the second of three
    // fails, there is 1 root against 3 objects. Fields are read only when the counts match, and an
    // empty list succeeds.
    if (roots.size() != objects->size() || !reader.readAllFields()) {
        report(reader.error());
        reader.discard();
        // discard() has destroyed these objects, so the pointers must not reach the caller.
        roots.clear();
        return false;
    }
    return true;
}

void ContentStore::loadProjectSettings() {
    // A missing file is no error at this point; requireProjectSettings() reports it for callers
    // that need one.
    if (!exists("project.json")) return;
    const nlohmann::json* json = document("project.json");
    if (!json) {
        projectFailed_ = true;
        return;
    }
    ContentError failure;
    failure.file = "project.json";
    // Takes its strings by value, so passing failure's own path and reason below is fine although
    // the lambda assigns to both.
    auto fail = [&](std::string path, std::string reason) {
        failure.path = std::move(path);
        failure.reason = std::move(reason);
        report(failure);
        projectFailed_ = true;
    };
    if (!checkVersion(*json, failure) ||
        !checkTopLevelKeys(*json, {"version", "layers", "tags", "scenes"}, failure)) {
        return fail(failure.path, failure.reason);
    }
    if (auto layers = json->find("layers"); layers != json->end()) {
        if (!layers->is_object()) return fail("layers", "expected an object of index to name");
        for (auto it = layers->begin(); it != layers->end(); ++it) {
            // std::stoi throws for a key that is no number or does not fit an int; the index then
            // stays -1 and is refused below.
            int index = -1;
            try {
                index = std::stoi(it.key());
            } catch (...) {
            }
            if (index < 0 || index >= Layers::kCount || !it->is_string()) {
                return fail("layers." + it.key(), "expected an index 0..31 naming a layer");
            }
            world_.layers().setName(index, it->get<std::string>());
        }
    }
    if (auto tags = json->find("tags"); tags != json->end()) {
        if (!tags->is_array()) return fail("tags", "expected a list of tag names");
        // The file's list replaces the current one, and entries that are not strings are passed
        // over.
        tags_.clear();
        for (const auto& tag : *tags) {
            if (tag.is_string()) tags_.push_back(tag.get<std::string>());
        }
    }
    if (auto scenes = json->find("scenes"); scenes != json->end()) {
        if (!scenes->is_array()) return fail("scenes", "expected a list of scene names");
        buildScenes_.clear();
        for (const auto& scene : *scenes) {
            if (scene.is_string()) buildScenes_.push_back(scene.get<std::string>());
        }
    }
}

bool ContentStore::requireProjectSettings() {
    if (stopped()) return false;
    std::error_code ec;
    if (!std::filesystem::is_directory(root_.empty() ? "." : root_, ec)) {
        report(ContentError{root_, "", "content folder not found"});
        projectFailed_ = true;
        return false;
    }
    // Present files were read when the world was made; this reports a missing or unreadable one.
    if (!exists("project.json") && !document("project.json")) projectFailed_ = true;
    return !projectFailed_;
}

bool ContentStore::checkNotLoading(const std::string& path, std::string& error) const {
    auto first = std::find(loading_.begin(), loading_.end(), path);
    // The size limit bounds the recursion for long chains in which no file repeats.
    if (first == loading_.end() && loading_.size() < kMaxTemplateNesting) return true;
    std::string chain;
    // A cycle is shown from its first repeated file: with a, b and c loading, asking for b gives
    // "b → c → b". Too deep a chain is shown from the outermost file.
    for (auto it = first == loading_.end() ? loading_.begin() : first; it != loading_.end(); ++it)
        chain += shortened(*it) + " → ";
    chain += shortened(path);
    error = first == loading_.end()
                ? "files nested deeper than " + std::to_string(kMaxTemplateNesting) + " levels: " + chain
                : "cycle of files: " + chain;
    return false;
}

// Searches the loaded templates by object identity and falls back to the object's own name for a
// root that is not among them.
std::string ContentStore::templateName(const SceneObject& root) const {
    for (const auto& [path, entry] : templates_) {
        if (entry.root.get() == &root) return path;
    }
    return root.name();
}

bool ContentStore::tagKnown(const std::string& tag) const {
    // Without a tag list nothing is checked, so a project that declares no tags may use any.
    if (tags_.empty() || tag == "Untagged") return true;
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

} // namespace engine
