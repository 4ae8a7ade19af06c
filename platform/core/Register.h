#pragma once
// Registration of a type's fields and operations, written once in the type's .cpp file:
//
//   SKY_REGISTER(LevelConfig) {
//       t.Field("targetScore", &LevelConfig::targetScore);
//   }
//   SKY_REGISTER(GameManager) {
//       t.Order(10);                                   // starts after the level manager
//       t.Field("enemiesFinishAllowed", &GameManager::enemiesFinishAllowed);
//       t.Field("mm", &GameManager::mm, FieldFlags::Required);  // never set to null
//       t.Method("NextLevel", &GameManager::NextLevel);
//   }
//
// Write it inside the type's namespace. The same list drives the loader, template copies and automation.
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"

namespace sky {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &B::StaticType();
        return *this;
    }
    TypeBuilder& Order(int executionOrder) {
        info_.executionOrder = executionOrder;
        return *this;
    }

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member, FieldFlags flags = FieldFlags::None) {
        const bool required = flags == FieldFlags::Required;
        info_.fields.push_back({name,
                                [member, required](void* self, const Json& j, ReadContext& ctx) {
                                    // Loaded data, template copies and the automation driver all come here.
                                    if (required && j.is_null()) ctx.Fail("a required reference cannot be null");
                                    FieldCodec<M>::Read(j, static_cast<T*>(self)->*member, ctx);
                                },
                                [member](const void* self, WriteContext& ctx) -> Json {
                                    return FieldCodec<M>::Write(static_cast<const T*>(self)->*member, ctx);
                                },
                                required});
        return *this;
    }

    // A field reached through a getter and a setter (a property).
    template <class G, class S>
    TypeBuilder& Property(const char* name, G (T::*get)() const, void (T::*set)(S)) {
        using D = std::decay_t<G>;
        static_assert(std::is_same_v<D, std::decay_t<S>>);
        info_.fields.push_back({name,
                                [set](void* self, const Json& j, ReadContext& ctx) {
                                    // The setter runs with the reference fix-ups, once every object of
                                    // the batch exists (after the value's own references are in place).
                                    auto v = std::make_shared<D>();
                                    FieldCodec<D>::Read(j, *v, ctx);
                                    ctx.Defer([self, set, v] { (static_cast<T*>(self)->*set)(*v); });
                                },
                                [get](const void* self, WriteContext& ctx) -> Json {
                                    return FieldCodec<D>::Write((static_cast<const T*>(self)->*get)(), ctx);
                                },
                                false});
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A...)) {
        info_.methods.push_back({name, sizeof...(A), [fn](void* self, const Json& args, ReadContext& ctx) {
                                     return CallWithJson<R, A...>(static_cast<T*>(self), fn, args, ctx,
                                                                  std::index_sequence_for<A...>{});
                                 }});
        return *this;
    }
    // A query (a const operation), called the same way.
    template <class R, class... A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A...) const) {
        info_.methods.push_back({name, sizeof...(A), [fn](void* self, const Json& args, ReadContext& ctx) {
                                     return CallWithJson<R, A...>(static_cast<T*>(self), fn, args, ctx,
                                                                  std::index_sequence_for<A...>{});
                                 }});
        return *this;
    }

private:
    template <class R, class... A, class Fn, size_t... I>
    static Json CallWithJson(T* self, Fn fn, const Json& args, ReadContext& ctx, std::index_sequence<I...>) {
        if (!args.is_array() || args.size() != sizeof...(A))
            ctx.Fail("expects " + std::to_string(sizeof...(A)) + " argument(s)");
        std::tuple<std::decay_t<A>...> values;
        (FieldCodec<std::decay_t<A>>::Read(args[I], std::get<I>(values), ctx), ...);
        ctx.RunDeferred();
        if constexpr (std::is_void_v<R>) {
            (self->*fn)(std::get<I>(values)...);
            return nullptr;
        } else {
            WriteContext w;
            return FieldCodec<std::decay_t<R>>::Write((self->*fn)(std::get<I>(values)...), w);
        }
    }

    TypeInfo& info_;
};

// Makes the TypeInfo of T: its factory (for concrete components), then the fields that describe() adds.
template <class T>
TypeInfo* DefineType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    auto* info = new TypeInfo();  // lives for the whole program, like the type itself
    info->name = name;
    if constexpr (std::is_base_of_v<Component, T>) {
        info->fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    TypeBuilder<T> builder(*info);
    describe(builder);
    TypeRegistry::Add(info);
    return info;
}

}  // namespace sky

#define SKY_REGISTER(T)                                                                  \
    static void SkyDescribe_##T(::sky::TypeBuilder<T>& t);                               \
    const ::sky::TypeInfo& T::StaticType() {                                             \
        static const ::sky::TypeInfo* info = ::sky::DefineType<T>(#T, &SkyDescribe_##T); \
        return *info;                                                                    \
    }                                                                                    \
    [[maybe_unused]] static const bool skyRegistered_##T = (T::StaticType(), true);      \
    static void SkyDescribe_##T([[maybe_unused]] ::sky::TypeBuilder<T>& t)
