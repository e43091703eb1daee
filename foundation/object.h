#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

// The two roots of the engine's classes. Neither holds data; each gives its descendants a virtual
// destructor, so an object is always destroyed through its most derived class first, members of the
// most derived class before those of its bases. Owned members are std::unique_ptr: releasing one
// early is reset(), after which it is null, and destroying a partly built object frees only what
// exists. Copying is left to descendants that want it; the roots only forbid slicing copies through
// them.

// Root of the non-visual objects: registry items, the thread lock object, the tokenizer, queries.
class TGIS_Object {
 public:
  TGIS_Object() = default;
  virtual ~TGIS_Object() = default;

 protected:
  TGIS_Object(const TGIS_Object&) = default;
  TGIS_Object& operator=(const TGIS_Object&) = default;
};

// Root of the drawing tools, the file readers, ini files and the XML reader.
class TGIS_ObjectDisposable : public TGIS_Object {};

// Root of shapes, field descriptions, JSON items and (through TGIS_BaseObjectDisposable) layers.
class TGIS_BaseObject {
 public:
  TGIS_BaseObject() = default;
  virtual ~TGIS_BaseObject() = default;

 protected:
  TGIS_BaseObject(const TGIS_BaseObject&) = default;
  TGIS_BaseObject& operator=(const TGIS_BaseObject&) = default;
};

// Root of every layer.
class TGIS_BaseObjectDisposable : public TGIS_BaseObject {};

namespace foundation {
// The readable (demangled) name of a type.
std::string TypeName(const std::type_info& type);
}  // namespace foundation

// The class name of the object (namespace-qualified for classes in a namespace); empty for null.
template <typename T>
std::string GisClassName(const T* obj) {
  static_assert(std::is_polymorphic_v<T>);
  return obj ? foundation::TypeName(typeid(*obj)) : std::string();
}

// True when both objects exist and are of the same most derived class.
template <typename A, typename B>
bool GisIsSameClass(const A* a, const B* b) {
  static_assert(std::is_polymorphic_v<A> && std::is_polymorphic_v<B>);
  return a && b && typeid(*a) == typeid(*b);
}

// True when the object exists and its class is exactly Class (descendants give false).
template <typename Class, typename T>
bool GisIsExactClass(const T* obj) {
  static_assert(std::is_polymorphic_v<T>);
  return obj && typeid(*obj) == typeid(Class);
}

// True for a text of length 0 (a text of blanks is not empty).
constexpr bool GisIsEmptyStr(std::string_view text) { return text.empty(); }
