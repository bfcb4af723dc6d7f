#include "ui/win/password_edit_win.h"

#include <commctrl.h>

#include "ui/win/own_procedure_win.h"
#include "win/scope_exit.h"

namespace ui {
namespace {

// Set only while PasswordText reads the edit.
thread_local bool reading_password = false;

// An edit control answers any text request, copies and cuts even a masked text on some
// systems, and EM_SETPASSWORDCHAR 0 would show the text in the clear.
LRESULT CALLBACK GuardProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* procedure = OwnProcedure::Data<OwnProcedure>(hwnd);
  if (procedure == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_GETTEXT:
      if (!reading_password) {
        if (wp > 0 && lp != 0) reinterpret_cast<wchar_t*>(lp)[0] = L'\0';
        return 0;
      }
      break;
    case EM_GETLINE:
    case WM_GETTEXTLENGTH:
    case EM_GETHANDLE:
      if (!reading_password) return 0;
      break;
    case WM_COPY:
    case WM_CUT:
      return 0;
    case EM_SETPASSWORDCHAR:
      if (wp == 0) return 0;
      break;
    case WM_NCDESTROY: {
      LRESULT result = procedure->CallPrevious(hwnd, msg, wp, lp);
      delete procedure;  // gives the edit its own procedure back
      return result;
    }
  }
  return procedure->CallPrevious(hwnd, msg, wp, lp);
}

}  // namespace

HWND CreatePasswordEdit(HWND parent, ChildArgs args) {
  args.class_name = WC_EDITW;
  args.style |= ES_PASSWORD;
  HWND edit = CreateChild(parent, args);
  auto* procedure = new OwnProcedure;
  procedure->Install(edit, &GuardProc, procedure);
  return edit;
}

std::wstring PasswordText(HWND edit) {
  reading_password = true;
  win::ScopeExit done([] { reading_password = false; });
  return WindowText(edit);
}

}  // namespace ui
