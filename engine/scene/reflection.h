#pragma once

// Hand-written field and message declarations per type.
//
// Each reflected class declares its fields and message handlers once, in a static
// `describe(TypeBuilder<Self>&)`. That single list serves loading from content, cloning a
// template, inspection (writing fields back to JSON) and message dispatch. Nothing is
// discovered at run time: a type that is not described has no fields and answers no message.

#include "engine/core/value.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class ReadContext;
class CloneMap;
class TypeInfo;

// Base of everything with a TypeInfo: components and settings assets.
class Reflected {
public:
    virtual ~Reflected() = default;
    virtual const TypeInfo& typeInfo() const = 0;
};

// Reads, writes and copies one field type. `field` points at the field itself.
class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual bool read(void* field, const nlohmann::json& value, ReadContext& context,
                      std::string& error) const = 0;
    virtual nlohmann::json write(const void* field) const = 0;
    virtual void copy(void* destination, const void* source, const CloneMap& map) const = 0;
};

namespace detail {
// A number as an error message quotes it: up to six significant digits ("-5", "0.25", "1e+39").
std::string numberText(double value);
} // namespace detail

// The values a numeric field accepts on load: every number of it, so each component of a vector
// and each entry of a list. Declared with the field in describe(); cloning ignores it.
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minIncluded = true;
    bool maxIncluded = true;

    bool contains(double value) const;
    // "at least 0", "from 0 to 1": what the range accepts, as an editor shows it.
    std::string accepted() const;
    // "expected at least 0, got -5": the reason a value outside the range is refused.
    std::string refusal(double value) const;
};

constexpr FieldRange atLeast(double min) {
    return FieldRange{min, std::numeric_limits<double>::infinity(), true, true};
}
constexpr FieldRange between(double min, double max) {
    return FieldRange{min, max, true, true};
}
// Both ends excluded, as for an angle of view that must stay inside (0, 180) degrees.
constexpr FieldRange strictlyBetween(double min, double max) {
    return FieldRange{min, max, false, false};
}

// Checks every number of a read field against a range. Specialised beside the field types
// (numbers, vectors and lists in field_traits.h).
template <class T, class Enable = void> struct RangeCheck;

struct FieldInfo {
    std::string name;
    std::function<void*(void* object)> address; // object: pointer to the declaring root type
    const FieldCodec* codec = nullptr;
    std::optional<FieldRange> range; // the values a ranged numeric field accepts
};

struct MessageHandler {
    ArgKind parameter = ArgKind::None;
    std::function<void(Reflected&, const MessageArg&)> invoke;
};

class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* parent) : name_(std::move(name)), parent_(parent) {}

    const std::string& name() const { return name_; }
    const TypeInfo* parent() const { return parent_; }
    bool isA(const TypeInfo& other) const;

    // Own fields in declaration order; `allFields` puts the parent's first.
    const std::vector<FieldInfo>& ownFields() const { return fields_; }
    std::vector<const FieldInfo*> allFields() const;
    const FieldInfo* findField(std::string_view name) const;

    // Walks up to the parent types, so a derived type inherits and may override handlers.
    const MessageHandler* findHandler(std::string_view message) const;

    // Which of its root class's per-frame callbacks the type overrides, as bits the root class
    // defines (see Component::stepsOverriddenBy); 0 for types whose root defines none.
    uint32_t overriddenSteps() const { return overriddenSteps_; }

    bool canCreate() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Reflected> create() const { return factory_ ? factory_() : nullptr; }

    // Copies every declared field (own and inherited) from `source` to `destination`.
    void copyFields(Reflected& destination, const Reflected& source, const CloneMap& map) const {
        copyFieldsAt(asRoot(destination), asRoot(source), map);
    }
    nlohmann::json fieldsToJson(const Reflected& object) const { return fieldsToJsonAt(asRoot(object)); }
    // Reads the keys of a JSON object into fields; an unknown key or a bad value fails with
    // `error` naming the key. Keys in `skipKeys` are left to the caller.
    bool readFields(Reflected& object, const nlohmann::json& value, ReadContext& context, std::string& error,
                    const std::vector<std::string_view>& skipKeys = {}) const {
        return readFieldsAt(asRoot(object), value, context, error, skipKeys);
    }

    // The same on a raw root pointer (plain data structs whose fields are addressed from themselves).
    void copyFieldsAt(void* destination, const void* source, const CloneMap& map) const;
    nlohmann::json fieldsToJsonAt(const void* object) const;
    bool readFieldsAt(void* object, const nlohmann::json& value, ReadContext& context, std::string& error,
                      const std::vector<std::string_view>& skipKeys = {}) const;

