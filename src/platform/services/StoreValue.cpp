/*
 * Converts a tree of scalars, arrays, objects and typed C++ objects to and from JSON. A typed
 * object is stored as a wrapper of its registered name and its data, and a process-wide registry
 * supplies the conversion functions. Types have to be registered before fromStored() meets them
 * and stay registered until toStored() has written them. Typed values that cannot be rebuilt keep
 * their raw data, so they survive a load and save.
 */
#include "platform/services/StoreValue.h"

#include <cassert>

namespace platform {

namespace {

constexpr const char* kTypeKey = "$type";
constexpr const char* kDataKey = "$data";

// The functions work on untyped pointers, so each must only be used with objects of the type it
// was registered under.
struct Registration {
    std::string name;
    std::function<nlohmann::json(const void*)> toJson;
    std::function<std::shared_ptr<void>(const nlohmann::json&)> fromJson;
};

// Reading looks up by name and then by type, writing by type alone, so both maps have to be filled
// together.
struct Registry {
    std::map<std::type_index, Registration> byType;
    std::map<std::string, std::type_index, std::less<>> byName;
};

Registry& registry()
{
    // Built on first use, so registration also works from static initialisers of other source
    // files.
    static Registry instance;
    return instance;
}

// Keeps ordinary keys apart from the wrapper's: "$type" is stored as "$$type", and unescapeKey()
// removes that one "$" again.
std::string escapeKey(const std::string& key)
{
    return !key.empty() && key[0] == '$' ? "$" + key : key;
}

std::string unescapeKey(const std::string& key)
{
    return key.size() > 1 && key[0] == '$' && key[1] == '$' ? key.substr(1) : key;
}

} // namespace

// Takes the JSON literally: a "$type" key is an ordinary key here, unlike in fromStored(). Null
// leaves value_ in its default state.
StoreValue::StoreValue(const nlohmann::json& plain)
{
    if (plain.is_array()) {
        Array array;
        array.reserve(plain.size());
        for (const auto& item : plain)
            array.emplace_back(item);
        value_ = std::move(array);
    } else if (plain.is_object()) {
        Object object;
        for (const auto& [key, item] : plain.items())
            object.emplace(key, StoreValue(item));
        value_ = std::move(object);
    } else if (!plain.is_null()) {
        value_ = plain;
    }
}

std::string_view StoreValue::typeName() const
{
    const Typed* typed = std::get_if<Typed>(&value_);
    return typed ? std::string_view(typed->name) : std::string_view();
}

nlohmann::json StoreValue::toStored() const
{
    if (const auto* scalar = std::get_if<nlohmann::json>(&value_))
        return *scalar;
    if (const Array* array = std::get_if<Array>(&value_)) {
        nlohmann::json out = nlohmann::json::array();
        for (const StoreValue& item : *array)
            out.push_back(item.toStored());
        return out;
    }
    if (const Object* object = std::get_if<Object>(&value_)) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, item] : *object)
            out[escapeKey(key)] = item.toStored();
        return out;
    }
    if (const Typed* typed = std::get_if<Typed>(&value_)) {
        nlohmann::json data = typed->stored;
        // A live object is converted at this moment, so changes since loading are included.
        // Without one, the data kept by fromStored() goes out again unchanged.
        if (typed->object) {
            auto found = registry().byType.find(typed->type);
            data = found != registry().byType.end() ? found->second.toJson(typed->object.get()) : nlohmann::json();
        }
        return {{kTypeKey, typed->name}, {kDataKey, std::move(data)}};
    }
    return nullptr;
}

StoreValue StoreValue::fromStored(const nlohmann::json& stored)
{
    if (stored.is_array()) {
        Array array;
        array.reserve(stored.size());
        for (const auto& item : stored)
            array.push_back(fromStored(item));
        return StoreValue(std::move(array));
    }
    if (!stored.is_object())
        return StoreValue(stored);

    auto typeName = stored.find(kTypeKey);
    // Escaping leaves a bare "$type" to wrappers. If its value is no string, the object is read as
    // an ordinary one.
    if (typeName != stored.end() && typeName->is_string()) {
        std::string name = typeName->get<std::string>();
        nlohmann::json data = stored.value(kDataKey, nlohmann::json());
        // Starts out as an unknown type holding its raw data, and stays so if the name is not
        // registered, the conversion throws or it returns null.
        Typed typed{name, std::type_index(typeid(void)), nullptr, data};
        auto found = registry().byName.find(name);
        if (found != registry().byName.end()) {
            try {
                typed.object = registry().byType.at(found->second).fromJson(data);
            } catch (const std::exception&) {
                // Kept as stored: the object is unreadable, not the store.
            }
            if (typed.object) {
                typed.type = found->second;
                // The live object is now the only source, so the raw copy is dropped.
                typed.stored = nullptr;
            }
        }
        return StoreValue(std::move(typed));
    }

    Object object;
    for (const auto& [key, item] : stored.items())
        object.emplace(unescapeKey(key), fromStored(item));
    return StoreValue(std::move(object));
}

const std::string& StoreValue::nameOf(std::type_index type)
{
    // Returned by reference for an unregistered type when asserts are off. Otherwise the reference
    // points into the registry and ends with resetTypes().
    static const std::string none;
    auto found = registry().byType.find(type);
    assert(found != registry().byType.end() && "StoreValue::typed: the type is not registered");
    return found != registry().byType.end() ? found->second.name : none;
}

void StoreValue::registerErased(std::string name, std::type_index type, std::function<nlohmann::json(const void*)> toJson,
                                std::function<std::shared_ptr<void>(const nlohmann::json&)> fromJson)
{
    Registry& r = registry();
    // The name is copied here first because the next line moves it away. Registering a type again
    // under a new name leaves the old one readable.
    r.byName.insert_or_assign(name, type);
    r.byType.insert_or_assign(type, Registration{std::move(name), std::move(toJson), std::move(fromJson)});
}

void StoreValue::resetTypes()
{
    // Typed objects that are still alive lose their conversion and would be written with null data
    // until their type is registered again.
    registry() = Registry{};
}

} // namespace platform
