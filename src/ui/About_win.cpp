/*
 * Builds and paints a fixed-size window with a description and two labels that act as links. The
 * constructor creates the window before the labels, which need it as their parent; texts and
 * positions follow on showing. Erasing fills the client area with Color and painting draws the
 * frames over it, while the first painting also changes Color from a system colour to the window's
 * own. A link turns blue through its label's move handler and black again through the form's.
 */
#include "ui/About_win.h"

#include <shellapi.h>

#include <string>

#include "win/gdi_scopes_win.h"
#include "win/text_win.h"

namespace {

const wchar_t kDescription[] =
    L"Программа для просмотра базы данных\r\n"
    L"кодов городов России и кодов\r\n"
    L"сотовых операторов на территории РФ\r\n"
    L"\r\n"
    L"© Kaldora, 2026";

// Colour values in blue-green-red byte order, as a COLORREF holds them.
constexpr COLORREF kWindowColor = 0xFFFFF0;  // red 240, green 255, blue 255
constexpr COLORREF kOuterFrame = 0xFF8000;   // red 0, green 128, blue 255
constexpr COLORREF kInnerFrame = 0xFFF000;   // red 0, green 240, blue 255
constexpr COLORREF kLinkHover = RGB(0, 0, 255);
constexpr COLORREF kLinkRest = RGB(0, 0, 0);

std::wstring WebAddress() { return win::ToWide(KALDORA_WEB_ADDRESS); }
std::wstring EmailAddress() { return win::ToWide(KALDORA_EMAIL_ADDRESS); }

}  // namespace

TForm4::TForm4() : Color(GetSysColor(COLOR_INACTIVECAPTIONTEXT)) {
  FormArgs args;
  args.class_name = L"TForm4";
  args.caption = L"О программе";
  args.width = 290;
  args.height = 170;
  // No sizing border and no minimize or maximize box, so the size stays fixed; clipping the
  // children keeps the frames' white fill off the labels.
  args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  args.ex_style = WS_EX_TOOLWINDOW;
  // A class background takes a system colour's index plus one, so that index 0 differs from no
  // brush.
  args.background = reinterpret_cast<HBRUSH>(COLOR_INACTIVECAPTIONTEXT + 1);
  CreateForm(args);

  label_font_ = ui::CreateUiFont(L"MS Sans Serif", ui::HeightForPoints(10));
  ui::Label::LabelArgs label;
  label.parent = hwnd();
  label.font = font();
  label.text_color = GetSysColor(COLOR_WINDOWTEXT);
  label.back_color = Color;
  Label1.Create(label);
  Label2.Create(label);
  Label3.Create(label);
  Label2.on_mouse_move = [this] { Label2MouseMove(); };
  Label3.on_mouse_move = [this] { Label3MouseMove(); };
  Label2.on_click = [this] { Label2Click(); };
  Label3.on_click = [this] { Label3Click(); };
}

void TForm4::FormShow() {
  Label1.Set(kDescription, label_font_.get(), 10, 16);
  Label2.Set(WebAddress(), label_font_.get(), 60, 110);
  Label3.Set(L"e-mail: " + EmailAddress(), label_font_.get(), 70, 130);
}

void TForm4::SetColor(COLORREF color) {
  // FormPaint calls this on each painting; without this return the invalidation below would bring
  // on painting without end.
  if (color == Color) return;
  Color = color;
  // Erase again in the new colour (it shows in the frames' rounded corners).
  InvalidateRect(hwnd(), nullptr, TRUE);
  Label1.set_back_color(color);
  Label2.set_back_color(color);
  Label3.set_back_color(color);
}

void TForm4::FormPaint(HDC dc) {
  SetColor(kWindowColor);
  // The white fill is the plain brush of a fresh canvas; frames and fill cover the whole
  // client area.
  win::SelectedObject white(dc, GetStockObject(WHITE_BRUSH));
  struct Frame {
    COLORREF color;
    int left, top, right, bottom;
  };
  // At 96 dpi a 3-pixel pen straddles its line: edge 1 covers pixels 0 to 2 and edge 4 covers 3 to
  // 5. Rectangle leaves out its right and bottom edges, so 289 draws at 288 and covers 287 to 289.
  const Frame frames[] = {{kOuterFrame, 1, 1, 289, 169}, {kInnerFrame, 4, 4, 286, 166}};
  for (const Frame& f : frames) {
    win::UniqueHpen pen(CreatePen(PS_SOLID, ui::Scale(3), f.color));
    // Declared after the pen and so destroyed before it: GDI cannot delete a pen still selected.
    win::SelectedObject selected(dc, pen.get());
    Rectangle(dc, ui::Scale(f.left), ui::Scale(f.top), ui::Scale(f.right), ui::Scale(f.bottom));
  }
}

void TForm4::FormMouseMove() {
  Label2.set_text_color(kLinkRest);
  Label3.set_text_color(kLinkRest);
}

void TForm4::Label2MouseMove() { Label2.set_text_color(kLinkHover); }

void TForm4::Label3MouseMove() { Label3.set_text_color(kLinkHover); }

// Without a browser or a mail program the shell does nothing, which is all we want then.
void TForm4::Label2Click() {
  std::wstring link = WebAddress() + L"/";
  ShellExecuteW(hwnd(), L"open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm4::Label3Click() {
  std::wstring link = L"mailto:" + EmailAddress() + L"?subject=Тема&body=Текст%20письма%20";
  ShellExecuteW(hwnd(), L"open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT TForm4::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd(), &client);
      win::UniqueHbrush brush(CreateSolidBrush(Color));
      FillRect(reinterpret_cast<HDC>(wp), &client, brush.get());
      return 1;
    }
    case WM_PAINT: {
      win::PaintScope paint(hwnd());
      FormPaint(paint.dc());
      return 0;
    }
    // Moves over a label go to the label's own window, so a link stays blue until the mouse
    // crosses bare background.
    case WM_MOUSEMOVE:
      FormMouseMove();
      return 0;
  }
  return Form::OnMessage(msg, wp, lp);
}
