#include "ui/win/component.h"

#include <gtest/gtest.h>

#include <memory>

namespace ui {
namespace {

// Holds a reference to another component and drops it when told of its removal.
class Holder : public Component {
 public:
  using Component::Component;
  void Refer(Component* other) {
    ref = other;
    other->FreeNotification(this);
  }
  Component* ref = nullptr;
  int removals = 0;

 protected:
  void Notification(Component* component, Operation operation) override {
    if (operation == Operation::kRemove && component == ref) {
      ref = nullptr;
      ++removals;
    }
  }
};

TEST(Component, FreeNotificationDropsTheReferenceAndForgetsAnObserverThatWentFirst) {
  Holder holder;
  {
    Component menu;
    holder.Refer(&menu);
    holder.Refer(&menu);  // asking twice is one registration
  }
  EXPECT_EQ(holder.ref, nullptr);
  EXPECT_EQ(holder.removals, 1);

  auto menu = std::make_unique<Component>();
  {
    Holder gone;
    gone.Refer(menu.get());
  }
  menu.reset();  // must not call into the destroyed observer
}

TEST(Component, OwnerDestroysItsComponentsAndAnEarlierDeleteLeavesItsList) {
  Holder watcher;
  auto owner = std::make_unique<Component>();
  auto* first = new Component(owner.get());
  auto* second = new Component(owner.get());
  watcher.Refer(second);
  delete first;
  owner.reset();
  EXPECT_EQ(watcher.ref, nullptr);
}

}  // namespace
}  // namespace ui
