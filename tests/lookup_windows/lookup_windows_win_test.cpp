// Drives the city and operator code windows of a running kaldora.exe as a user would and
// reads what their grids show.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "fixture_db.h"
#include "list_view_reader_win.h"
#include "paint_probe_win.h"
#include "testing/test_files.h"
#include "tests/e2e/harness_win.h"
#include "ui/win/grid_probe_win.h"

namespace e2e {
namespace {

using Rows = std::vector<std::vector<std::wstring>>;

std::wstring ShortDate(int year, int month, int day) {
  SYSTEMTIME date = {};
  date.wYear = static_cast<WORD>(year);
  date.wMonth = static_cast<WORD>(month);
  date.wDay = static_cast<WORD>(day);
  wchar_t text[64] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 64);
  return text;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

// The control's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control) {
  RECT r = WindowRect(control);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The four fields of a lookup window at their places, flat (no sunken edge).
void ExpectFlatFieldsAt(const std::vector<HWND>& edits, const RECT (&expected)[4]) {
  for (std::size_t i = 0; i < 4; ++i) {
    RECT r = PlaceOf(edits[i]);
    EXPECT_EQ(r.left, expected[i].left) << i;
    EXPECT_EQ(r.top, expected[i].top) << i;
    EXPECT_EQ(r.right, expected[i].right) << i;
    EXPECT_EQ(r.bottom, expected[i].bottom) << i;
    EXPECT_EQ(ExStyle(edits[i]) & WS_EX_CLIENTEDGE, 0) << i;
  }
}

// One running program over the fixture database for the whole suite.
class LookupWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ProgramFolder;
    WriteFixtureDatabase(Utf8(folder_->path() + L"codes.mdb"));
    folder_->WritePlainConfig(L"..\\codes.mdb", L"");
    program_ = new Program(*folder_);
    main_ = program_->WaitForWindow(app::kMainWindowClass, nullptr);
    if (main_ != nullptr) probe_ = new PaintProbe(main_);
  }
  static void TearDownTestSuite() {
    delete probe_;
    probe_ = nullptr;
    if (program_ != nullptr && main_ != nullptr) program_->End(main_);
    delete program_;
    delete folder_;
    program_ = nullptr;
    folder_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(probe_->hooked());
  }

  // Opens a window with the main window's button, as a user does.
  static HWND Open(int button, const wchar_t* window_class) {
    return program_->OpenByButton(main_, button, window_class);
  }
  static HWND OpenCities() { return Open(app::kIdSpeedButton2, L"TForm2"); }
  static HWND OpenOperators() { return Open(app::kIdSpeedButton1, L"TForm3"); }

  // Edits in tab order.
  static std::vector<HWND> Edits(HWND form) { return Children(form, L"Edit"); }
  static HWND Grid(HWND form) { return Children(form, WC_LISTVIEWW).at(0); }

  static void Retype(HWND edit, const std::wstring& text) {
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    TypeText(edit, text);
    ASSERT_TRUE(WaitUntil([&] { return Text(edit) == text; }));
  }
  // A masked field: everything cleared with Delete, then `keys` from the first position,
  // a "+" moving the caret one position right without typing.
  static void TypeMasked(HWND edit, const std::wstring& keys) {
    std::wstring shown(Text(edit).size(), L'+');
    Post(edit, EM_SETSEL, 0, -1);
    Key(edit, VK_DELETE);
    std::size_t caret = 0;
    for (wchar_t ch : keys) {
      if (ch == L'+') {
        Key(edit, VK_RIGHT);
      } else {
        TypeText(edit, std::wstring(1, ch));
        if (caret < shown.size()) shown[caret] = ch;
      }
      ++caret;
    }
    ASSERT_TRUE(WaitUntil([&] { return Text(edit) == shown; }));
  }
  // Releases Enter in `edit` and waits until the grid has painted the search's result.
  static void Enter(HWND edit, HWND list) {
    ASSERT_TRUE(probe_->Reset(list));
    Key(edit, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return probe_->LatencyUs(list) > 0; }));
  }

  static ProgramFolder* folder_;
  static PaintProbe* probe_;
  static Program* program_;
  static HWND main_;
};

