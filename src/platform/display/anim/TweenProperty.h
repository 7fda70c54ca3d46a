#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

// A numeric property a tween can animate: a getter/setter pair or a reference to a
// plain number. So a display object's x and a game object's own score counter are
// tweened the same way:
//
//   juggler.tween(label, 0.5)->animate({label.get(), &Label::x, &Label::setX}, 100);
//   juggler.tween(this, 0.5)->animate(displayedScore_, 1000);
//
// (Display objects also have the shorter animate(DisplayProperty::X, 100).) A property
// holds a plain pointer to its object: the tween must not outlive it. Tweens of a view's
// own members run on the view's own clock, which dies with the view.
// Integer properties are set to the nearest whole number.

namespace display {

class TweenProperty {
public:
    TweenProperty(double& value)
        : get_([&value] { return value; }), set_([&value](double v) { value = v; })
    {
    }
    TweenProperty(float& value)
        : get_([&value] { return double(value); }), set_([&value](double v) { value = float(v); })
    {
    }
    TweenProperty(int& value)
        : get_([&value] { return double(value); }), set_([&value](double v) { value = int(std::lround(v)); })
    {
    }
    TweenProperty(std::function<double()> getter, std::function<void(double)> setter)
        : get_(std::move(getter)), set_(std::move(setter))
    {
    }
    template <typename T, typename G, typename S>
    TweenProperty(T* object, G (T::*getter)() const, void (T::*setter)(S))
        : get_([object, getter] { return double((object->*getter)()); }),
          set_([object, setter](double v) {
              using Arg = std::decay_t<S>;
              if constexpr (std::is_integral_v<Arg>)
                  (object->*setter)(Arg(std::lround(v)));
              else
                  (object->*setter)(Arg(v));
          })
    {
    }
    template <typename T, typename G, typename S>
    TweenProperty(const std::shared_ptr<T>& object, G (T::*getter)() const, void (T::*setter)(S))
        : TweenProperty(object.get(), getter, setter)
    {
    }

    double get() const { return get_(); }
    void set(double value) const { set_(value); }

private:
    std::function<double()> get_;
    std::function<void(double)> set_;
};

} // namespace display
