// What a new user types and pastes into the two lookup windows of a running kaldora.exe:
// ё and е alike in every text field, numbers pasted as they are copied, another country's
// number, and the error report of a search over a database that is not there.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "fixture_db.h"
#include "jet/writer.h"
#include "list_view_reader_win.h"
#include "refdata/reference_database.h"
#include "tests/e2e/harness_win.h"

namespace e2e {
namespace {

// Towns and operators spelt with ё and with е.
void WriteSpellingDatabase(const std::string& utf8_path) {
  using jet::Value;
  const auto t = [](const char* text) { return Value(std::string(text)); };
  const Value null = jet::Null{};
  jet::DatabaseWriter writer(utf8_path);
  writer.BeginTable("Table1", refdata::CityTableColumns());
  for (const auto& [city, code] : {std::pair{"Орёл", "4862"}, std::pair{"Орск", "3537"},
                                   std::pair{"Щелково", "496"}, std::pair{"Королёв", "495"}}) {
    writer.AddRow({null, t("Россия"), t(city), t("7"), t(code)});
  }
  writer.BeginTable("Table2", refdata::OperatorTableColumns(), refdata::OperatorTableIndexes());
  const Value date = jet::DateTime{JetDate(2024, 4, 1)};
  writer.AddRow({null, t("ЦФО"), t("МТС"), t("Москва"), Value(std::int64_t{916}),
                 Value(std::int64_t{1000000}), Value(std::int64_t{1999999}), date});
  writer.AddRow({null, t("ЦФО"), t("Ёлка Телеком"), t("Орловская область"),
                 Value(std::int64_t{920}), Value(std::int64_t{0}), Value(std::int64_t{999999}),
                 date});
  writer.Finish();
}

class SearchTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ProgramFolder;
    WriteSpellingDatabase(Utf8(folder_->path() + L"codes.mdb"));
    folder_->WritePlainConfig(L"..\\codes.mdb", L"");
    program_ = new Program(*folder_);
    main_ = program_->WaitForWindow(app::kMainWindowClass, nullptr);
  }
  static void TearDownTestSuite() {
    if (program_ != nullptr && main_ != nullptr) program_->End(main_);
    delete program_;
    delete folder_;
    program_ = nullptr;
    folder_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(main_, nullptr); }

  static HWND Open(int button, const wchar_t* window_class) {
    return program_->OpenByButton(main_, button, window_class);
  }
  // Types `text` into `edit` (emptied first), presses Enter there and waits for the grid to
  // show `found` in `column` (sorted); what it shows in the end.
  static std::vector<std::wstring> Search(HWND form, HWND edit, const std::wstring& text,
                                          int column, const std::vector<std::wstring>& found) {
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    TypeText(edit, text);
    EXPECT_TRUE(WaitUntil([&] { return Text(edit) == text; }));
    ListViewReader grid(Children(form, WC_LISTVIEWW).at(0));
    const auto shown = [&] {
      std::vector<std::wstring> cells;
      for (int row = 0; row < grid.row_count(); ++row) cells.push_back(grid.Cell(row, column));
      std::sort(cells.begin(), cells.end());
      return cells;
    };
    Key(edit, VK_RETURN);
    WaitUntil([&] { return shown() == found; }, 3000);
    return shown();
  }

  static ProgramFolder* folder_;
  static Program* program_;
  static HWND main_;
};

ProgramFolder* SearchTexts::folder_ = nullptr;
Program* SearchTexts::program_ = nullptr;
HWND SearchTexts::main_ = nullptr;