ProgramFolder* LookupWindows::folder_ = nullptr;
Program* LookupWindows::program_ = nullptr;
PaintProbe* LookupWindows::probe_ = nullptr;
HWND LookupWindows::main_ = nullptr;

// The tooltips of a form, by the control they are for.
std::vector<Tooltip> TooltipsOf(const Program& program, HWND form) {
  std::vector<Tooltip> all;
  for (HWND window : program.TopLevelWindows()) {
    if (ClassName(window) != TOOLTIPS_CLASSW || Owner(window) != form) continue;
    EXPECT_GT(SendMessageW(window, TTM_GETMAXTIPWIDTH, 0, 0), 0);  // CR LF breaks lines
    for (Tooltip& tip : ReadTooltips(window)) all.push_back(tip);
  }
  return all;
}

// Country and city of each row the grid shows.
std::vector<std::wstring> Places(const Rows& rows) {
  std::vector<std::wstring> places;
  for (const auto& row : rows) places.push_back(row.at(0) + L"/" + row.at(1));
  std::sort(places.begin(), places.end());
  return places;
}

TEST_F(LookupWindows, CityWindowIsLaidOutWithTheGridFirstAndFollowingTheSize) {
  HWND form = OpenCities();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Text(form), L"Коды городов");
  RECT outer = WindowRect(form);
  EXPECT_EQ(outer.right - outer.left, 548);
  EXPECT_EQ(outer.bottom - outer.top, 404);
  EXPECT_NE(Style(form) & WS_THICKFRAME, 0);

  std::vector<HWND> edits = Edits(form);  // Edit3, Edit1, Edit4, Edit2
  ASSERT_EQ(edits.size(), 4u);
  const RECT expected[] = {
      {64, 8, 249, 29}, {64, 40, 249, 61}, {344, 8, 529, 29}, {344, 40, 529, 61}};
  ExpectFlatFieldsAt(edits, expected);
  HWND list = Grid(form);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(form) == list; }));
  // Tab goes from the grid through the fields in their order.
  for (HWND field : {edits[0], edits[1], edits[2], edits[3], list}) {
    Key(FocusOf(form), VK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(form) == field; }));
  }
  std::vector<Tooltip> tips = TooltipsOf(*program_, form);
  ASSERT_EQ(tips.size(), 2u);  // Edit1 and Edit2 only
  EXPECT_EQ(tips[0].control, edits[1]);
  EXPECT_EQ(tips[0].text, L"Введите название города");
  EXPECT_EQ(tips[1].control, edits[3]);
  EXPECT_EQ(tips[1].text, L"Введите код города");

  ListViewReader grid(list);
  ASSERT_EQ(grid.column_count(), 5);
  EXPECT_EQ(grid.ColumnTitle(1), L"Страна");
  EXPECT_EQ(grid.ColumnTitle(2), L"Город");
  EXPECT_EQ(grid.ColumnTitle(3), L"Код страны");
  EXPECT_EQ(grid.ColumnTitle(4), L"Код города");
  EXPECT_EQ(grid.ColumnWidth(1), grid.ColumnWidth(2));  // 30 characters each
  EXPECT_GT(grid.ColumnWidth(1), grid.ColumnWidth(3));  // 10 characters, or the title
  EXPECT_GT(grid.ColumnWidth(1), grid.ColumnWidth(4));
  EXPECT_LT(grid.ColumnWidth(0), grid.ColumnWidth(3));  // the row indicator
  EXPECT_EQ(grid.row_count(), 0);                       // empty until the first search
  EXPECT_EQ(Text(list), L"");                           // and says nothing yet

  for (SIZE size : {SIZE{700, 500}, SIZE{548, 404}}) {
    SetWindowPos(form, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SIZE client = ClientSize(form);
    RECT r = PlaceOf(GetParent(list));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, client.cx);
    EXPECT_EQ(r.bottom - r.top, client.cy - 80);
  }
}

