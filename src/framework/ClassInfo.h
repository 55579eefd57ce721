// Type information of our own: per class its name, its parent, how to create it and its published
// properties in declaration order, each with a kind and type-erased accessors.
//
// Declaring a class:
//   KV_ENUM(TThingAlign, taNone, taTop)            // an enumeration with its identifiers
//   class TThing : public TComponent {
//       KV_CLASS(TThing, TComponent)
//   public:
//       explicit TThing(TComponent* AOwner) : TComponent(AOwner) {}
//       int Left() const;  void SetLeft(int Value);
//       TThingAlign Align() const;  void SetAlign(TThingAlign Value);
//       TFont* Font() const;  void SetFont(TFont* Value);   // the setter assigns
//       TNotifyEvent OnClick;
//   };
// and in its source file, one line per published property, in the order they are published:
//   KV_PUBLISHED(TThing) {
//       KV_PROPERTY(Left);                      // getter Left(), setter SetLeft(v)
//       KV_PROPERTY(Align).Default(taNone);     // a value equal to the default is not stored
//       KV_PROPERTY(Font);
//       KV_READONLY_PROPERTY(Items);            // getter only
//       KV_EVENT(OnClick);                      // a std::function member
//       P.Property("Text", [](TThing& O) { return O.GetText(); },
//                  [](TThing& O, const AnsiString& V) { O.PutText(V); });   // other accessor names
//   }
// The kind of each property follows from its getter's type (see TPropertyPublisher::Property). A class
// without published properties of its own still has KV_PUBLISHED(TThing) {}.
#pragma once

#include "framework/EnumInfo.h"
#include "framework/Set.h"
#include "rtl/Strings.h"

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class TPersistent;
class TComponent;

enum TTypeKind {
    tkInteger,
    tkInt64,
    tkBoolean,
    tkEnumeration,
    tkSet,
    tkFloat,
    tkChar,
    tkString,
    tkStringList,
    tkClass,
    tkMethod
};
KV_ENUM_INFO(TTypeKind, tkInteger, tkInt64, tkBoolean, tkEnumeration, tkSet, tkFloat, tkChar, tkString,
             tkStringList, tkClass, tkMethod)
using TTypeKinds = TSet<TTypeKind>;

// Single-precision floats are streamed as singles, every other float as an extended.
enum TFloatType { ftExtended, ftSingle };

class TClassInfo;

class TPropInfo {
public:
    AnsiString Name;
    TTypeKind Kind = tkInteger;
    // The enumeration of an enumeration property, the element type of a set property.
    const TEnumInfo* EnumType = nullptr;
    // The declared class of an object property, when that class has type information.
    const TClassInfo* PropClass = nullptr;
    TFloatType FloatType = ftExtended;
    // The ordinal value that is not stored; properties of other kinds are not stored when empty or zero.
    std::optional<int64_t> DefaultValue;
    bool IsStored = true;
    // When set, the value is stored only for the objects it answers true for.
    std::function<bool(TPersistent*)> StoredIf;

    // Ordinal kinds (integer, 64-bit integer, boolean, enumeration, set as its mask, char).
    std::function<int64_t(TPersistent*)> GetOrd;
    std::function<void(TPersistent*, int64_t)> SetOrd;
    std::function<double(TPersistent*)> GetFloat;
    std::function<void(TPersistent*, double)> SetFloat;
    std::function<AnsiString(TPersistent*)> GetStr;
    std::function<void(TPersistent*, const AnsiString&)> SetStr;
    // Objects and string lists.
    std::function<TObject*(TPersistent*)> GetObject;
    std::function<void(TPersistent*, TObject*)> SetObject;
    // The lines of a string list property.
    std::function<std::vector<AnsiString>(TPersistent*)> GetLines;
    std::function<void(TPersistent*, const std::vector<AnsiString>&)> SetLines;
    // Events: the std::function held in a std::any.
    std::function<std::any(TPersistent*)> GetMethod;
    std::function<void(TPersistent*, const std::any&)> SetMethod;

