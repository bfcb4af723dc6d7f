#include "ui/About_win.h"

#include <gtest/gtest.h>

#include "ui/win/application_win.h"
#include "ui/win/controls_win.h"

namespace {

// SetUp runs for each test, but a static's initializer runs once in the process.
void EnsureApplication() {
  static const bool initialized = [] {
    ui::Application::Initialize();
    return true;
  }();
  (void)initialized;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

RECT ChildRect(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // A RECT is laid out as two points, so both corners are converted from screen coordinates in one
  // call.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

COLORREF LabelColor(const ui::Label& label) {
  return static_cast<COLORREF>(SendMessageW(label.hwnd(), ui::kLabelGetTextColor, 0, 0));
}

void MouseMove(HWND hwnd, int x, int y) { SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

class AboutWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    // A skip here also skips the test body, which would otherwise use a null form.
    if (ui::ScreenDpi() != 96) GTEST_SKIP() << "layout figures are for 96 dpi";
    form = std::make_unique<TForm4>();
  }
  void ShowAndPaint() {
    form->Show();
    UpdateWindow(form->hwnd());
    // The first painting changes the window colour, so everything, labels included, is painted
    // once more at once.
    RedrawWindow(form->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
  }
  std::unique_ptr<TForm4> form;
};

TEST_F(AboutWindow, IsASmallFixedToolWindowCentredOnTheScreen) {
  HWND hwnd = form->hwnd();
  EXPECT_EQ(ui::WindowText(hwnd), L"О программе");
  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  LONG ex_style = GetWindowLongW(hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 290);
  EXPECT_EQ(client.bottom, 170);
  RECT outer, work;
  GetWindowRect(hwnd, &outer);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Centred in the work area, which leaves out the taskbar; halving odd sums can shift a middle by
  // one.
  EXPECT_NEAR((outer.left + outer.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

TEST_F(AboutWindow, ShowingPlacesTheTextsSizedToFit) {
  ShowAndPaint();
  HWND hwnd = form->hwnd();
  EXPECT_EQ(ui::WindowText(form->Label1.hwnd()),
            L"Программа для просмотра базы данных\r\n"
            L"кодов городов России и кодов\r\n"
            L"сотовых операторов на территории РФ\r\n"
            L"\r\n"
            L"© Kaldora, 2026");
  // The empty wide literal makes the joined literal wide.
  EXPECT_EQ(ui::WindowText(form->Label2.hwnd()), L"" KALDORA_WEB_ADDRESS);
  EXPECT_EQ(ui::WindowText(form->Label3.hwnd()), L"e-mail: " KALDORA_EMAIL_ADDRESS);

  RECT r1 = ChildRect(hwnd, form->Label1.hwnd());
  RECT r2 = ChildRect(hwnd, form->Label2.hwnd());
  RECT r3 = ChildRect(hwnd, form->Label3.hwnd());
  EXPECT_EQ(r1.left, 10);
  EXPECT_EQ(r1.top, 16);
  EXPECT_EQ(r2.left, 60);
  EXPECT_EQ(r2.top, 110);
  EXPECT_EQ(r3.left, 70);
  EXPECT_EQ(r3.top, 130);
  // Fitted to the 10-point font: five lines high, and the longest line fits inside the frames.
  int line = r2.bottom - r2.top;
  EXPECT_GE(line, 13);
  EXPECT_EQ(r1.bottom - r1.top, 5 * line);
  // The inner frame starts at pixel 284 on the right, so the text ends clear of it.
  EXPECT_LT(r1.right, 283);
  EXPECT_LT(r1.bottom, r2.top);
  EXPECT_LT(r3.right, 283);
}

TEST_F(AboutWindow, PaintsTwoFramesOnWhiteAndTheWindowColourBehindTheLabels) {
  ShowAndPaint();
  HWND hwnd = form->hwnd();
  EXPECT_EQ(form->color(), RGB(240, 255, 255));
  HDC dc = GetDC(hwnd);
  const COLORREF outer = RGB(0, 128, 255), inner = RGB(0, 240, 255), white = RGB(255, 255, 255);
  struct Probe {
    int x, y;
    COLORREF expected;
  } probes[] = {
      {145, 0, outer},  {0, 85, outer},    {2, 85, outer},    {289, 85, outer},  {145, 169, outer},
      {3, 85, inner},   {5, 85, inner},    {286, 85, inner},  {145, 166, inner}, {6, 85, white},
      {20, 150, white}, {283, 100, white}, {145, 163, white},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(GetPixel(dc, p.x, p.y), p.expected) << "at " << p.x << ", " << p.y;
  }
  // The empty fourth line of the description is the label's own background.
  RECT r1 = ChildRect(hwnd, form->Label1.hwnd());
  int line = (r1.bottom - r1.top) / 5;
  EXPECT_EQ(GetPixel(dc, r1.left + 2, r1.top + 3 * line + line / 2), RGB(240, 255, 255));
  ReleaseDC(hwnd, dc);
}

TEST_F(AboutWindow, LinksTurnBlueUnderTheMouseAndBlackOverTheBackgroundAcrossShowings) {
  ShowAndPaint();
  const COLORREF blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
  // Until the mouse first moves, the links have the system's text colour, which need not be black.
  EXPECT_EQ(LabelColor(form->Label2), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(LabelColor(form->Label3), GetSysColor(COLOR_WINDOWTEXT));

  MouseMove(form->Label2.hwnd(), 2, 2);
  EXPECT_EQ(LabelColor(form->Label2), blue);
  EXPECT_EQ(LabelColor(form->Label3), GetSysColor(COLOR_WINDOWTEXT));
  MouseMove(form->Label1.hwnd(), 2, 2);  // the description is no link
  EXPECT_EQ(LabelColor(form->Label2), blue);
  MouseMove(form->Label3.hwnd(), 2, 2);
  // Going straight from one link to the other leaves the first blue, since the form's own handler
  // did not run.
  EXPECT_EQ(LabelColor(form->Label2), blue);
  EXPECT_EQ(LabelColor(form->Label3), blue);

  // Bare background, where the form's handler turns both links black, even the one not touched
  // last.
  MouseMove(form->hwnd(), 20, 150);
  EXPECT_EQ(LabelColor(form->Label2), black);
  EXPECT_EQ(LabelColor(form->Label3), black);

  // Left blue when hidden, still blue when shown again.
  MouseMove(form->Label3.hwnd(), 2, 2);
  form->Hide();
  ShowAndPaint();
  EXPECT_EQ(LabelColor(form->Label2), black);
  EXPECT_EQ(LabelColor(form->Label3), blue);
  EXPECT_EQ(ChildRect(form->hwnd(), form->Label3.hwnd()).left, 70);
}

}  // namespace