TEST_F(LookupWindows, CitySearchMatchesAllFourPrefixesFromAnyField) {
  HWND form = OpenCities();
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = Edits(form);
  HWND edit3 = edits[0], edit1 = edits[1], edit4 = edits[2], edit2 = edits[3];
  ListViewReader grid(Grid(form));

  struct Case {
    const wchar_t* country;
    const wchar_t* city;
    const wchar_t* city_code;
    const wchar_t* country_code;
    std::vector<std::wstring> places;
  };
  const Case cases[] = {
      // Rows with a null in a matched column never show; an empty text does.
      {L"",
       L"",
       L"",
       L"",
       {L"Германия/Берлин", L"Казахстан/Алматы", L"Остров/", L"Россия/Москва",
        L"Россия/Санкт-Петербург", L"Франция/Париж"}},
      {L"", L"", L"", L"7", {L"Казахстан/Алматы", L"Россия/Москва", L"Россия/Санкт-Петербург"}},
      {L"Рос", L"Санкт", L"81", L"7", {L"Россия/Санкт-Петербург"}},
      {L"Рос", L"", L"", L"4", {}},
  };
  for (const Case& c : cases) {
    Retype(edit3, c.country);
    Retype(edit1, c.city);
    Retype(edit2, c.city_code);
    Retype(edit4, c.country_code);
    for (HWND field : {edit3, edit1, edit4, edit2}) {
      SCOPED_TRACE(Utf8(std::wstring(c.country) + L"|" + c.city + L"|" + c.city_code + L"|" +
                        c.country_code));
      Enter(field, Grid(form));
      EXPECT_EQ(Places(grid.Rows()), c.places);
      if (!c.places.empty()) {
        EXPECT_EQ(grid.FocusedRow(), 0);
      }
    }
  }
}

TEST_F(LookupWindows, CityWindowKeepsItsContentsAndFocusWhenHiddenAndShown) {
  HWND form = OpenCities();
  ASSERT_NE(form, nullptr);
  HWND edit1 = Edits(form)[1];
  Retype(Edits(form)[0], L"");
  Retype(Edits(form)[2], L"");
  Retype(Edits(form)[3], L"");
  Retype(edit1, L"Мос");
  ClickAt(edit1, 5, 5);
  Enter(edit1, Grid(form));
  ListViewReader grid(Grid(form));
  ASSERT_EQ(grid.row_count(), 1);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == edit1; }));

  Post(form, WM_CLOSE);  // the close box hides it
  ASSERT_TRUE(WaitUntilGone(form));
  ASSERT_EQ(OpenCities(), form);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(form) == edit1; }));
  EXPECT_EQ(Text(edit1), L"Мос");
  EXPECT_EQ(grid.row_count(), 1);
  EXPECT_EQ(grid.Cell(0, 2), L"Москва");
}

TEST_F(LookupWindows, OperatorWindowIsLaidOutWithMaskedNumberFields) {
  HWND form = OpenOperators();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Text(form), L"Коды сотовых операторов на территории России");
  RECT outer = WindowRect(form);
  EXPECT_EQ(outer.right - outer.left, 548);
  EXPECT_EQ(outer.bottom - outer.top, 404);
  std::vector<HWND> edits = Edits(form);  // MaskEdit1, MaskEdit2, Edit3, Edit2
  ASSERT_EQ(edits.size(), 4u);
  const RECT expected[] = {
      {88, 8, 153, 29}, {304, 8, 440, 29}, {88, 40, 225, 61}, {304, 40, 441, 61}};
  ExpectFlatFieldsAt(edits, expected);
  std::vector<Tooltip> tips = TooltipsOf(*program_, form);
  ASSERT_EQ(tips.size(), 2u);  // the two number fields only
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(tips[i].control, edits[i]);
    EXPECT_EQ(tips[i].text,
              L"Введите первые три цифры номера\r\nНапример:+79991234567 DEF код-999");
  }
  EXPECT_EQ(Text(edits[0]), L"+++");
  EXPECT_EQ(Text(edits[1]), L"+++++++");
  ListViewReader grid(Grid(form));
  ASSERT_EQ(grid.column_count(), 7);
  const wchar_t* titles[] = {L"Округ", L"Оператор", L"Регион", L"Код", L"Номера", L"Дата"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grid.ColumnTitle(i + 1), titles[i]);
  EXPECT_EQ(grid.ColumnWidth(1), grid.ColumnWidth(5));  // 15 characters
  EXPECT_GT(grid.ColumnWidth(1), grid.ColumnWidth(6));  // 10
  EXPECT_GT(grid.ColumnWidth(6), grid.ColumnWidth(4));  // 5
}