    bool IsReadable() const { return GetOrd || GetFloat || GetStr || GetObject || GetMethod; }
    bool IsWritable() const { return SetOrd || SetFloat || SetStr || SetObject || SetMethod; }

    TPropInfo& Default(int64_t Value) {
        DefaultValue = Value;
        return *this;
    }
    TPropInfo& Stored(bool Value) {
        IsStored = Value;
        return *this;
    }
    template <class Predicate>
    requires std::is_invocable_r_v<bool, Predicate, TPersistent*> TPropInfo& Stored(Predicate When) {
        StoredIf = std::move(When);
        return *this;
    }
    // Whether a writer stores the property of Instance.
    bool StoredFor(TPersistent* Instance) const { return IsStored && (!StoredIf || StoredIf(Instance)); }
};

class TClassInfo {
public:
    using TFactory = TPersistent* (*)(TComponent* Owner);

    TClassInfo(AnsiString ClassName, const TClassInfo* Parent, TFactory Factory)
        : FClassName(std::move(ClassName)), FParent(Parent), FFactory(Factory) {}
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    template <class T>
    static TClassInfo Make(const char* ClassName);

    const AnsiString& ClassName() const { return FClassName; }
    const TClassInfo* Parent() const { return FParent; }
    bool InheritsFrom(const TClassInfo& Ancestor) const;
    // Compares class names case-insensitively.
    bool InheritsFrom(const AnsiString& AncestorName) const;

    // The properties published by this class alone, and all of them, the ancestors' first; a property that a
    // class publishes again (to store it on its own condition) takes the ancestor's place.
    const std::vector<TPropInfo>& OwnProperties() const { return FProperties; }
    std::vector<const TPropInfo*> Properties() const;
    // Finds a published property case-insensitively, the class's own before its ancestors'.
    const TPropInfo* FindProperty(const AnsiString& Name) const;

    bool CanCreate() const { return FFactory != nullptr; }
    // Components are created with Owner; other persistent objects ignore it. Raises EClassNotFound for a
    // class that cannot be created (abstract or without a suitable constructor).
    TPersistent* Create(TComponent* Owner = nullptr) const;

    TPropInfo& AddProperty(TPropInfo Info) { return FProperties.emplace_back(std::move(Info)); }

private:
    AnsiString FClassName;
    const TClassInfo* FParent;
    TFactory FFactory;
    std::vector<TPropInfo> FProperties;
};

// The class information of TObject, the root of every chain.
const TClassInfo& TObjectClassInfo();

namespace kvtypeinfo {
template <class V>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {
    using Element = E;
};

// A string list has Count(), Strings(i), Clear() and Add(text).
template <class L>
concept StringList = requires(L& List, const AnsiString& Text) {
    List.Count();
    List.Strings(0);
    List.Clear();
    List.Add(Text);
};

template <class C>
concept HasClassInfo = requires {
    C::StaticClassInfo();
};

template <class V>
struct IsEvent : std::false_type {};
template <class R, class... A>
struct IsEvent<std::function<R(A...)>> : std::true_type {};
} // namespace kvtypeinfo

// Fills a class's property table; Property deduces the kind from the getter's result type:
// bool -> boolean, char -> char, 64-bit integers -> 64-bit integer, other integers -> integer, enumerations
// with KV_ENUM_INFO -> enumeration, TSet -> set, float/double -> float, AnsiString -> string, a pointer to a
// string list -> string list, any other object pointer -> object, std::function -> event.
template <class T>
class TPropertyPublisher {
public:
    explicit TPropertyPublisher(TClassInfo& Info) : FInfo(Info) {}

    template <class Getter, class Setter>
    TPropInfo& Property(const char* Name, Getter Get, Setter Set);
    template <class Getter>
    TPropInfo& ReadOnlyProperty(const char* Name, Getter Get);

private:
    template <class Getter, class Setter, bool Writable>
    TPropInfo& Add(const char* Name, Getter Get, Setter Set);

    TClassInfo& FInfo;
};

