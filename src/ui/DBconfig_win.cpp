#include "ui/DBconfig_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "resource_ids.h"
#include "ui/win/controls_win.h"
#include "ui/win/modal_win.h"
#include "ui/win/password_edit_win.h"
#include "win/gdi_scopes_win.h"
#include "win/scope_exit.h"
#include "win/wipe_win.h"

namespace {

// Sizes a label to its text, as labels size themselves: the figures of the layout are
// those of the text in "MS Sans Serif", and a system that draws it with another font
// (wider, say) must not cut it off.
void FitLabelToText(HWND label, HFONT font) {
  std::wstring text = ui::WindowText(label);
  RECT rect = {0, 0, 0, 0};
  {
    win::WindowDc dc(label);
    win::SelectedObject selected(dc.dc(), font);
    DrawTextW(dc.dc(), text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_NOPREFIX);
  }
  SetWindowPos(label, nullptr, 0, 0, rect.right, rect.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TForm5::TForm5(ui::DatabaseSettings& settings) : settings_(settings) {
  FormArgs args;
  args.class_name = L"TForm5";
  args.caption = L"Свойства БД";
  args.width = 277;
  args.height = 130;
  args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  args.ex_style = WS_EX_TOOLWINDOW;
  CreateForm(args);

  // Creation order is the tab order: only the two edits take the focus.
  ui::ChildArgs label;
  label.class_name = WC_STATICW;
  label.style = SS_LEFTNOWORDWRAP | SS_NOPREFIX;
  label.font = font();
  label.text = L"Путь к файлу";
  label.left = 8;
  label.top = 8;
  label.width = 67;
  label.height = 13;
  Label1 = ui::CreateChild(hwnd(), label);
  FitLabelToText(Label1, font());

  ui::ChildArgs edit;
  edit.class_name = WC_EDITW;
  edit.style = WS_TABSTOP | ES_AUTOHSCROLL;
  edit.ex_style = WS_EX_CLIENTEDGE;
  edit.font = font();
  edit.left = 8;
  edit.top = 24;
  edit.width = 233;
  edit.height = 21;
  Edit1 = ui::CreateChild(hwnd(), edit);

  // The 28 x 28 picture, scaled with the screen.
  browse_picture_.reset(
      static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_BROWSE),
                                      IMAGE_BITMAP, ui::Scale(28), ui::Scale(28), 0)));
  ui::SpeedButton::Args browse;
  browse.parent = hwnd();
  browse.id = kIdSpeedButton2;
  browse.left = 248;
  browse.top = 24;
  browse.width = 23;
  browse.height = 22;
  browse.font = font();
  browse.picture = browse_picture_.get();
  SpeedButton2.Create(browse);

  label.text = L"Пароль";
  label.top = 48;
  label.width = 38;
  Label2 = ui::CreateChild(hwnd(), label);
  FitLabelToText(Label2, font());

  edit.top = 64;
  Edit2 = ui::CreatePasswordEdit(hwnd(), edit);

  ui::SpeedButton::Args apply;
  apply.parent = hwnd();
  apply.id = kIdSpeedButton1;
  apply.text = L"Применить";
  apply.left = 80;
  apply.top = 96;
  apply.width = 121;
  apply.height = 25;
  apply.font = font();
  apply.flat = false;
  SpeedButton1.Create(apply);
}

void TForm5::FormShow() {
  std::wstring path, password;
  settings_.ReadSettings(path, password);
  SetWindowTextW(Edit1, path.c_str());
  SetWindowTextW(Edit2, password.c_str());
  win::Wipe(password);
}

void TForm5::SpeedButton2Click() {
  // Room for the longest path the system takes.
  std::vector<wchar_t> file(32768, L'\0');
  OpenDialog1FileName.copy(file.data(), file.size() - 1);
  std::wstring folder = settings_.program_folder();
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // The settings file is found through the program's folder, or through the current
  // folder when that is unknown, so the dialog must not move the current folder.
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR;
  bool picked;
  {
    ui::OtherWindowsDisabled others(hwnd());
    picked = GetOpenFileNameW(&ofn) != FALSE;
  }
  if (!picked) return;
  OpenDialog1FileName = file.data();
  SetWindowTextW(Edit1, OpenDialog1FileName.c_str());
}

void TForm5::SpeedButton1Click() {
  win::ScopeExit hide([this] { Hide(); });
  std::wstring password = ui::PasswordText(Edit2);
  win::ScopeExit wipe([&password] { win::Wipe(password); });
  std::wstring path = ui::WindowText(Edit1);
  settings_.WriteSettings(path, password);
  settings_.ConnectDatabase();
}

LRESULT TForm5::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    switch (LOWORD(wp)) {
      case kIdSpeedButton1:
        SpeedButton1Click();
        return 0;
      case kIdSpeedButton2:
        SpeedButton2Click();
        return 0;
    }
  }
  if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) {
    LRESULT result = Form::OnMessage(msg, wp, lp);
    FocusFirstIfOutside(Edit1);
    return result;
  }
  return Form::OnMessage(msg, wp, lp);
}
