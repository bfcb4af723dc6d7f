// The main window in the notification area: the icon and its menu, hiding instead of
// minimizing, and the double click polled by the timer.
#include <memory>

#include "app/Code_win.h"
#include "app/forms_win.h"
#include "resource_ids.h"
#include "ui/About_win.h"
#include "ui/Gorod_win.h"
#include "ui/Operator_win.h"

TTray* MainTrayIcon = nullptr;

namespace {
std::unique_ptr<TIconManager> manager;
std::unique_ptr<TTray> main_tray_icon;
}  // namespace

void CodeUnitStartUp() {
  TrayCallbackMessage = RegisterWindowMessageA("REV.TrayNotifyIconMsg");
  manager = std::make_unique<TIconManager>();
  TrayIconManager = manager.get();
  // No owner: the main window does not exist yet.
  main_tray_icon = std::make_unique<TTray>(nullptr);
  MainTrayIcon = main_tray_icon.get();
}

void CodeUnitShutDown() {
  // The tray first: its delete command names the manager's window.
  MainTrayIcon = nullptr;
  main_tray_icon.reset();
  TrayIconManager = nullptr;
  manager.reset();
}

void TForm1::SetUpTrayIcon() {
  MainTrayIcon->SetHint(L"Kaldora 1.5\r\nТелефонные коды городов");
  MainTrayIcon->SetIcon(ui::Icon::FromResource(IDI_MAINICON, GetSystemMetrics(SM_CXSMICON)));
  MainTrayIcon->SetIconVisible(true);
  MainTrayIcon->SetPopupMenu(&PopupMenu1);
}

void TForm1::N3Click() { Toggle(); }
void TForm1::N5Click() { Form2->Toggle(); }
void TForm1::N6Click() { Form3->Toggle(); }
void TForm1::N4Click() { Form4->Toggle(); }
void TForm1::N7Click() { SendMessageW(hwnd(), WM_CLOSE, 0, 0); }

bool TForm1::HandleSysCommand(WPARAM command) {
  // The low four bits of a system command are the system's own, set for some ways of
  // giving it: compare without them, or such a minimize would slip through.
  if ((command & 0xFFF0) != SC_MINIMIZE) return false;
  Hide();
  return true;
}