TEST_F(LookupWindows, OperatorSearchTakesTheCaseTheNumberFieldsCallFor) {
  HWND form = OpenOperators();
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = Edits(form);
  HWND def = edits[0], number = edits[1], op = edits[2], region = edits[3];
  ListViewReader grid(Grid(form));
  const std::vector<std::wstring> moscow1 = {
      L"ЦФО", L"МТС", L"Москва", L"916", L"1000000 - 1999999", ShortDate(2020, 5, 1)};
  const std::vector<std::wstring> moscow2 = {
      L"ЦФО", L"МТС", L"Москва", L"916", L"2000000 - 2999999", ShortDate(2021, 1, 15)};
  const std::vector<std::wstring> spb = {
      L"СЗФО", L"Билайн", L"Санкт-Петербург", L"921", L"1000000 - 1499999", L" --- "};
  const std::vector<std::wstring> tver = {L"ЦФО", L"Мегафон",           L"Тверь",
                                          L"5",   L"0000005 - 0000999", ShortDate(2019, 3, 3)};
  struct Case {
    const wchar_t* def_keys;
    const wchar_t* number_keys;
    const wchar_t* op;
    const wchar_t* region;
    Rows rows;
  };
  const Case cases[] = {
      {L"", L"", L"", L"", {moscow1, moscow2, spb, tver}},  // A: no null district or region
      {L"916", L"", L"", L"", {moscow1, moscow2}},          // C
      {L"", L"1234567", L"", L"", {moscow1, spb}},          // D, any DEF code
      {L"916", L"1234567", L"", L"", {moscow1}},            // B
      {L"++5", L"", L"", L"", {tver}},                      // a digit in the last position
      {L"", L"++++999", L"", L"", {tver}},                  // the number likewise
      {L"", L"", L"Би", L"Сан", {spb}},                     // a missing date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(
        Utf8(std::wstring(c.def_keys) + L"|" + c.number_keys + L"|" + c.op + L"|" + c.region));
    TypeMasked(def, c.def_keys);
    TypeMasked(number, c.number_keys);
    Retype(op, c.op);
    Retype(region, c.region);
    Enter(c.op[0] != 0 ? op : number, Grid(form));
    EXPECT_EQ(grid.Rows(), c.rows);
    EXPECT_EQ(grid.FocusedRow(), 0);
  }
}

TEST_F(LookupWindows, MalformedNumbersAreReportedAndLeaveTheGridEmpty) {
  HWND form = OpenOperators();
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = Edits(form);
  HWND def = edits[0], number = edits[1];
  Retype(edits[2], L"");
  Retype(edits[3], L"");
  ListViewReader grid(Grid(form));
  struct Case {
    const wchar_t* def_keys;
    const wchar_t* number_keys;
    const wchar_t* message;
  };
  const Case cases[] = {
      {L"91", L"", L"Неправильно набран DEF код"},    // two digits and a blank
      {L"91", L"12", L"Неправильно набран DEF код"},  // both bad: only the DEF message
      {L"", L"12+4", L"Неправильно набран номер"},
      {L"9+6", L"1234567", L"Неправильно набран DEF код"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(std::wstring(c.def_keys) + L"|" + c.number_keys));
    TypeMasked(def, L"");
    TypeMasked(number, L"");
    Enter(number, Grid(form));
    ASSERT_GT(grid.row_count(), 0);
    TypeMasked(def, c.def_keys);
    TypeMasked(number, c.number_keys);
    Key(def, VK_RETURN);
    MessageBoxInfo box = program_->WaitForMessageBox(kTimeoutMs);
    ASSERT_NE(box.hwnd, nullptr);
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.caption, L"Ошибка ввода");
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_FALSE(box.has_icon);
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(grid.row_count(), 0);
    PressOk(box.hwnd);
    ASSERT_TRUE(WaitUntilGone(box.hwnd));
    Pause(200);
    EXPECT_TRUE(program_->MessageBoxes().empty());
  }
}