private:
    static void* asRoot(Reflected& r) { return static_cast<void*>(&r); }
    static const void* asRoot(const Reflected& r) { return static_cast<const void*>(&r); }

    template <class, class> friend class TypeBuilder;
    template <class, class> friend class Reflect;
    std::string name_;
    const TypeInfo* parent_;
    std::vector<FieldInfo> fields_;
    std::map<std::string, MessageHandler, std::less<>> handlers_;
    std::function<std::unique_ptr<Reflected>()> factory_;
    uint32_t overriddenSteps_ = 0;
};

// How a field type goes to and from JSON and how it is copied when a template is cloned.
// Specialised next to each type (references in object_ref.h, curves in curve_field.h, ...).
template <class T, class Enable = void> struct FieldTraits;

template <class T> class TraitsCodec final : public FieldCodec {
public:
    bool read(void* field, const nlohmann::json& value, ReadContext& context,
              std::string& error) const override {
        return FieldTraits<T>::read(*static_cast<T*>(field), value, context, error);
    }
    nlohmann::json write(const void* field) const override {
        return FieldTraits<T>::write(*static_cast<const T*>(field));
    }
    void copy(void* destination, const void* source, const CloneMap& map) const override {
        FieldTraits<T>::copy(*static_cast<T*>(destination), *static_cast<const T*>(source), map);
    }
    static const TraitsCodec& instance() {
        static const TraitsCodec codec;
        return codec;
    }
};

// A field type's own codec followed by a range check of the value read.
template <class T> class RangedCodec final : public FieldCodec {
public:
    explicit RangedCodec(FieldRange range) : range_(range) {}
    bool read(void* field, const nlohmann::json& value, ReadContext& context,
              std::string& error) const override {
        return TraitsCodec<T>::instance().read(field, value, context, error) &&
               RangeCheck<T>::check(*static_cast<const T*>(field), range_, error);
    }
    nlohmann::json write(const void* field) const override { return TraitsCodec<T>::instance().write(field); }
    void copy(void* destination, const void* source, const CloneMap& map) const override {
        TraitsCodec<T>::instance().copy(destination, source, map);
    }

private:
    FieldRange range_;
};

// Enum fields: read from a name in `names` (by position) or from an integer.
template <class E> class EnumCodec final : public FieldCodec {
public:
    explicit EnumCodec(std::vector<std::string> names) : names_(std::move(names)) {}
    bool read(void* field, const nlohmann::json& value, ReadContext&, std::string& error) const override {
        if (value.is_number_integer()) {
            // Compared as unsigned first, so a large unsigned value cannot wrap to a valid index.
            const bool known = value.is_number_unsigned() ? value.get<uint64_t>() < names_.size()
                                                          : value.get<int64_t>() >= 0 &&
                                                                value.get<int64_t>() < int64_t(names_.size());
            if (!known) {
                error = "expected an index 0.." + std::to_string(names_.size() - 1) + " or a name";
                return false;
            }
            *static_cast<E*>(field) = static_cast<E>(value.get<int>());
            return true;
        }
        if (value.is_string()) {
            for (size_t i = 0; i < names_.size(); ++i) {
                if (names_[i] == value.get<std::string>()) {
                    *static_cast<E*>(field) = static_cast<E>(i);
                    return true;
                }
            }
            error = "unknown value \"" + value.get<std::string>() + "\"";
            return false;
        }
        error = "expected a name or an integer";
        return false;
    }
    nlohmann::json write(const void* field) const override {
        int index = static_cast<int>(*static_cast<const E*>(field));
        if (index >= 0 && index < static_cast<int>(names_.size())) return names_[index];
        return index;
    }
    void copy(void* destination, const void* source, const CloneMap&) const override {
        *static_cast<E*>(destination) = *static_cast<const E*>(source);
    }

private:
    std::vector<std::string> names_;
};

namespace detail {
template <class T> struct HandlerArg;
template <> struct HandlerArg<int> { static constexpr ArgKind kind = ArgKind::Int; };
template <> struct HandlerArg<float> { static constexpr ArgKind kind = ArgKind::Float; };
template <> struct HandlerArg<bool> { static constexpr ArgKind kind = ArgKind::Bool; };
template <> struct HandlerArg<Vec3> { static constexpr ArgKind kind = ArgKind::Vector; };
template <> struct HandlerArg<std::string> { static constexpr ArgKind kind = ArgKind::String; };
} // namespace detail

