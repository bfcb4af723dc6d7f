// The root object and the component base: an optional owner that destroys its components,
// and free notification, by which a component learns that another one it refers to is being
// destroyed. Not thread-safe.
#pragma once

#include <functional>
#include <vector>

namespace ui {

class Object {
 public:
  virtual ~Object() = default;
};

// An event that names who raised it.
using NotifyEvent = std::function<void(Object* sender)>;

enum class Operation { kInsert, kRemove };

class Component : public Object {
 public:
  // An owned component must have been made with `new`: the owner deletes it in its own
  // destructor. A component destroyed before its owner leaves the owner's list.
  explicit Component(Component* owner = nullptr);
  ~Component() override;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Component* owner() const { return owner_; }

  // Asks this component to call `observer->Notification(this, kRemove)` when it is being
  // destroyed. Works both ways, so an observer that goes first is forgotten.
  void FreeNotification(Component* observer);

 protected:
  // Called with kRemove while `component` is being destroyed (its own derived part is gone
  // already: compare the pointer, call nothing on it).
  virtual void Notification(Component* component, Operation operation);

 private:
  void Forget(Component* other);

  Component* owner_ = nullptr;
  std::vector<Component*> owned_;
  std::vector<Component*> free_notifies_;
};

}  // namespace ui