TEST_F(LookupWindows, PastingAWholeNumberFillsBothFieldsAndSurvivesHiding) {
  HWND form = OpenOperators();
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = Edits(form);
  HWND def = edits[0], number = edits[1];
  Retype(edits[2], L"");
  Retype(edits[3], L"");
  for (const wchar_t* pasted : {L"+7 (921) 123-45-67", L"8-921-1234567", L"9211234567"}) {
    for (HWND field : {def, number}) {
      TypeMasked(def, L"");
      TypeMasked(number, L"");
      ASSERT_TRUE(SetClipboardText(pasted));
      TypeText(field, L"\x16");  // Ctrl+V
      EXPECT_TRUE(WaitUntil([&] { return Text(def) == L"921" && Text(number) == L"1234567"; }))
          << Utf8(pasted) << " " << Utf8(Text(def)) << " " << Utf8(Text(number));
    }
  }
  // A piece of a number goes in digit by digit from the caret.
  TypeMasked(number, L"");
  ASSERT_TRUE(SetClipboardText(L"12-3"));
  TypeText(number, L"\x16");
  EXPECT_TRUE(WaitUntil([&] { return Text(number) == L"123++++"; })) << Utf8(Text(number));
  EXPECT_EQ(Text(def), L"921");

  TypeMasked(number, L"1234567");
  Enter(number, Grid(form));
  ListViewReader grid(Grid(form));
  ASSERT_EQ(grid.row_count(), 1);
  Post(form, WM_CLOSE);
  ASSERT_TRUE(WaitUntilGone(form));
  ASSERT_EQ(OpenOperators(), form);
  EXPECT_EQ(Text(def), L"921");
  EXPECT_EQ(Text(number), L"1234567");
  EXPECT_EQ(grid.Cell(0, 6), L" --- ");
}

// Digits typed one by one, each as a key of the keyboard would send it: to the control that
// has the focus, the next once the one before has changed what the fields show.
void TypeDigitsAtFocus(HWND form, HWND def, HWND number, const std::wstring& digits) {
  for (wchar_t digit : digits) {
    const std::wstring before = Text(def) + L"|" + Text(number);
    Post(FocusOf(form), WM_CHAR, digit);
    WaitUntil([&] { return Text(def) + L"|" + Text(number) != before; }, 2000);
  }
}

TEST_F(LookupWindows, NoTypedDigitIsLost) {
  HWND form = OpenOperators();
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = Edits(form);
  HWND def = edits[0], number = edits[1];
  Retype(edits[2], L"");
  Retype(edits[3], L"");

  // A click right of the first unfilled position types from it all the same.
  for (int x : {4, 17, 40, 60}) {
    SCOPED_TRACE(x);
    TypeMasked(def, L"");
    TypeMasked(number, L"");
    ClickAt(def, x, 10);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == def; }));
    TypeDigitsAtFocus(form, def, number, L"91");
    EXPECT_EQ(Text(def), L"91+");
  }
  // One digit in the middle: a click past it lands after it, not beyond.
  TypeMasked(def, L"+1");
  ClickAt(def, 60, 10);
  TypeDigitsAtFocus(form, def, number, L"5");
  EXPECT_EQ(Text(def), L"51+");

  // A whole number typed into the empty DEF field ends as the same digits pasted do, and a
  // digit with nowhere to go changes nothing.
  for (const wchar_t* typed : {L"89161234567", L"9161234567"}) {
    SCOPED_TRACE(Utf8(typed));
    TypeMasked(def, L"");
    TypeMasked(number, L"7654321");
    ClickAt(def, 40, 10);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == def; }));
    TypeDigitsAtFocus(form, def, number, typed);
    EXPECT_EQ(Text(def), L"916");
    EXPECT_EQ(Text(number), L"1234567");
    EXPECT_EQ(FocusOf(form), number);
    TypeDigitsAtFocus(form, def, number, L"8");
    EXPECT_EQ(Text(def) + Text(number), L"9161234567");
  }
  // Past a full DEF code, a digit goes on into the number.
  TypeMasked(def, L"916");
  TypeMasked(number, L"");
  ClickAt(def, 60, 10);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == def; }));
  TypeDigitsAtFocus(form, def, number, L"12");
  EXPECT_EQ(Text(def), L"916");
  EXPECT_EQ(Text(number), L"12+++++");
}

