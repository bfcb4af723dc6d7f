/*
 * Keeps one process-wide state behind the static methods: the owner window, the list of forms, the
 * title and the database path. Initialize sets up COM and the owner window, and Shutdown releases
 * them. Forms enter and leave the list through RegisterForm and UnregisterForm. The message loop
 * consults that list to choose dialog navigation, and UpdateTaskbarEntry uses it to show or hide
 * the owner window and to note the active form.
 */
#include "ui/win/application_win.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "lookup/error_text.h"
#include "ui/win/form_win.h"
#include "win/module_file_name_win.h"
#include "win/text_win.h"

namespace ui {
namespace {

// The zero-sized window that carries the taskbar entry, as the forms are owned by it.
class OwnerWindow : public Window {
 public:
  void Create(const std::wstring& title) {
    CreateArgs args;
    args.class_name = L"KaldoraApplication";
    args.text = title;
    args.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    args.x = GetSystemMetrics(SM_CXSCREEN) / 2;
    args.y = GetSystemMetrics(SM_CYSCREEN) / 2;
    args.width = 0;
    args.height = 0;
    CreateWindowFor(args);
  }
  HWND last_active = nullptr;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // If the noted form is hidden or gone, the activation falls through to the base class.
    if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) {
      // Clicking the taskbar entry activates this window: pass it on to a form.
      if (last_active != nullptr && IsWindowVisible(last_active)) {
        SetActiveWindow(last_active);
        return 0;
      }
    }
    return Window::OnMessage(msg, wp, lp);
  }
};

struct State {
  std::unique_ptr<OwnerWindow> owner;
  std::vector<Form*> forms;
  std::wstring title;
  bool com_initialized = false;
  std::string database_path;  // named by the error report
};

// Built on the first call, so a path or a form can be stored before Initialize runs.
State& state() {
  static State s;
  return s;
}

std::wstring ExecutableTitle() {
  const std::wstring path = win::ModuleFileName();
  std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind(L'.');
  // A name such as lookup.exe becomes lookup; one whose only dot comes first is kept whole rather
  // than cut to nothing.
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

void Application::Initialize() {
  State& s = state();
  // S_FALSE, for COM already initialised on this thread, counts as success too and needs its own
  // CoUninitialize. A failed call must not be balanced by one, hence the flag.
  s.com_initialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX icc = {};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES;
  InitCommonControlsEx(&icc);
  s.title = ExecutableTitle();
  s.owner = std::make_unique<OwnerWindow>();
  s.owner->Create(s.title);
}

int Application::Run() {
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    HWND active = GetActiveWindow();
    if (active != nullptr) {
      auto& forms = state().forms;
      bool is_form =
          std::any_of(forms.begin(), forms.end(), [&](Form* f) { return f->hwnd() == active; });
      // Tab between the controls of a form, as in a dialog.
      if (is_form && IsDialogMessageW(active, &msg)) continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void Application::Shutdown() {
  State& s = state();
  s.owner.reset();
  if (s.com_initialized) CoUninitialize();
  s.com_initialized = false;
}

void Application::ShowException(const std::exception& e) {
  // The active window owns the box and is disabled while it is open; with none active the box has
  // no owner.
  MessageBoxW(GetActiveWindow(), win::ToWide(lookup::ErrorText(e, state().database_path)).c_str(),
              L"Ошибка", MB_OK | MB_ICONERROR);
}

void Application::set_database_path(std::string path) { state().database_path = std::move(path); }

void Application::RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(std::runtime_error("unknown error"));
  }
}

HWND Application::owner_window() { return state().owner ? state().owner->hwnd() : nullptr; }

void Application::UpdateTaskbarEntry() {
  State& s = state();
  if (!s.owner) return;
  bool any_visible =
      std::any_of(s.forms.begin(), s.forms.end(), [](Form* f) { return f->visible(); });
  HWND active = GetActiveWindow();
  // When no form is the active window, the one noted before stays.
  for (Form* f : s.forms) {
    if (f->hwnd() == active) s.owner->last_active = active;
  }
  ShowWindow(s.owner->hwnd(), any_visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void Application::RegisterForm(Form* form) { state().forms.push_back(form); }

void Application::UnregisterForm(Form* form) {
  auto& forms = state().forms;
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

}  // namespace ui
