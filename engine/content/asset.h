#pragma once

// Settings assets: shared, read-mostly data loaded once per run and referenced by path.

#include "engine/scene/field_traits.h"
#include "engine/scene/object_ref.h"
#include "engine/scene/reflection.h"

#include <string>

namespace engine {

class Asset : public Reflected {
public:
    static constexpr const char* kTypeName = "Asset";
    static const TypeInfo& staticType();
    const TypeInfo& typeInfo() const override { return staticType(); }

    const std::string& path() const { return path_; }

    // Called once the fields are read: resolve names and check the whole asset. Returning
    // false rejects the asset; `path` (a JSON path in the file) and `reason` name the problem.
    virtual bool onLoaded(std::string& path, std::string& reason) { return true; }

private:
    friend class ContentStore;
    std::string path_;
};

// A non-owning reference to a loaded asset; the content store keeps every asset for the run.
template <class T> class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(T* asset) : asset_(asset) {}
    T* get() const { return asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    T* operator->() const { return asset_; }
    T& operator*() const { return *asset_; }
    friend bool operator==(const AssetRef&, const AssetRef&) = default;

private:
    T* asset_ = nullptr; // non-owning
};

template <class T> struct FieldTraits<AssetRef<T>> {
    static bool read(AssetRef<T>& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error) {
        if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
            field = AssetRef<T>();
            return true;
        }
        if (!value.is_string()) {
            error = "expected an asset path or null";
            return false;
        }
        Reflected* loaded = nullptr;
        if (!context.loadAsset(value.get<std::string>(), T::staticType(), loaded, error)) return false;
        field = AssetRef<T>(static_cast<T*>(loaded));
        return true;
    }
    static nlohmann::json write(const AssetRef<T>& field) {
        return field ? nlohmann::json(field->path()) : nlohmann::json();
    }
    static void copy(AssetRef<T>& destination, const AssetRef<T>& source, const CloneMap&) {
        destination = source;
    }
};

} // namespace engine
