// What a component needs to read its properties from a layout and to make
// its class known to the layout reader. Controls include this header, never
// the layout reader's (vcl/forms.h).
#pragma once

#include <QJsonValue>
#include <QPixmap>
#include <QString>
#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "vcl/graphics.h"

namespace vcl {

class TComponent;
class TControl;

// A layout that cannot be read or does not fit the classes it names.
class ELayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the reading of one layout offers while it sets properties; the layout
// reader implements it.
class LayoutContext {
 public:
  virtual ~LayoutContext() = default;
  // A picture named by a path relative to the layout's folder.
  virtual QPixmap Picture(const QJsonValue& v) const = 0;
  virtual QString ResourcePath(const QString& relative) const = 0;
  // Runs after every component exists (references by name).
  virtual void Defer(std::function<void()> fixup) = 0;
  // The handler of that name, of the event's type.
  template <class Event>
  Event HandlerFor(const QJsonValue& v) const {
    const std::string name = v.toString().toStdString();
    const std::any* h = HandlerNamed(name);
    if (!h) throw ELayoutError("the form has no handler " + name);
    if (const Event* e = std::any_cast<Event>(h)) return *e;
    throw ELayoutError("handler " + name + " does not fit the event");
  }

 protected:
  // The handler the form registered under that name, or null.
  virtual const std::any* HandlerNamed(const std::string& name) const = 0;
};

// Makes a class known to the layout reader: a layout naming `className`
// creates its components through `factory`. Each unit of the class library
// registers its own classes (see platform/vcl/README.md).
using ComponentFactory = std::function<TComponent*(TComponent* owner, TControl* parent)>;
void RegisterComponentClass(const std::string& className, ComponentFactory factory);

// Registers a unit's classes once, when the program starts; one such object
// stands in each unit's source file.
struct UnitRegistrar {
  explicit UnitRegistrar(void (*registerClasses)()) { registerClasses(); }
};

// The value of an enumerated property, by its name in the layout; any other
// value (or a value that is no text) fails with a message naming it and
// `what`, the property.
template <class E, std::size_t N>
E EnumFromLayout(const QJsonValue& v, const std::pair<const char*, E> (&names)[N], const std::string& what) {
  const std::string s = v.isString() ? v.toString().toStdString() : std::string();
  for (const auto& [name, e] : names)
    if (v.isString() && s == name) return e;
  throw ELayoutError("bad " + what + ": " + (v.isString() ? s : std::string("not a name")));
}

// A text of the layout (UTF-8) in code page 1252.
std::string TextFromLayout(const QJsonValue& v);
// A colour: a number, or a name such as "clRed" or "clBtnFace".
TColor ColorFromLayout(const QJsonValue& v, const std::string& what);
// A font object's properties over `base`: Name, Height, Color, Style.
TFont FontFromLayout(const QJsonValue& v, TFont base);

}  // namespace vcl
