#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

// One value of a KeyValueStore: null, a JSON scalar (boolean, number, text), an array, an
// object of keys to values, or a typed object: a live C++ object of a type registered
// under a name, with functions that turn it to and from JSON. Typed objects are held by
// shared pointer, so a holder that changes one changes what the store writes next.
//
// A typed object whose type name is not registered when it is read, or whose reader
// fails on it, stays as it was stored (as<T>() gives null) and is written back as it
// was, so reading never loses data that a later version of the program understands.
//
// Registration is class-level and happens at start-up, before any store is read; values
// belong to the loop thread.

namespace platform {

class StoreValue {
public:
    using Array = std::vector<StoreValue>;
    using Object = std::map<std::string, StoreValue, std::less<>>;

    StoreValue() = default;
    // Arrays and objects of the JSON become Array and Object values.
    StoreValue(const nlohmann::json& plain);
    StoreValue(Array array) : value_(std::move(array)) {}
    StoreValue(Object object) : value_(std::move(object)) {}

    template <typename T>
    static StoreValue typed(std::shared_ptr<T> object)
    {
        return StoreValue(Typed{nameOf(typeid(T)), std::type_index(typeid(T)), std::move(object), nullptr});
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    // Null when the value is not of that kind.
    Array* array() { return std::get_if<Array>(&value_); }
    const Array* array() const { return std::get_if<Array>(&value_); }
    Object* object() { return std::get_if<Object>(&value_); }
    const Object* object() const { return std::get_if<Object>(&value_); }
    const nlohmann::json* scalar() const { return std::get_if<nlohmann::json>(&value_); }

    // The typed object when the value holds one of type T.
    template <typename T>
    std::shared_ptr<T> as() const
    {
        const Typed* typed = std::get_if<Typed>(&value_);
        if (!typed || !typed->object || typed->type != std::type_index(typeid(T)))
            return nullptr;
        return std::static_pointer_cast<T>(typed->object);
    }
    // The registered name of a typed value, else empty.
    std::string_view typeName() const;

    // The stored form. Typed objects are {"$type": name, "$data": JSON}; keys of plain
    // objects that begin with "$" get one more "$", so no plain object reads as typed.
    nlohmann::json toStored() const;
    static StoreValue fromStored(const nlohmann::json& stored);

    template <typename T>
    static void registerType(std::string name, std::function<nlohmann::json(const T&)> toJson,
                             std::function<std::shared_ptr<T>(const nlohmann::json&)> fromJson)
    {
        registerErased(
            std::move(name), std::type_index(typeid(T)),
            [toJson = std::move(toJson)](const void* object) { return toJson(*static_cast<const T*>(object)); },
            [fromJson = std::move(fromJson)](const nlohmann::json& json) -> std::shared_ptr<void> { return fromJson(json); });
    }
    // Forgets every registration (tests).
    static void resetTypes();

private:
    struct Typed {
        std::string name;
        std::type_index type;
        std::shared_ptr<void> object;  // null when it could not be read
        nlohmann::json stored;         // the stored data of an object that could not be read
    };
    explicit StoreValue(Typed typed) : value_(std::move(typed)) {}

    static const std::string& nameOf(std::type_index type);
    static void registerErased(std::string name, std::type_index type, std::function<nlohmann::json(const void*)> toJson,
                               std::function<std::shared_ptr<void>(const nlohmann::json&)> fromJson);

    std::variant<std::monostate, nlohmann::json, Array, Object, Typed> value_;
};

} // namespace platform