template <class T>
template <class Getter, class Setter>
TPropInfo& TPropertyPublisher<T>::Property(const char* Name, Getter Get, Setter Set) {
    return Add<Getter, Setter, true>(Name, Get, Set);
}

template <class T>
template <class Getter>
TPropInfo& TPropertyPublisher<T>::ReadOnlyProperty(const char* Name, Getter Get) {
    return Add<Getter, Getter, false>(Name, Get, Get);
}

template <class T>
template <class Getter, class Setter, bool Writable>
TPropInfo& TPropertyPublisher<T>::Add(const char* Name, Getter Get, Setter Set) {
    using V = std::remove_cvref_t<decltype(Get(std::declval<T&>()))>;
    auto Self = [](TPersistent* Object) -> T& {
        return static_cast<T&>(*Object);
    };
    TPropInfo P;
    P.Name = Name;
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, char> || std::is_integral_v<V> ||
                  std::is_enum_v<V> || kvtypeinfo::IsSet<V>::value) {
        if constexpr (std::is_same_v<V, bool>) {
            P.Kind = tkBoolean;
        } else if constexpr (std::is_same_v<V, char>) {
            P.Kind = tkChar;
        } else if constexpr (std::is_enum_v<V>) {
            P.Kind = tkEnumeration;
            P.EnumType = &EnumInfo(V{});
        } else if constexpr (kvtypeinfo::IsSet<V>::value) {
            P.Kind = tkSet;
            P.EnumType = &EnumInfo(typename kvtypeinfo::IsSet<V>::Element{});
        } else if constexpr (sizeof(V) == 8) {
            P.Kind = tkInt64;
        } else {
            P.Kind = tkInteger;
        }
        P.GetOrd = [Get, Self](TPersistent* O) -> int64_t {
            if constexpr (kvtypeinfo::IsSet<V>::value)
                return Get(Self(O)).Mask();
            else if constexpr (std::is_same_v<V, char>)
                return static_cast<uint8_t>(Get(Self(O)));
            else if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool> && sizeof(V) == 4)
                return static_cast<int32_t>(Get(Self(O))); // 32-bit values keep their bit pattern
            else
                return static_cast<int64_t>(Get(Self(O)));
        };
        if constexpr (Writable)
            P.SetOrd = [Set, Self](TPersistent* O, int64_t Value) {
                if constexpr (kvtypeinfo::IsSet<V>::value)
                    Set(Self(O), V::FromMask(static_cast<uint32_t>(Value)));
                else
                    Set(Self(O), static_cast<V>(Value));
            };
    } else if constexpr (std::is_floating_point_v<V>) {
        P.Kind = tkFloat;
        P.FloatType = std::is_same_v<V, float> ? ftSingle : ftExtended;
        P.GetFloat = [Get, Self](TPersistent* O) {
            return static_cast<double>(Get(Self(O)));
        };
        if constexpr (Writable)
            P.SetFloat = [Set, Self](TPersistent* O, double Value) {
                Set(Self(O), static_cast<V>(Value));
            };
    } else if constexpr (std::is_same_v<V, AnsiString>) {
        P.Kind = tkString;
        P.GetStr = [Get, Self](TPersistent* O) {
            return AnsiString(Get(Self(O)));
        };
        if constexpr (Writable)
            P.SetStr = [Set, Self](TPersistent* O, const AnsiString& Value) {
                Set(Self(O), Value);
            };
    } else if constexpr (std::is_pointer_v<V>) {
        using C = std::remove_cv_t<std::remove_pointer_t<V>>;
        static_assert(std::is_base_of_v<TObject, C>, "object properties hold TObject descendants");
        if constexpr (kvtypeinfo::HasClassInfo<C>)
            P.PropClass = &C::StaticClassInfo();
        P.GetObject = [Get, Self](TPersistent* O) -> TObject* {
            return const_cast<C*>(Get(Self(O)));
        };
        if constexpr (kvtypeinfo::StringList<C>) {
            P.Kind = tkStringList;
            P.GetLines = [Get, Self](TPersistent* O) {
                std::vector<AnsiString> Lines;
                if (C* List = const_cast<C*>(Get(Self(O))))
                    for (int I = 0; I < static_cast<int>(List->Count()); ++I)
                        Lines.push_back(List->Strings(I));
                return Lines;
            };
            if constexpr (Writable)
                P.SetLines = [Get, Self](TPersistent* O, const std::vector<AnsiString>& Lines) {
                    if (C* List = const_cast<C*>(Get(Self(O)))) {
                        TStringsUpdate Update(*List); // one change for the whole list
                        List->Clear();
                        for (const AnsiString& Line : Lines)
                            List->Add(Line);
                    }
                };
        } else {
            P.Kind = tkClass;
        }
        if constexpr (Writable)
            P.SetObject = [Set, Self](TPersistent* O, TObject* Value) {
                Set(Self(O), Value == nullptr ? nullptr : &dynamic_cast<C&>(*Value));
            };
    } else {
        static_assert(kvtypeinfo::IsEvent<V>::value,
                      "published properties are numbers, enumerations, TSet, AnsiString, object pointers or "
                      "std::function events");
        P.Kind = tkMethod;
        P.GetMethod = [Get, Self](TPersistent* O) {
            return std::any(Get(Self(O)));
        };
        if constexpr (Writable)
            P.SetMethod = [Set, Self](TPersistent* O, const std::any& Value) {
                Set(Self(O), std::any_cast<const V&>(Value));
            };
    }
    return FInfo.AddProperty(std::move(P));
}

