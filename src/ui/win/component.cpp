/*
 * Keeps the ownership and notification links in step on both sides, so that a component can be
 * destroyed before or after those it is linked to.
 */
#include "ui/win/component.h"

#include <algorithm>

namespace ui {

namespace {
void Remove(std::vector<Component*>& list, Component* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

Component::Component(Component* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->owned_.push_back(this);
}

Component::~Component() {
  // Detach from every list first, so nothing calls back into this half-destroyed object.
  std::vector<Component*> observers = std::move(free_notifies_);
  for (Component* observer : observers) {
    Remove(observer->free_notifies_, this);
    observer->Notification(this, Operation::kRemove);
  }
  while (!owned_.empty()) delete owned_.back();  // each removes itself
  if (owner_ != nullptr) owner_->Forget(this);
}

void Component::FreeNotification(Component* observer) {
  if (observer == nullptr || observer == this) return;
  if (std::find(free_notifies_.begin(), free_notifies_.end(), observer) == free_notifies_.end()) {
    free_notifies_.push_back(observer);
    // The link back lets either destructor find the other side, so the observed component is
    // notified too when its observer goes first.
    observer->free_notifies_.push_back(this);
  }
}

void Component::Notification(Component*, Operation) {}

void Component::Forget(Component* other) {
  Remove(owned_, other);
  Remove(free_notifies_, other);
}

}  // namespace ui