TEST_F(LookupWindows, AMessageBoxClosedWithEnterStaysClosed) {
  HWND form = OpenOperators();
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = Edits(form);
  HWND def = edits[0], number = edits[1];
  TypeMasked(def, L"91");
  TypeMasked(number, L"");
  Key(def, VK_RETURN);
  MessageBoxInfo box = program_->WaitForMessageBox(kTimeoutMs);
  ASSERT_NE(box.hwnd, nullptr);
  EXPECT_EQ(box.text, L"Неправильно набран DEF код");
  // Enter goes down in the box, which closes; its release lands in the field.
  Post(FocusOf(box.hwnd), WM_KEYDOWN, VK_RETURN);
  ASSERT_TRUE(WaitUntilGone(box.hwnd));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == def; }));
  Post(def, WM_KEYUP, VK_RETURN);
  Pause(500);
  EXPECT_TRUE(program_->MessageBoxes().empty()) << "the box came back";
  // An Enter pressed in the field still searches.
  Key(def, VK_RETURN);
  box = program_->WaitForMessageBox(kTimeoutMs);
  ASSERT_NE(box.hwnd, nullptr);
  PressOk(box.hwnd);
  ASSERT_TRUE(WaitUntilGone(box.hwnd));
}

TEST_F(LookupWindows, AnEmptyResultSaysNothingWasFound) {
  HWND form = OpenCities();
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = Edits(form);
  HWND list = Grid(form);
  ListViewReader grid(list);
  Retype(edits[0], L"Рос");
  Retype(edits[1], L"");
  Retype(edits[3], L"");
  Retype(edits[2], L"4");
  Enter(edits[2], list);
  EXPECT_EQ(grid.row_count(), 0);
  EXPECT_EQ(Text(list), L"Ничего не найдено");
  Retype(edits[2], L"7");
  Enter(edits[2], list);
  EXPECT_GT(grid.row_count(), 0);
  EXPECT_EQ(Text(list), L"");
}

// A program of its own over the database in `folder`, with one of its lookup windows open.
struct OwnProgram {
  OwnProgram(ProgramFolder& folder, int button, const wchar_t* window_class) {
    folder.WritePlainConfig(L"..\\codes.mdb", L"");
    program = std::make_unique<Program>(folder);
    main = program->WaitForWindow(app::kMainWindowClass, nullptr);
    if (main != nullptr) form = program->OpenByButton(main, button, window_class);
  }
  std::unique_ptr<Program> program;
  HWND main = nullptr;
  HWND form = nullptr;  // nullptr when it did not open
};

