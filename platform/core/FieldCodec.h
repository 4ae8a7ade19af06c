#pragma once
// How each kind of field is read from and written to JSON. Specialise FieldCodec<T> for a new field type
// (render/ and audio/ do so for their assets through the Asset rule below).
//   static void Read(const Json& j, T& out, ReadContext& ctx);   // ctx.Fail() on a wrong value
//   static Json Write(const T& v, WriteContext& ctx);
#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/DataError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/core/ReadContext.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/core/TypeInfo.h"

namespace sky {

template <class T, class Enable = void>
struct FieldCodec;

// Reference paths: the path of `target` for a writer, a lookup for a reader.
Json WriteObjectRef(const GameObject* target, WriteContext& ctx);
GameObject* ResolveObjectRef(const Json& j, ReadContext& ctx);
std::string DescribeRef(const Json& j);

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        out = j.get<bool>();
    }
    static Json Write(bool v, WriteContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected a whole number");
        // A number that does not fit the field is refused, never wrapped.
        const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max())
                                                 : j.get<int64_t>() >= int64_t(std::numeric_limits<T>::min()) &&
                                                       (std::is_unsigned_v<T> ||
                                                        j.get<int64_t>() <= int64_t(std::numeric_limits<T>::max()));
        if (!fits) ctx.Fail("the number does not fit the field");
        out = j.get<T>();
    }
    static Json Write(T v, WriteContext&) { return v; }
};

// Enumerations are stored as their 32-bit integer values.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected an enumeration value (a whole number)");
        out = static_cast<T>(j.get<int32_t>());
    }
    static Json Write(T v, WriteContext&) { return static_cast<int32_t>(v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number");
        // A number beyond the field's range would turn into an infinity, and the game's sums into NaN.
        const double v = j.get<double>();
        if (!(std::abs(v) <= double(std::numeric_limits<T>::max()))) ctx.Fail("the number does not fit the field");
        out = T(v);
    }
    static Json Write(T v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a text");
        out = j.get<std::string>();
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <int N>
void ReadFloats(const Json& j, float* out, ReadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[size_t(i)].is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
        out[i] = j[size_t(i)].get<float>();
    }
}

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& out, ReadContext& ctx) { ReadFloats<2>(j, &out.x, ctx); }
    static Json Write(const Vec2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& out, ReadContext& ctx) { ReadFloats<3>(j, &out.x, ctx); }
    static Json Write(const Vec3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec4> {
    static void Read(const Json& j, Vec4& out, ReadContext& ctx) { ReadFloats<4>(j, &out.x, ctx); }
    static Json Write(const Vec4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static void Read(const Json& j, Quat& out, ReadContext& ctx) {
        Vec3 e;
        ReadFloats<3>(j, &e.x, ctx);
        out = EulerToQuat(e);
    }
    static Json Write(const Quat& q, WriteContext&) {
        Vec3 e = QuatToEuler(q);
        return Json::array({e.x, e.y, e.z});
    }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& out, ReadContext& ctx);
    static Json Write(const Color& c, WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected an array");
        out.clear();
        out.resize(j.size());  // sized first: reference fix-ups keep element addresses
        // Each element's name is written over the last one's in place: a long list is read without a new
        // text per element.
        const std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field.assign(field).append(1, '[').append(std::to_string(i)).append(1, ']');
            FieldCodec<T>::Read(j[i], out[i], ctx);
        }
        ctx.field = field;
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (auto& e : v)
            a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

// vector<bool> has no element references.
template <>
struct FieldCodec<std::vector<bool>> {
    static void Read(const Json& j, std::vector<bool>& out, ReadContext& ctx);
    static Json Write(const std::vector<bool>& v, WriteContext&) {
        Json a = Json::array();
        for (bool b : v)
            a.push_back(b);
        return a;
    }
};

// References to scene objects and components, by path; null for none.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>>> {
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        // The field keeps its value until the new one resolves: a refused reference leaves it as it was.
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string() && !j.is_object()) ctx.Fail("expected a reference path or null");
        Ref<T>* slot = &out;
        // Location for the error message, as it is now. Only the location is copied: copying the pending
        // fix-ups too would make each reference field copy all earlier ones (exponential in their number).
        ReadContext where;
        where.file = ctx.file;
        where.objectPath = ctx.objectPath;
        where.field = ctx.field;
        where.resolve = ctx.resolve;
        ctx.Defer([slot, j, where]() mutable {
            GameObject* o = ResolveObjectRef(j, where);
            if (!o) where.Fail("reference to a missing object " + DescribeRef(j));
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = o;
            } else {
                T* c = o->GetComponent<T>();
                if (!c) where.Fail("object " + DescribeRef(j) + " has no " + T::StaticType().name);
                *slot = c;
            }
        });
    }
    static Json Write(const Ref<T>& v, WriteContext& ctx) {
        T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return WriteObjectRef(p, ctx);
        else return WriteObjectRef(p->gameObject(), ctx);
    }
};

// Assets by file name under assets/.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const Json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) ctx.Fail("expected an asset file name or null");
        const std::string& name = j.get_ref<const std::string&>();
        if (name.find('\0') != std::string::npos)
            ctx.Fail("the asset name '" + name.substr(0, name.find('\0')) + "\\0...' holds a NUL byte");
        try {
            out = Assets::Load<T>(j.get<std::string>());
        } catch (const DataError&) { throw; } catch (const std::exception& e) {
            ctx.Fail("cannot load " + j.get<std::string>() + ": " + e.what());
        }
    }
    static Json Write(const std::shared_ptr<T>& v, WriteContext&) {
        if (!v) return nullptr;
        return v->assetPath;
    }
};

// Plain records with a registered type (SKY_RECORD), held by value: a JSON object of their fields.
template <class T>
concept RegisteredRecord = requires {
    T::StaticType();
}
&&!std::is_base_of_v<Component, T>;

// Fields absent from the data keep their current values (the constructor defaults).
void ReadRecordFields(const TypeInfo& type, void* self, const Json& j, ReadContext& ctx);
Json WriteRecordFields(const TypeInfo& type, const void* self, WriteContext& ctx);

template <RegisteredRecord T>
struct FieldCodec<T> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (ctx.lenient && j.is_null()) return;
        ReadRecordFields(T::StaticType(), &out, j, ctx);
    }
    static Json Write(const T& v, WriteContext& ctx) { return WriteRecordFields(T::StaticType(), &v, ctx); }
};

// A saved record as JSON, its keys in declaration order, and back (leniently; throws DataError on a value
// of the wrong kind, naming `what` and the key).
template <RegisteredRecord T>
Json SaveRecord(const T& record) {
    WriteContext ctx;
    return FieldCodec<T>::Write(record, ctx);
}
template <RegisteredRecord T>
void LoadRecord(const Json& j, T& record, const std::string& what) {
    ReadContext ctx;
    ctx.file = what;
    ctx.lenient = true;
    ReadRecordFields(T::StaticType(), &record, j, ctx);
}

// Optional records held by pointer (a record that may be "none").
template <RegisteredRecord T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const Json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        out = std::make_shared<T>();
        FieldCodec<T>::Read(j, *out, ctx);
    }
    static Json Write(const std::shared_ptr<T>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        return FieldCodec<T>::Write(*v, ctx);
    }
};

}  // namespace sky
