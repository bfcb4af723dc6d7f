#include "tray/TrayUnit_win.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "ui/win/application_win.h"
#include "win/text_win.h"

UINT TrayCallbackMessage = 0;
TIconManager* TrayIconManager = nullptr;

// The shell reads only the first version of the record, the size it is told.
static_assert(NOTIFYICONDATAA_V1_SIZE == (sizeof(void*) == 4 ? 88 : 152));
static_assert(offsetof(NOTIFYICONDATAA, szTip) + 64 == NOTIFYICONDATAA_V1_SIZE);
static_assert(offsetof(NOTIFYICONDATAW, szTip) + 64 * sizeof(wchar_t) == NOTIFYICONDATAW_V1_SIZE);

namespace {

constexpr WORD kWindowsLogoIcon = 32517;

// Every live tray, so that a callback or a timer names a tray only by its id and a stale or
// forged id (any process can post the registered message) finds nothing.
std::vector<TTray*>& LiveTrays() {
  static std::vector<TTray*> trays;
  return trays;
}

TTray* FindTray(UINT icon_id) {
  for (TTray* tray : LiveTrays()) {
    if (tray->icon_id() == icon_id) return tray;
  }
  return nullptr;
}

}  // namespace

std::string TrayTipText(const std::wstring& hint, std::size_t max_length) {
  std::string ansi = win::ToAnsi(hint);
  if (ansi.size() <= max_length) return ansi;
  std::size_t end = 0;
  while (end < ansi.size()) {
    std::size_t next =
        end + (IsDBCSLeadByte(static_cast<BYTE>(ansi[end])) && end + 1 < ansi.size() ? 2 : 1);
    if (next > max_length) break;
    end = next;
  }
  ansi.resize(end);
  return ansi;
}

std::wstring WideTrayTipText(const std::wstring& hint, std::size_t max_length) {
  if (hint.size() <= max_length) return hint;
  std::size_t end = max_length;
  if (end > 0 && IS_HIGH_SURROGATE(hint[end - 1])) --end;
  return hint.substr(0, end);
}

bool TipNeedsWideRecord(const std::wstring& hint, unsigned code_page) {
  bool lossless = true;
  win::ToAnsi(hint, &lossless, code_page);
  return !lossless;
}

// --- TIconManager

void TIconManager::HiddenWindow::Create() {
  CreateArgs args;
  args.class_name = L"KaldoraTrayIconManager";
  // A top-level window, not a message-only one: it must receive the broadcast of the
  // taskbar's re-creation and be able to come to the foreground for the menu.
  args.style = WS_POPUP;
  args.ex_style = WS_EX_TOOLWINDOW;
  args.x = args.y = args.width = args.height = 0;
  CreateWindowFor(args);
}

TIconManager::TIconManager() {
  taskbar_created_message_ = RegisterWindowMessageW(L"TaskbarCreated");
  window_.Create();
}

TIconManager::~TIconManager() = default;  // the hidden window destroys itself

LRESULT TIconManager::HandleTrayCallback(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == TrayCallbackMessage && TrayCallbackMessage != 0) {
    if (TTray* tray = FindTray(static_cast<UINT>(wp))) {
      tray->click_logic_.MouseMessage(static_cast<unsigned>(lp));
    }
    return 0;
  }
  if (msg == taskbar_created_message_ && taskbar_created_message_ != 0) {
    // The shell restarted and lost its icons: add back every visible one.
    std::vector<TTray*> trays = LiveTrays();
    for (TTray* tray : trays) {
      if (tray->IconVisible()) tray->NotifyShell(TTray::kAdd, TTray::kAllFlags);
    }
    return 0;
  }
  switch (msg) {
    case WM_TIMER:
      if (TTray* tray = FindTray(static_cast<UINT>(wp))) {
        tray->click_logic_.ClickDelayElapsed();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(wp) == 0 && lp == 0 && ui::PopupMenu::DispatchCommand(LOWORD(wp))) return 0;
      break;
  }
  return window_.DefaultProcedure(msg, wp, lp);
}

// --- TTray

TTray::TTray(ui::Component* owner) : ui::Component(owner) {
  click_timer_interval_ = GetDoubleClickTime();
  LiveTrays().push_back(this);
  SetDefaultIcon();
}

TTray::~TTray() {
  if (icon_visible_) SetIconVisible(false);
  host_.DisableClickTimer();
  auto& trays = LiveTrays();
  trays.erase(std::remove(trays.begin(), trays.end(), this), trays.end());
}

UINT TTray::icon_id() const {
  // The tray's own address, as the record's icon identifier.
  return static_cast<UINT>(reinterpret_cast<UINT_PTR>(this));
}