// Fills a TypeInfo. `Root` is the type that field addresses are given as (Reflected for
// components and assets, the struct itself for plain data structs).
template <class Self, class Root = Reflected> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class T> TypeBuilder& field(std::string name, T Self::*member) {
        return add(std::move(name), member, &TraitsCodec<T>::instance());
    }
    // A numeric field (a number, a vector or a list of them) whose values must lie in `range`.
    template <class T> TypeBuilder& field(std::string name, T Self::*member, FieldRange range) {
        add(std::move(name), member, own(std::make_unique<RangedCodec<T>>(range)));
        info_.fields_.back().range = range;
        return *this;
    }

    template <class E>
    TypeBuilder& enumField(std::string name, E Self::*member, std::vector<std::string> names) {
        static_assert(std::is_enum_v<E>);
        return add(std::move(name), member, own(std::make_unique<EnumCodec<E>>(std::move(names))));
    }

    // A message handler or delayed-call target: a member function with no parameter or one
    // of the message argument types.
    TypeBuilder& message(std::string name, void (Self::*method)()) {
        info_.handlers_[std::move(name)] = MessageHandler{
            ArgKind::None, [method](Reflected& r, const MessageArg&) { (static_cast<Self&>(r).*method)(); }};
        return *this;
    }
    template <class A> TypeBuilder& message(std::string name, void (Self::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.handlers_[std::move(name)] =
            MessageHandler{detail::HandlerArg<Arg>::kind, [method](Reflected& r, const MessageArg& arg) {
                               (static_cast<Self&>(r).*method)(std::get<Arg>(arg));
                           }};
        return *this;
    }

private:
    template <class T> TypeBuilder& add(std::string name, T Self::*member, const FieldCodec* codec) {
        FieldInfo field;
        field.name = std::move(name);
        field.address = [member](void* object) -> void* {
            return &(static_cast<Self*>(static_cast<Root*>(object))->*member);
        };
        field.codec = codec;
        info_.fields_.push_back(std::move(field));
        return *this;
    }
    // Codecs made for one field live as long as the type information that points at them.
    static const FieldCodec* own(std::unique_ptr<FieldCodec> codec) {
        static std::vector<std::unique_ptr<FieldCodec>> codecs;
        codecs.push_back(std::move(codec));
        return codecs.back().get();
    }
    TypeInfo& info_;
};

template <class Self>
concept Describable = requires(TypeBuilder<Self>& builder) {
    Self::describe(builder);
};

// Name → TypeInfo for every type that content files may name.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(const TypeInfo& info);
    const TypeInfo* find(std::string_view name) const;

private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
};

// Gives a class its TypeInfo. Use as the direct base: `class Door : public Reflect<Door, Component>`.
// The class provides `static constexpr const char* kTypeName` and, optionally,
// `static void describe(TypeBuilder<Door>&)`.
template <class Self, class Base> class Reflect : public Base {
public:
    using Super = Base;

    static const TypeInfo& staticType() {
        static const TypeInfo info = build();
        return info;
    }
    const TypeInfo& typeInfo() const override { return staticType(); }

private:
    static TypeInfo build() {
        TypeInfo info(Self::kTypeName, &Base::staticType());
        TypeBuilder<Self> builder(info);
        if constexpr (Describable<Self>) Self::describe(builder);
        if constexpr (requires { Base::template stepsOverriddenBy<Self>(); })
            info.overriddenSteps_ = Base::template stepsOverriddenBy<Self>();
        if constexpr (!std::is_abstract_v<Self> && std::is_default_constructible_v<Self>) {
            info.factory_ = [] { return std::unique_ptr<Reflected>(new Self()); };
        }
        return info;
    }
};

template <class T> void registerType() {
    TypeRegistry::instance().add(T::staticType());
}

// Plain data structs inside fields (entries of a list, nested settings) describe their
// fields with `static void describeFields(TypeBuilder<S, S>&)` and `kTypeName`.
template <class S>
concept DescribedStruct = requires(TypeBuilder<S, S>& builder) {
    S::describeFields(builder);
};

template <DescribedStruct S> const TypeInfo& structType() {
    static const TypeInfo info = [] {
        TypeInfo built(S::kTypeName, nullptr);
        TypeBuilder<S, S> builder(built);
        S::describeFields(builder);
        return built;
    }();
    return info;
}

} // namespace engine