// A search with many rows shows its first screenful at once and reads the rest from the
// message loop: closing the window pauses that, showing it again goes on, and in the end the
// grid has every row in table order with the first one current. A new search stops the rest.
// A search whose one row is at the table's end shows it when the scan gets there, current.
TEST(LookupWindowFetching, TheRestOfALongResultFollowsTheFirstScreen) {
  constexpr int kRows = 200000;
  ProgramFolder folder;
  WriteManyRangesDatabase(Utf8(folder.path() + L"codes.mdb"), kRows);
  OwnProgram own(folder, app::kIdSpeedButton1, L"TForm3");
  ASSERT_NE(own.form, nullptr);
  Program& program = *own.program;
  HWND main = own.main, form = own.form;
  HWND op = Children(form, L"Edit").at(2);
  HWND list = Children(form, WC_LISTVIEWW).at(0);
  ListViewReader grid(list);
  auto region = [](int i) { return L"Р" + std::to_wstring(i); };

  // Closed before the timer's first slice (a posted message goes first).
  Key(op, VK_RETURN);
  Post(form, WM_CLOSE);
  ASSERT_TRUE(WaitUntilGone(form));
  const int first = grid.row_count();
  EXPECT_GT(first, 10);
  EXPECT_LT(first, 100);
  Sleep(300);
  EXPECT_EQ(grid.row_count(), first);
  EXPECT_NE(Send(list, ui::kGridMessageFetching), 0);

  ASSERT_EQ(program.OpenByButton(main, app::kIdSpeedButton1, L"TForm3"), form);
  ASSERT_TRUE(WaitUntil([&] { return Send(list, ui::kGridMessageFetching) == 0; }));
  ASSERT_EQ(grid.row_count(), kRows);
  EXPECT_EQ(grid.FocusedRow(), 0);
  EXPECT_EQ(Send(list, LVM_GETTOPINDEX), 0);
  for (int row : {0, first - 1, first, kRows / 2 + 1, kRows - 1}) {
    EXPECT_EQ(grid.Cell(row, 3), region(row)) << row;
    EXPECT_EQ(grid.Cell(row, 2), row % 2 == 0 ? L"МТС" : L"Билайн") << row;
  }

  PaintProbe probe(form);
  ASSERT_TRUE(probe.hooked());
  ASSERT_TRUE(probe.Reset(list));
  Key(op, VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return probe.LatencyUs(list) > 0; }));
  Send(op, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Би"));
  Key(op, VK_RETURN);
  ASSERT_TRUE(WaitUntil(
      [&] { return Send(list, ui::kGridMessageFetching) == 0 && grid.Cell(0, 2) == L"Билайн"; }));
  ASSERT_EQ(grid.row_count(), kRows / 2);
  EXPECT_EQ(grid.Cell(kRows / 2 - 1, 3), region(kRows - 1));

  Send(op, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  HWND region_field = Children(form, L"Edit").at(3);
  Send(region_field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(region(kRows - 1).c_str()));
  Key(region_field, VK_RETURN);
  ASSERT_TRUE(WaitUntil(
      [&] { return Send(list, ui::kGridMessageFetching) == 0 && grid.row_count() == 1; }));
  EXPECT_EQ(grid.Cell(0, 3), region(kRows - 1));
  EXPECT_EQ(grid.FocusedRow(), 0);

  // A scan that finds nothing says so once it has read the whole table, not before.
  Send(region_field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Нет такого"));
  Key(region_field, VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return grid.row_count() == 0; }));
  const std::wstring said = Text(list);  // read first: still fetching after means it was then
  if (Send(list, ui::kGridMessageFetching) != 0) {
    EXPECT_EQ(said, L"");
  }
  ASSERT_TRUE(WaitUntil([&] { return Send(list, ui::kGridMessageFetching) == 0; }));
  EXPECT_TRUE(WaitUntil([&] { return Text(list) == L"Ничего не найдено"; }));
  EXPECT_TRUE(program.End(main));
}

