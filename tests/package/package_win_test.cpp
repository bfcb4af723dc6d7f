// The packaged program (KALDORA_EXE: kaldora.exe of the unpacked zip) over the database and
// config.ini that came with it: the operator window finds a Moscow landline and a current
// mobile range of the full reference database, and reads the database update-database.cmd
// made while it ran.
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

// Runs update-database.cmd of `folder` with `arguments` and waits for it; its exit code.
DWORD RunUpdate(const ProgramFolder& folder, const std::wstring& arguments) {
  std::wstring command = L"cmd.exe /c update-database.cmd " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.path().c_str(), &startup, &process)) {
    ADD_FAILURE() << "cmd.exe did not start: " << GetLastError();
    return 1;
  }
  CloseHandle(process.hThread);
  DWORD code = 1;
  if (WaitForSingleObject(process.hProcess, 300000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    ADD_FAILURE() << "update-database.cmd did not end";
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  return code;
}

TEST(Package, OperatorWindowFindsALandlineAndAMobileRangeInThePackagedDatabase) {
  ProgramFolder folder;
  folder.CopyIn(PackageFolder() + L"codes.mdb", L"codes.mdb");
  folder.CopyIn(PackageFolder() + L"config.ini", L"config.ini");
  Program program(folder);
  HWND main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  ASSERT_NE(main, nullptr);
  HWND form = program.OpenByButton(main, app::kIdSpeedButton1, L"TForm3");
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

// The program holds its database open while it runs, so that no other program can write
// into it under a search; the update still replaces it (moving the open file aside), and
// the next search of the window already open reads the new database.
TEST(Package, AnUpdateWhileTheProgramRunsReachesTheNextSearch) {
  ProgramFolder folder;
  for (const wchar_t* name : {L"codes.mdb", L"config.ini", L"kaldora-mkdb.exe",
                              L"update-database.cmd", L"countries.csv", L"cities.csv"}) {
    folder.CopyIn(PackageFolder() + name, name);
  }
  folder.WriteFile(
      L"DEF-9xx.csv",
      "АВС/ DEF;От;До;Емкость;Оператор;Регион;Территория ГАР;ИНН\r\n"
      "916;0000000;9999999;10000000;ПАО \"Мобильные ТелеСистемы\";"
      "г. Москва и Московская область;Город Москва, Московская область;7740000076\r\n");
  Program program(folder);
  HWND main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  ASSERT_NE(main, nullptr);
  HWND form = program.OpenByButton(main, app::kIdSpeedButton1, L"TForm3");
  ASSERT_NE(form, nullptr);
  const std::vector<HWND> edits = Children(form, L"Edit");
  HWND list = Children(form, WC_LISTVIEWW).at(0);
  ListViewReader grid(list);
  PaintProbe probe(form);
  ASSERT_TRUE(probe.hooked());
  const auto date_of_916 = [&] {
    TypeNumber(edits.at(0), L"916");
    TypeNumber(edits.at(1), L"1234567");
    probe.Reset(list);
    Key(edits.at(1), VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return probe.LatencyUs(list) > 0; }));
    const auto rows = grid.Rows();
    return rows.size() == 1 ? rows.front().at(5) : L"rows: " + std::to_wstring(rows.size());
  };
  SYSTEMTIME day{};
  day.wYear = 2026, day.wMonth = 12, day.wDay = 1;
  wchar_t registry_day[64] = L"";
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, registry_day, 64);
  ASSERT_NE(date_of_916(), registry_day);

  // Twice before a search: the first update's old file is still held then.
  EXPECT_EQ(RunUpdate(folder, L"2026-11-01"), 0u);
  EXPECT_EQ(RunUpdate(folder, L"2026-12-01"), 0u);
  EXPECT_FALSE(folder.Exists(L"codes-new.mdb"));
  EXPECT_EQ(date_of_916(), registry_day);
  const auto old_files_left = [&] {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder.path() + L"codes-old*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
  };
  EXPECT_TRUE(WaitUntil([&] { return !old_files_left(); }));
  EXPECT_TRUE(program.MessageBoxes().empty());
  program.End(main);
}

}  // namespace
}  // namespace e2e
