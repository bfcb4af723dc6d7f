/*
 * Keeps the value in mask_ and uses the edit control only to show it. OnMessage catches the
 * messages that would change the text, has mask_ make the change, and Update then displays the
 * result and places the caret. CallEdit goes straight to the edit's own procedure, while
 * SendMessageW comes back through Proc, so the keyboard shortcuts end in the same WM_PASTE and
 * WM_CUT branches as messages from outside. Create must come before SetValue, since Update needs
 * the window and its earlier procedure.
 */
#include "ui/win/mask_edit_win.h"

#include <commctrl.h>

#include "ui/win/controls_win.h"
#include "ui/win/key_up_win.h"
#include "win/text_win.h"

namespace ui {
namespace {

// Empty when the clipboard holds no Unicode text or cannot be opened. The data stays the
// clipboard's, so it is copied while locked and not freed.
std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

// Restored before any member goes: mask_ is declared after procedure_ and would be destroyed
// first, with messages still arriving here.
MaskEdit::~MaskEdit() { procedure_.Restore(); }

void MaskEdit::Create(const Args& args) {
  ChildArgs child;
  child.class_name = WC_EDITW;
  child.text = win::ToWide(mask_.Displayed());
  // Flat: a thin border in place of the sunken edge.
  child.style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
  child.left = args.left;
  child.top = args.top;
  child.width = args.width;
  child.height = args.height;
  child.id = args.id;
  child.font = args.font;
  hwnd_ = CreateChild(args.parent, child);
  procedure_.Install(hwnd_, &MaskEdit::Proc, this);
}

void MaskEdit::SetValue(std::string_view text, std::size_t caret) {
  mask_.Assign(text);
  Update(caret);
}

std::size_t MaskEdit::caret() const {
  std::size_t start = 0, end = 0;
  Selection(start, end);
  return start;
}

void MaskEdit::Selection(std::size_t& start, std::size_t& end) const {
  DWORD s = 0, e = 0;
  SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = s;
  end = e;
}

void MaskEdit::Update(std::size_t caret) {
  // While this is set, a WM_SETTEXT reaching OnMessage goes on to the edit instead of being read
  // into mask_.
  updating_ = true;
  CallEdit(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win::ToWide(mask_.Displayed()).c_str()));
  updating_ = false;
  CallEdit(EM_SETSEL, caret, caret);
}

void MaskEdit::Paste(const std::wstring& text) {
  if (on_paste && on_paste(text)) return;
  // Anything else goes in digit by digit from the caret, like typing.
  std::size_t start = 0, end = 0;
  Selection(start, end);
  Update(mask_.TypeDigitsOf(win::FromWide(text), start, end));
}

void MaskEdit::TypeDigit(char digit) {
  std::size_t start = 0, end = 0;
  Selection(start, end);
  if (on_digit && on_digit(digit, start, end)) return;
  // With size() 3, a bare caret at 3 beeps, while a selection from 0 to 3 goes on to be typed
  // over.
  if (start == end && start >= mask_.size()) {
    MessageBeep(MB_OK);  // no room: refused, not dropped in silence
    return;
  }
  Update(mask_.Type(digit, start, end));
}

void MaskEdit::KeepCaretWithinFilled() {
  std::size_t start = 0, end = 0;
  Selection(start, end);
  const std::size_t first = mask_.FirstUnfilled();
  // With position 1 the first unfilled, a click at 3 moves the caret to 1; a caret at 0 and a
  // selection stay as they are.
  if (start == end && start > first) CallEdit(EM_SETSEL, first, first);
}

void MaskEdit::CopySelection() const {
  // The edit's own copy works on what it shows, the "+" included; that is what the user sees.
  SendMessageW(hwnd_, WM_COPY, 0, 0);
}

LRESULT MaskEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Comes before the switch, so that a press handled below without reaching the edit, such as
  // Delete, still has its release passed on.
  key_ups_.See(hwnd_, msg, wp);
  std::size_t start = 0, end = 0;
  switch (msg) {
    case WM_CHAR:
      Selection(start, end);
      if (wp == VK_BACK) {
        Update(mask_.EraseBackward(start, end));
      } else if (wp == 0x16) {  // Ctrl+V
        SendMessageW(hwnd_, WM_PASTE, 0, 0);
      } else if (wp == 0x18) {  // Ctrl+X
        SendMessageW(hwnd_, WM_CUT, 0, 0);
      } else if (wp == 0x03) {  // Ctrl+C
        CopySelection();
      } else if (wp >= L'0' && wp <= L'9') {
        TypeDigit(static_cast<char>(wp));
      } else if (wp != VK_RETURN && wp != VK_ESCAPE && wp != VK_TAB) {
        MessageBeep(MB_OK);
      }
      return 0;
    case WM_KEYDOWN: {
      // The edit's own Shift+Insert and Shift+Delete would paste and cut past the mask.
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      if (wp == VK_INSERT && shift) {
        SendMessageW(hwnd_, WM_PASTE, 0, 0);
        return 0;
      }
      if (wp == VK_DELETE && shift) {
        SendMessageW(hwnd_, WM_CUT, 0, 0);
        return 0;
      }
      if (wp == VK_DELETE) {
        Selection(start, end);
        Update(mask_.EraseForward(start, end));
        return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      // The edit places the caret first; only then is there a position to correct.
      LRESULT result = CallEdit(msg, wp, lp);
      KeepCaretWithinFilled();
      return result;
    }
    case WM_GETDLGCODE:
      return KeyUpForwarder::WantingEnter(CallEdit(msg, wp, lp), lp);
    case WM_CONTEXTMENU:
      // Its menu edits the text directly as well.
      return 0;
    case WM_PASTE:
      Paste(ClipboardText(hwnd_));
      return 0;
    case WM_CUT:
      CopySelection();
      Selection(start, end);
      // Delete calls EraseForward with a bare caret too, so without this check cutting nothing
      // could erase a position.
      if (start != end) Update(mask_.EraseForward(start, end));
      return 0;
    case WM_CLEAR:
      Selection(start, end);
      if (start != end) Update(mask_.EraseForward(start, end));
      return 0;
    case EM_UNDO:
    case WM_UNDO:
      // The edit's own undo would bring back text that mask_ does not hold.
      return 0;
    case EM_REPLACESEL:
      Selection(start, end);
      // A null text changes nothing in mask_: the selection collapses to its start.
      if (lp != 0)
        start = mask_.TypeDigitsOf(win::FromWide(reinterpret_cast<const wchar_t*>(lp)), start, end);
      Update(start);
      return 0;
    case WM_SETTEXT:
      if (!updating_) {
        // Text set from outside is read position by position, as the value is.
        mask_.Assign(lp != 0 ? win::FromWide(reinterpret_cast<const wchar_t*>(lp)) : std::string());
        Update(0);
        return TRUE;
      }
      break;
  }
  return CallEdit(msg, wp, lp);
}

LRESULT CALLBACK MaskEdit::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = OwnProcedure::Data<MaskEdit>(hwnd);
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // The edit gets its last message while hwnd_ is still set, as CallEdit uses it. The object
    // itself outlives the window, and Value still answers from mask_.
    LRESULT result = self->CallEdit(msg, wp, lp);
    self->procedure_.Restore();
    self->hwnd_ = nullptr;
    return result;
  }
  return self->OnMessage(msg, wp, lp);
}

}  // namespace ui