// Gives the first data page of Table1 another page type: the first data page of a table
// other than the catalog, as the writer lays the file out.
void DamageAPageOfTable1(const std::wstring& path) {
  constexpr std::size_t kPage = 4096;
  std::fstream file(std::filesystem::path(path), std::ios::in | std::ios::out | std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto owner = [&](std::size_t page) {
    std::uint32_t value = 0;
    std::memcpy(&value, &bytes[page * kPage + 4], 4);
    return value;
  };
  std::size_t data = 3;
  while (bytes.at(data * kPage) != 0x01 || owner(data) <= 2 ||
         bytes.at(owner(data) * kPage) != 0x02)
    ++data;
  file.clear();
  file.seekp(static_cast<std::streamoff>(data * kPage));
  file.put(0x00);
}

// A database that cannot be searched: the error report shows the error, the grid stays empty.
TEST(LookupWindowErrors, OpeningErrorsGoToTheErrorReport) {
  struct Case {
    bool with_city_code;
    bool damaged;
    const wchar_t* text;
  } cases[] = {{false, false, L"Код_города"}, {true, true, L"The file is damaged or truncated"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    ProgramFolder folder;
    WriteFixtureDatabase(Utf8(folder.path() + L"codes.mdb"), c.with_city_code);
    if (c.damaged) DamageAPageOfTable1(folder.path() + L"codes.mdb");
    OwnProgram own(folder, app::kIdSpeedButton2, L"TForm2");
    ASSERT_NE(own.form, nullptr);
    Program& program = *own.program;
    HWND main = own.main, form = own.form;
    HWND edit = Children(form, L"Edit").at(0);
    Key(edit, VK_RETURN);
    MessageBoxInfo box = program.WaitForMessageBox(kTimeoutMs);
    ASSERT_NE(box.hwnd, nullptr);
    EXPECT_NE(box.text.find(c.text), std::wstring::npos) << Utf8(box.text);
    ListViewReader grid(Children(form, WC_LISTVIEWW).at(0));
    EXPECT_EQ(grid.row_count(), 0);
    PressOk(box.hwnd);
    ASSERT_TRUE(WaitUntilGone(box.hwnd));
    EXPECT_TRUE(program.End(main));
  }
}

// The grid reads rows again from the file once the search has let their pages go: from a
// file changed since the search (by a program that was writing it before this one opened
// it), that is one error report and an empty grid, and the next search reads the file anew.
TEST(LookupWindowErrors, RowsOfAFileChangedSinceTheSearchAreReportedOnce) {
  constexpr int kRows = 200000;
  ProgramFolder folder;
  const std::wstring path = folder.path() + L"codes.mdb";
  WriteManyRangesDatabase(Utf8(path), kRows);
  const testing_support::EarlierWriter writer{std::filesystem::path(path)};
  ASSERT_TRUE(writer.good());
  OwnProgram own(folder, app::kIdSpeedButton1, L"TForm3");
  ASSERT_NE(own.form, nullptr);
  Program& program = *own.program;
  HWND op = Children(own.form, L"Edit").at(2);
  HWND list = Children(own.form, WC_LISTVIEWW).at(0);
  ListViewReader grid(list);
  const auto every_row = [&] {
    return Send(list, ui::kGridMessageFetching) == 0 && grid.row_count() == kRows;
  };
  Key(op, VK_RETURN);
  ASSERT_TRUE(WaitUntil(every_row));
  EXPECT_EQ(grid.Cell(kRows / 4, 3), L"Р" + std::to_wstring(kRows / 4));

  writer.Retime();
  // A row the listing passed first, whose page the cache let go as the scan read on.
  Post(list, LVM_ENSUREVISIBLE, kRows / 40, FALSE);
  MessageBoxInfo box = program.WaitForMessageBox(kTimeoutMs);
  ASSERT_NE(box.hwnd, nullptr);
  EXPECT_NE(box.text.find(L"changed by another program"), std::wstring::npos) << Utf8(box.text);
  PressOk(box.hwnd);
  ASSERT_TRUE(WaitUntilGone(box.hwnd));
  EXPECT_TRUE(WaitUntil([&] { return grid.row_count() == 0; }));
  Sleep(300);
  EXPECT_TRUE(program.MessageBoxes().empty());

  Key(op, VK_RETURN);
  EXPECT_TRUE(WaitUntil(every_row));
  EXPECT_EQ(grid.Cell(kRows / 2, 3), L"Р" + std::to_wstring(kRows / 2));
  EXPECT_TRUE(program.End(own.main));
}

// Not connected at start-up: the window still opens (here by its button's command, as the
// tray menu would open it while the buttons are disabled) and a search opens the database
// by the connection string the connection holds.
TEST(LookupWindowErrors, ASearchConnectsWhenTheStartUpConnectionFailed) {
  ProgramFolder folder;
  folder.WritePlainConfig(L"..\\codes.mdb", L"");
  Program program(folder);
  MessageBoxInfo box = program.WaitForMessageBox();
  ASSERT_NE(box.hwnd, nullptr);
  PressOk(box.hwnd);
  ASSERT_TRUE(WaitUntilGone(box.hwnd));
  HWND main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  ASSERT_NE(main, nullptr);
  ASSERT_FALSE(Enabled(Child(main, app::kIdSpeedButton1)));

  WriteFixtureDatabase(Utf8(folder.path() + L"codes.mdb"));
  Command(main, app::kIdSpeedButton1);
  HWND form = program.WaitForWindow(L"TForm3", nullptr);
  ASSERT_NE(form, nullptr);
  HWND list = Children(form, WC_LISTVIEWW).at(0);
  PaintProbe probe(form);
  ASSERT_TRUE(probe.hooked());
  ASSERT_TRUE(probe.Reset(list));
  Key(Children(form, L"Edit").at(2), VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return probe.LatencyUs(list) > 0; }));
  EXPECT_EQ(ListViewReader(list).row_count(), 4);
  EXPECT_TRUE(program.MessageBoxes().empty());
  EXPECT_TRUE(program.End(main));
}

}  // namespace
}  // namespace e2e
