/*
 * Tells a control's parent of a key's release when the control also saw the press. KeyUpProc shows
 * each message to See before the control's earlier procedure gets it, and its heap-allocated
 * ForwardingControl lives until WM_NCDESTROY.
 */
#include "ui/win/key_up_win.h"

#include "ui/win/own_procedure_win.h"

namespace ui {
namespace {

struct ForwardingControl {
  OwnProcedure procedure;
  KeyUpForwarder forwarder;
};

LRESULT CALLBACK KeyUpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = OwnProcedure::Data<ForwardingControl>(hwnd);
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  self->forwarder.See(hwnd, msg, wp);
  if (msg == WM_CHAR && wp == L'\r') return 0;  // Enter is no character of a search field
  LRESULT result = self->procedure.CallPrevious(hwnd, msg, wp, lp);
  if (msg == WM_GETDLGCODE) return KeyUpForwarder::WantingEnter(result, lp);
  // Deleted only after CallPrevious has returned, as the earlier procedure's address is kept in
  // self.
  if (msg == WM_NCDESTROY) delete self;  // its destructor gives the procedure back
  return result;
}

}  // namespace

void KeyUpForwarder::See(HWND control, UINT msg, WPARAM wp) {
  // Keeps the index below 256, the size of pressed_, beyond which the bitset throws.
  const std::size_t key = wp & 0xFF;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      pressed_.set(key);
      break;
    case WM_KEYUP:
      if (!pressed_.test(key)) break;
      pressed_.reset(key);
      SendMessageW(GetParent(control), kMsgChildKeyUp, wp, reinterpret_cast<LPARAM>(control));
      break;
    case WM_SYSKEYUP:
      pressed_.reset(key);
      break;
    case WM_KILLFOCUS:
      // Keys still held come up in another window, so a press kept here could match a later,
      // unrelated release.
      pressed_.reset();
      break;
  }
}

LRESULT KeyUpForwarder::WantingEnter(LRESULT code, LPARAM lp) {
  const auto* message = reinterpret_cast<const MSG*>(lp);
  if (message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
    code |= DLGC_WANTMESSAGE;
  }
  return code;
}

void ForwardKeyUps(HWND control) {
  auto* self = new ForwardingControl;
  self->procedure.Install(control, &KeyUpProc, self);
}

}  // namespace ui
