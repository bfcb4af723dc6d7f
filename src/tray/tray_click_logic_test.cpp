#include "tray/tray_click_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tray {
namespace {

constexpr int kDoubleClickTime = 500;
constexpr unsigned kMouseMove = 0x0200;
constexpr unsigned kLeftButtonUp = 0x0202;
constexpr unsigned kMiddleButtonDown = 0x0207;

// A host on a fake clock. Like a component timer, enabling a running timer does not
// restart it. Every action is logged with the time it happened.
class FakeHost : public ClickHost {
 public:
  explicit FakeHost(bool has_menu) : has_menu_(has_menu) {}

  void EnableClickTimer() override {
    if (!timer_enabled_) timer_started_ = now_;
    timer_enabled_ = true;
  }
  void DisableClickTimer() override { timer_enabled_ = false; }
  bool HasPopupMenu() const override { return has_menu_; }
  void BringMenuOwnerToForeground() override { Log("foreground"); }
  // A fixed, uneven point: the log's menu(12,34) shows that it reached PopUpMenu with x and y in
  // order.
  ScreenPoint CursorPosition() override { return {12, 34}; }
  void PopUpMenu(ScreenPoint at) override {
    Log("menu(" + std::to_string(at.x) + "," + std::to_string(at.y) + ")");
  }
  void PostEmptyMessage() override { Log("post"); }
  void RaiseClick() override { Log("click"); }
  void RaiseDblClick() override { Log("dblclick"); }

  // Moves the clock on, firing the timer each time its interval has passed.
  void AdvanceTo(int time, ClickLogic& logic) {
    // Stepping from 0 to 700 with the timer started at 0 stops at 500 on the way, so the log reads
    // click@500 rather than click@700. A delay ending exactly at the target time also fires.
    while (timer_enabled_ && timer_started_ + kDoubleClickTime <= time) {
      now_ = timer_started_ + kDoubleClickTime;
      timer_started_ = now_;  // a timer left enabled would fire again
      logic.ClickDelayElapsed();
    }
    now_ = time;
  }

  std::string log;

 private:
  void Log(const std::string& what) {
    if (!log.empty()) log += " ";
    log += what + "@" + std::to_string(now_);
  }

  bool has_menu_;
  int now_ = 0;
  bool timer_enabled_ = false;
  int timer_started_ = 0;
};

// Steps must be in rising time order, as the clock is set to each time without a check.
struct Step {
  int at;
  unsigned message;
};

struct Case {
  const char* name;
  bool has_menu;
  std::vector<Step> steps;
  std::string log;  // every action until well after the last step
  ClickFlags flags;
};

TEST(TrayClickLogic, TellsClicksApartAndPopsTheMenu) {
  const Case cases[] = {
      {"a single click raises the click once, one double-click time after the press",
       false,
       {{0, kLeftButtonDown}, {80, kLeftButtonUp}},
       "click@500",
       {.LeftClick = true}},
      {"a double click raises the double click at once and no click",
       false,
       {{0, kLeftButtonDown},
        {80, kLeftButtonUp},
        {200, kLeftButtonDoubleClick},
        {260, kLeftButtonUp}},
       "dblclick@200",
       {.LeftDblClick = true}},
      {"two slow clicks are two clicks",
       false,
       {{0, kLeftButtonDown}, {700, kLeftButtonDown}},
       "click@500 click@1200",
       {.LeftClick = true}},
      {"a press within the delay does not restart it",
       false,
       {{0, kLeftButtonDown}, {300, kLeftButtonDown}},
       "click@500",
       {.LeftClick = true}},
      {"the suppression lasts for one delay only",
       false,
       {{0, kLeftButtonDown}, {200, kLeftButtonDoubleClick}, {900, kLeftButtonDown}},
       "dblclick@200 click@1400",
       {.LeftClick = true}},
      {"a right click without a menu only sets its flag",
       false,
       {{0, kRightButtonDown}},
       "",
       {.RightClick = true}},
      {"a right click brings the owner forward, pops the menu at the cursor, then posts",
       true,
       {{0, kRightButtonDown}},
       "foreground@0 menu(12,34)@0 post@0",
       {.RightClick = true}},
      {"a right press clears the double-click flag",
       false,
       {{0, kLeftButtonDoubleClick}, {100, kRightButtonDown}},
       "dblclick@0",
       {.RightClick = true}},
      {"a left press clears the double-click flag, and a double click with no press"
       " before it does not swallow that click",
       false,
       {{0, kLeftButtonDoubleClick}, {1000, kLeftButtonDown}},
       "dblclick@0 click@1500",
       {.LeftClick = true}},
      {"moves, button-ups and the middle button change nothing",
       true,
       {{0, kLeftButtonDoubleClick},
        {10, kMouseMove},
        {20, kLeftButtonUp},
        {30, kMiddleButtonDown},
        {40, 0x0205},
        {50, 0x0208}},
       "dblclick@0",
       {.LeftDblClick = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickFlags flags;
    FakeHost host(c.has_menu);
    ClickLogic logic(flags, host);
    for (const Step& step : c.steps) {
      host.AdvanceTo(step.at, logic);
      logic.MouseMessage(step.message);
    }
    host.AdvanceTo(c.steps.back().at + 10 * kDoubleClickTime, logic);
    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(flags.LeftClick, c.flags.LeftClick);
    EXPECT_EQ(flags.LeftDblClick, c.flags.LeftDblClick);
    EXPECT_EQ(flags.RightClick, c.flags.RightClick);
    EXPECT_FALSE(logic.suppress_click());
  }
}

}  // namespace
}  // namespace tray
