// The packaged program (KALDORA_EXE: kaldora.exe of the unpacked zip) over the database and
// config.ini that came with it: the operator window finds a Moscow landline and a current
// mobile range of the full reference database.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_ids.h"
#include "tests/e2e/harness_win.h"
#include "tests/lookup_windows/list_view_reader_win.h"
#include "tests/lookup_windows/paint_probe_win.h"

namespace e2e {
namespace {

std::wstring PackageFolder() {
  const std::wstring exe = KaldoraExe();
  return exe.substr(0, exe.rfind(L'\\') + 1);
}

// Clears a masked number field and types the digits into it from its first place.
void TypeNumber(HWND field, const std::wstring& digits) {
  Post(field, EM_SETSEL, 0, -1);
  Key(field, VK_DELETE);
  TypeText(field, digits);
  ASSERT_TRUE(WaitUntil([&] { return Text(field) == digits; }));
}

TEST(Package, OperatorWindowFindsALandlineAndAMobileRangeInThePackagedDatabase) {
  ProgramFolder folder;
  folder.CopyIn(PackageFolder() + L"codes.mdb", L"codes.mdb");
  folder.CopyIn(PackageFolder() + L"config.ini", L"config.ini");
  Program program(folder);
  HWND main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  ASSERT_NE(main, nullptr);
  Click(Child(main, app::kIdSpeedButton1));
  HWND form = program.WaitForWindow(L"TForm3", nullptr);
  ASSERT_NE(form, nullptr);
  const std::vector<HWND> edits = Children(form, L"Edit");
  HWND def = edits.at(0), number = edits.at(1);
  HWND list = Children(form, WC_LISTVIEWW).at(0);
  ListViewReader grid(list);
  PaintProbe probe(form);
  ASSERT_TRUE(probe.hooked());
  struct Case {
    const wchar_t* def;
    const wchar_t* number;
    const wchar_t* district;
    const wchar_t* region;
  };
  for (const Case& c : {Case{L"495", L"1234567", L"Центральный", L"Москва"},
                        Case{L"916", L"1234567", L"Центральный", L"Москва и Московская область"}}) {
    TypeNumber(def, c.def);
    TypeNumber(number, c.number);
    probe.Reset(list);
    Key(number, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return probe.LatencyUs(list) > 0; }));
    const auto rows = grid.Rows();
    ASSERT_EQ(rows.size(), 1u) << c.def;  // one registry per range: no stale duplicate
    // Округ, Оператор, Регион, Код, Номера, Дата
    EXPECT_EQ(rows.front().at(0), c.district);
    EXPECT_EQ(rows.front().at(2), c.region);
    EXPECT_EQ(rows.front().at(3), c.def);
    EXPECT_NE(rows.front().at(5), L" --- ");  // dated with its registry
  }
  program.End(main);
}

}  // namespace
}  // namespace e2e
