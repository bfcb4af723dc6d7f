// The notification-area icon: TTray shows an icon with a tooltip, pops up its menu on a
// right click and tells single from double clicks; one TIconManager's hidden window
// receives the shell's callbacks for every TTray of the process.
//
// Before any tray shows its icon, register the callback message into TrayCallbackMessage
// and create TrayIconManager; the manager must outlive every tray (a tray's delete command
// names the manager's window). Everything runs on the user-interface thread.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "tray/tray_click_logic.h"
#include "ui/win/component.h"
#include "ui/win/icon_win.h"
#include "ui/win/popup_menu_win.h"
#include "ui/win/window_win.h"

class TTray;

class TIconManager : public ui::Object {
 public:
  TIconManager();
  ~TIconManager() override;
  TIconManager(const TIconManager&) = delete;
  TIconManager& operator=(const TIconManager&) = delete;

  // The hidden window that the shell's callbacks are posted to.
  HWND WindowHandle() const { return window_.hwnd(); }

  // The hidden window's procedure.
  LRESULT HandleTrayCallback(UINT msg, WPARAM wp, LPARAM lp);

 private:
  class HiddenWindow : public ui::Window {
   public:
    explicit HiddenWindow(TIconManager& manager) : manager_(manager) {}
    void Create();
    LRESULT DefaultProcedure(UINT msg, WPARAM wp, LPARAM lp) {
      return Window::OnMessage(msg, wp, lp);
    }

   protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
      return manager_.HandleTrayCallback(msg, wp, lp);
    }

   private:
    TIconManager& manager_;
  };

  HiddenWindow window_{*this};
  UINT taskbar_created_message_ = 0;  // the shell's notice that its taskbar was re-created
};

// The registered message the shell posts to the manager's window ("REV.TrayNotifyIconMsg").
extern UINT TrayCallbackMessage;
extern TIconManager* TrayIconManager;

class TTray : public ui::Component, public tray::ClickFlags {
 public:
  // Shell commands and record flags, as NotifyShell takes them.
  static constexpr DWORD kAdd = NIM_ADD, kModify = NIM_MODIFY, kDelete = NIM_DELETE;
  static constexpr UINT kMessageFlag = NIF_MESSAGE, kIconFlag = NIF_ICON, kTipFlag = NIF_TIP;
  static constexpr UINT kAllFlags = kMessageFlag | kIconFlag | kTipFlag;
  // The tooltip's room in the record, without its terminating zero.
  static constexpr std::size_t kMaxTipLength = 63;

  explicit TTray(ui::Component* owner);
  ~TTray() override;

  // The owned icon; empty until set, and then the default icon is shown.
  const ui::Icon& Icon() const { return IconObject; }
  // Copies `icon`; updates the shell's icon whenever the tray is visible, even if equal.
  void SetIcon(const ui::Icon& icon);

  bool HideTask() const { return hide_task_; }
  // Hides (true) or shows the application's window that carries the taskbar entry.
  void SetHideTask(bool value);

  const std::wstring& Hint() const { return hint_; }
  // Talks to the shell only if the text changes and the tray is visible.
  void SetHint(const std::wstring& value);

  bool IconVisible() const { return icon_visible_; }
  // Adds (true) or deletes the icon; nothing if the value is unchanged.
  void SetIconVisible(bool value);

  ui::PopupMenu* PopupMenu() const { return popup_menu_; }
  // The menu shown on a right click; the reference is dropped when the menu is destroyed.
  void SetPopupMenu(ui::PopupMenu* menu);

  // Raised one double-click time after a single click, with the tray as the sender.
  ui::NotifyEvent OnClick;
  // Raised at once on a double click, with the icon manager as the sender.
  ui::NotifyEvent OnDblClick;

  // After the properties have been set from stored values: adds the icon if visible.
  virtual void Loaded();
  // Loads the system's Windows-logo icon into DefaultIconHandle.
  virtual void SetDefaultIcon();

  // The icon's handle, or the default icon's when there is none.
  HICON CurrentIconHandle() const;
  // Fills IconData and hands it to the shell; the shell's answer is ignored. A tooltip the
  // ANSI code page cannot hold goes through the wide form of the same record and call
  // instead, so that it reads right on every system.
  void NotifyShell(DWORD command, UINT flags);

  // The icon identifier in the shell's record and callbacks, and the click timer's id.
  UINT icon_id() const;
  // The record last handed to the shell, or last filled when the wide one went instead.
  const NOTIFYICONDATAA& icon_data() const { return IconData; }
  // Whether the last call to the shell took the wide record.
  bool sent_wide_record() const { return sent_wide_record_; }

 protected:
  void Notification(ui::Component* component, ui::Operation operation) override;

 private:
  friend class TIconManager;

  class Host : public tray::ClickHost {
   public:
    explicit Host(TTray& tray) : tray_(tray) {}
    void EnableClickTimer() override;
    void DisableClickTimer() override;
    bool HasPopupMenu() const override { return tray_.popup_menu_ != nullptr; }
    void BringMenuOwnerToForeground() override;
    tray::ScreenPoint CursorPosition() override;
    void PopUpMenu(tray::ScreenPoint at) override;
    void PostEmptyMessage() override;
    void RaiseClick() override;
    void RaiseDblClick() override;

   private:
    TTray& tray_;
  };

  HICON DefaultIconHandle = nullptr;  // shared system icon: never destroyed
  ui::Icon IconObject;
  bool hide_task_ = false;
  std::wstring hint_;
  bool icon_visible_ = false;
  ui::PopupMenu* popup_menu_ = nullptr;
  bool click_timer_enabled_ = false;
  UINT click_timer_interval_ = 0;
  NOTIFYICONDATAA IconData = {};
  bool sent_wide_record_ = false;
  Host host_{*this};
  tray::ClickLogic click_logic_{*this, host_};
};

// The tooltip as the record holds it: in the ANSI code page, cut to `max_length` bytes
// without splitting a double-byte character.
std::string TrayTipText(const std::wstring& hint, std::size_t max_length);
// The tooltip as the wide record holds it: cut to `max_length` UTF-16 units without
// splitting a surrogate pair.
std::wstring WideTrayTipText(const std::wstring& hint, std::size_t max_length);
// True when the ANSI code page `code_page` (0: the system's) cannot hold every character
// of `hint`.
bool TipNeedsWideRecord(const std::wstring& hint, unsigned code_page = 0);