template <class T>
TClassInfo TClassInfo::Make(const char* ClassName) {
    TFactory Factory = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>)
        Factory = [](TComponent* Owner) -> TPersistent* {
            return new T(Owner);
        };
    else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        Factory = [](TComponent*) -> TPersistent* {
            return new T();
        };
    return TClassInfo(ClassName, &T::inherited::StaticClassInfo(), Factory);
}

// In the class body: names the class and its parent and declares its class information.
#define KV_CLASS(Class, Parent)                                                                              \
private:                                                                                                     \
    static void PublishProperties(TPropertyPublisher<Class>& P);                                             \
                                                                                                             \
public:                                                                                                      \
    using ThisClass = Class;                                                                                 \
    using inherited = Parent;                                                                                \
    static const TClassInfo& StaticClassInfo();                                                              \
    const TClassInfo& ClassType() const override {                                                           \
        return StaticClassInfo();                                                                            \
    }

// In the class's source file, followed by the block of its published properties.
#define KV_PUBLISHED(Class)                                                                                  \
    const TClassInfo& Class::StaticClassInfo() {                                                             \
        static const TClassInfo* Info = [] {                                                                 \
            auto* Made = new TClassInfo(TClassInfo::Make<Class>(#Class));                                    \
            TPropertyPublisher<Class> Publisher(*Made);                                                      \
            Class::PublishProperties(Publisher);                                                             \
            return Made;                                                                                     \
        }();                                                                                                 \
        return *Info;                                                                                        \
    }                                                                                                        \
    void Class::PublishProperties([[maybe_unused]] TPropertyPublisher<Class>& P)

// One published property with getter Name() and setter SetName(value).
#define KV_PROPERTY(Name)                                                                                    \
    P.Property(                                                                                              \
        #Name, [](ThisClass& O) -> decltype(auto) { return O.Name(); },                                      \
        [](ThisClass& O, auto&& Value) { O.Set##Name(std::forward<decltype(Value)>(Value)); })

// A published property that can be read only.
#define KV_READONLY_PROPERTY(Name)                                                                           \
    P.ReadOnlyProperty(#Name, [](ThisClass& O) -> decltype(auto) { return O.Name(); })

// A published event: a public std::function member.
#define KV_EVENT(Name)                                                                                       \
    P.Property(                                                                                              \
        #Name, [](ThisClass& O) -> decltype(auto) { return O.Name; },                                        \
        [](ThisClass& O, const auto& Value) { O.Name = Value; })