TEST_F(SearchTexts, YoAndYeAreOneLetterInEitherCaseAndEitherDirection) {
  using Cells = std::vector<std::wstring>;
  HWND cities = Open(app::kIdSpeedButton2, L"TForm2");
  ASSERT_NE(cities, nullptr);
  HWND city = Children(cities, L"Edit").at(1);
  struct Case {
    const wchar_t* typed;
    Cells found;
  } city_cases[] = {
      {L"Орел", {L"Орёл"}},       {L"Щёлково", {L"Щелково"}},  {L"ОРЁЛ", {L"Орёл"}},
      {L"королев", {L"Королёв"}}, {L"Ор", {L"Орск", L"Орёл"}}, {L"%лёв", {L"Королёв"}},
  };
  for (const Case& c : city_cases) {
    SCOPED_TRACE(Utf8(c.typed));
    EXPECT_EQ(Search(cities, city, c.typed, 2, c.found), c.found);
  }
  Post(cities, WM_CLOSE);
  ASSERT_TRUE(WaitUntilGone(cities));

  HWND operators = Open(app::kIdSpeedButton1, L"TForm3");
  ASSERT_NE(operators, nullptr);
  HWND operator_name = Children(operators, L"Edit").at(2);
  for (const wchar_t* typed : {L"елка", L"ЁЛКА ТЕЛ"}) {
    EXPECT_EQ(Search(operators, operator_name, typed, 2, Cells{L"Ёлка Телеком"}),
              Cells{L"Ёлка Телеком"});
    EXPECT_EQ(Search(operators, operator_name, L"МТС", 2, Cells{L"МТС"}),
              Cells{L"МТС"});  // between them
  }
  Send(operator_name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  Post(operators, WM_CLOSE);
  ASSERT_TRUE(WaitUntilGone(operators));
}

// A number copied from a web page or a letter fills both fields; one of another country
// gets a box that says so, and leaves the fields as they were.
TEST_F(SearchTexts, PastedNumbersAsCopiedAndAnotherCountrysNumber) {
  HWND form = Open(app::kIdSpeedButton1, L"TForm3");
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = Children(form, L"Edit");
  HWND def = edits.at(0), number = edits.at(1);

  ASSERT_TRUE(SetClipboardText(L"тел.: +7\u00A0916\u00A0123\u201345\u201367 доб. 12"));
  TypeText(def, L"\x16");  // Ctrl+V
  EXPECT_TRUE(WaitUntil([&] { return Text(def) == L"916" && Text(number) == L"1234567"; }))
      << Utf8(Text(def)) << " " << Utf8(Text(number));
  Key(number, VK_RETURN);
  ListViewReader grid(Children(form, WC_LISTVIEWW).at(0));
  EXPECT_TRUE(WaitUntil([&] { return grid.row_count() == 1 && grid.Cell(0, 2) == L"МТС"; }));

  for (HWND field : {def, number}) {
    ASSERT_TRUE(SetClipboardText(L"+375 29 123-45-67"));
    TypeText(field, L"\x16");
    MessageBoxInfo box = program_->WaitForMessageBox(kTimeoutMs);
    ASSERT_NE(box.hwnd, nullptr);
    EXPECT_EQ(box.caption, L"Ошибка ввода");
    EXPECT_EQ(box.text.rfind(L"Номер принадлежит другой стране (Беларусь, +375).", 0), 0u)
        << Utf8(box.text);
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_FALSE(box.has_icon);
    EXPECT_EQ(box.owner, nullptr);
    PressOk(box.hwnd);
    ASSERT_TRUE(WaitUntilGone(box.hwnd));
    EXPECT_EQ(Text(def), L"916");
    EXPECT_EQ(Text(number), L"1234567");
  }
  Post(form, WM_CLOSE);
  ASSERT_TRUE(WaitUntilGone(form));
}

// A search over a database that is not where the settings say: the error report says so
// in Russian, names the file and the settings window, the system's text below.
TEST(SearchErrorReport, AMissingDatabaseIsNamedWithTheNextStep) {
  ProgramFolder folder;
  folder.WritePlainConfig(L"C:\\missing\\codes.mdb", L"");
  Program program(folder);
  MessageBoxInfo box = program.WaitForMessageBox();
  ASSERT_NE(box.hwnd, nullptr);
  EXPECT_EQ(box.text, L"Не распознаваемый формат базы данных");
  PressOk(box.hwnd);
  ASSERT_TRUE(WaitUntilGone(box.hwnd));
  HWND main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  ASSERT_NE(main, nullptr);
  Command(main, app::kIdSpeedButton2);  // as the tray menu opens it
  HWND form = program.WaitForWindow(L"TForm2", nullptr);
  ASSERT_NE(form, nullptr);
  Key(Children(form, L"Edit").at(1), VK_RETURN);
  box = program.WaitForMessageBox(kTimeoutMs);
  ASSERT_NE(box.hwnd, nullptr);
  EXPECT_EQ(
      box.text.rfind(
          L"Не удаётся открыть или прочитать файл базы данных «C:\\missing\\codes.mdb».\n", 0),
      0u)
      << Utf8(box.text);
  EXPECT_NE(box.text.find(L"«Свойства БД»"), std::wstring::npos) << Utf8(box.text);
  EXPECT_EQ(box.caption, L"Ошибка");
  EXPECT_NE(box.text.find(L"\n\nCannot open the database file"), std::wstring::npos)
      << Utf8(box.text);
  PressOk(box.hwnd);
  ASSERT_TRUE(WaitUntilGone(box.hwnd));
  EXPECT_TRUE(program.End(main));
}

}  // namespace
}  // namespace e2e