void TTray::SetDefaultIcon() {
  DefaultIconHandle = LoadIconW(nullptr, MAKEINTRESOURCEW(kWindowsLogoIcon));
}

HICON TTray::CurrentIconHandle() const {
  return IconObject.handle() != nullptr ? IconObject.handle() : DefaultIconHandle;
}

void TTray::NotifyShell(DWORD command, UINT flags) {
  IconData = {};
  IconData.cbSize = NOTIFYICONDATAA_V1_SIZE;
  IconData.hWnd = TrayIconManager != nullptr ? TrayIconManager->WindowHandle() : nullptr;
  IconData.uID = icon_id();
  IconData.uFlags = flags;
  IconData.uCallbackMessage = TrayCallbackMessage;
  IconData.hIcon = CurrentIconHandle();
  std::string tip = TrayTipText(hint_, kMaxTipLength);
  std::memcpy(IconData.szTip, tip.c_str(), tip.size() + 1);
  // With no taskbar running the shell refuses; the tray still counts as visible.
  sent_wide_record_ = TipNeedsWideRecord(hint_);
  if (!sent_wide_record_) {
    Shell_NotifyIconA(command, &IconData);
    return;
  }
  NOTIFYICONDATAW wide = {};
  wide.cbSize = NOTIFYICONDATAW_V1_SIZE;
  wide.hWnd = IconData.hWnd;
  wide.uID = IconData.uID;
  wide.uFlags = IconData.uFlags;
  wide.uCallbackMessage = IconData.uCallbackMessage;
  wide.hIcon = IconData.hIcon;
  std::wstring wide_tip = WideTrayTipText(hint_, kMaxTipLength);
  std::memcpy(wide.szTip, wide_tip.c_str(), (wide_tip.size() + 1) * sizeof(wchar_t));
  Shell_NotifyIconW(command, &wide);
}

void TTray::Loaded() {
  if (icon_visible_) NotifyShell(kAdd, kAllFlags);
}

void TTray::Notification(ui::Component* component, ui::Operation operation) {
  ui::Component::Notification(component, operation);
  if (operation == ui::Operation::kRemove && component == popup_menu_) popup_menu_ = nullptr;
}

void TTray::SetIcon(const ui::Icon& icon) {
  IconObject.Assign(icon);
  if (icon_visible_) NotifyShell(kModify, kIconFlag);
}

void TTray::SetHideTask(bool value) {
  if (value == hide_task_) return;
  hide_task_ = value;
  if (HWND app = ui::Application::owner_window()) ShowWindow(app, value ? SW_HIDE : SW_SHOWNORMAL);
}

void TTray::SetHint(const std::wstring& value) {
  if (value == hint_) return;
  hint_ = value;
  if (icon_visible_) NotifyShell(kModify, kTipFlag);
}

void TTray::SetIconVisible(bool value) {
  if (value == icon_visible_) return;
  icon_visible_ = value;
  NotifyShell(value ? kAdd : kDelete, kAllFlags);
}

void TTray::SetPopupMenu(ui::PopupMenu* menu) {
  popup_menu_ = menu;
  if (menu != nullptr) menu->FreeNotification(this);
}

// --- the click logic's actions

void TTray::Host::EnableClickTimer() {
  // Like a component timer, enabling a running one does not restart it.
  if (tray_.click_timer_enabled_ || TrayIconManager == nullptr) return;
  tray_.click_timer_enabled_ = SetTimer(TrayIconManager->WindowHandle(), tray_.icon_id(),
                                        tray_.click_timer_interval_, nullptr) != 0;
}

void TTray::Host::DisableClickTimer() {
  if (!tray_.click_timer_enabled_) return;
  tray_.click_timer_enabled_ = false;
  if (TrayIconManager != nullptr) KillTimer(TrayIconManager->WindowHandle(), tray_.icon_id());
}

void TTray::Host::BringMenuOwnerToForeground() {
  SetForegroundWindow(TrayIconManager->WindowHandle());
}

tray::ScreenPoint TTray::Host::CursorPosition() {
  POINT p = {};
  GetCursorPos(&p);
  return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

void TTray::Host::PopUpMenu(tray::ScreenPoint at) {
  tray_.popup_menu_->Popup(TrayIconManager->WindowHandle(), at.x, at.y);
}

void TTray::Host::PostEmptyMessage() {
  // Lets the menu close properly when the user clicks elsewhere.
  PostMessageW(TrayIconManager->WindowHandle(), WM_USER, 0, 0);
}

void TTray::Host::RaiseClick() {
  if (tray_.OnClick) tray_.OnClick(&tray_);
}

void TTray::Host::RaiseDblClick() {
  if (tray_.OnDblClick) tray_.OnDblClick(TrayIconManager);
}
